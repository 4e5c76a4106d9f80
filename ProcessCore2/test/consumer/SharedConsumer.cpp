#include "ProcessCore.h"

#include <cstdio>
#include <string>
#include <vector>

int main()
{
    // A parameter text without blocks: the library's defaults.
    const std::string text = "Log \r\nAnzahl \t ProzessPrm : 0 \r\nLog \r\n";
    ProcessCore core(std::vector<char>(text.begin(), text.end()));
    const std::string version = core.version();
    std::printf("ProcessCore %s\n", version.c_str());
    return version == "110" ? 0 : 1;
}
