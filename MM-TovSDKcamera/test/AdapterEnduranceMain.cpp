// The long form of the adapter's endurance check, run by hand:
//     mm_tovsdkcamera_endurance [images] [cycles] [seed]
// (2000 images, 200 cycles and seed 1 when not given; 2000 prepares during a
// sequence). It prints its figures
// and ends with 0 when the run was clean, 1 when it found a fault; a call
// that hangs ends it with 3.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "AdapterEndurance.h"

int main(int argc, char** argv) {
    endurance::Options options;
    options.frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000;
    options.cycles = argc > 2 ? std::atoi(argv[2]) : 200;
    options.prepares = 2000;
    options.seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1;
    options.progress = stdout;

    // The program lies in a folder below the adapter's, as the tests do.
    char path[MAX_PATH * 2] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    folder = folder.substr(0, folder.find_last_of('\\'));
    folder = folder.substr(0, folder.find_last_of('\\'));
    options.adapterPath = folder + "\\MMgr_dal_TovSDKcamera.dll";

    const endurance::Figures figures = endurance::Run(options);
    endurance::Print(stdout, options, figures);
    return figures.faults.empty() ? 0 : 1;
}
