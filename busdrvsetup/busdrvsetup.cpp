// Installs the 1394 bus driver from the inf named on the command line on
// every OHCI host controller that lacks it, or with "-u" gives the
// controllers back their built-in driver. The exit code is the outcome.
#include "BusDriverInstaller.h"
#include "ErrorCodes.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    char infPath[kInfPathCapacity] = "";
    char provider[kProviderCapacity] = "";
    bool uninstall = false;
    const char* message = nullptr;

    int32_t result = ParseCommandLine(commandLine ? commandLine : "", infPath, kInfPathCapacity,
                                      &uninstall, provider);
    if (result >= 0)
        result = CheckInstallRights(&message);
    if (result >= 0)
        result = uninstall ? UninstallBusDriver() : InstallBusDriver(infPath, &message, provider);

    PrintMessage("result = %d\n", static_cast<int>(result));
    if (message)
        MessageBoxA(nullptr, message, nullptr, MB_ICONERROR | MB_OK);
    CloseTraceSinks();
    return result;
}
