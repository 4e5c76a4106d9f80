#include "ProzessPrmListe2.h"

int ProzessPrmListe2::ReadBinary(int, const int*)
{
    return -1;
}

int ProzessPrmListe2::WriteBinary(int, int*)
{
    return -1;
}

int ProzessPrmListe2::BinarySize()
{
    return -1;
}
