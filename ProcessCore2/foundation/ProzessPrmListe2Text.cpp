#include "ProzessPrmListe2.h"

int ProzessPrmListe2::WriteFile(const std::string& dir, const std::string& name)
{
    directory = dir;
    fileName = name;
    return -1;
}

int ProzessPrmListe2::ReadFile(const std::string& dir, const std::string& name)
{
    directory = dir;
    fileName = name;
    return -1;
}

int ProzessPrmListe2::ReadTextBuffer(int, const char*)
{
    return -1;
}

int ProzessPrmListe2::NextLineEnd(const std::string&, std::size_t, std::size_t&)
{
    return -1;
}
