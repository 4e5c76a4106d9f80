// The adapter through a working day, driven as µManager's core drives it
// (through the test core's MSVC-layout faces): long sequences whose every
// image is checked, every byte, for its frame, order and start time, then
// prepares of a sequence while one runs, with the colour mode switched among
// them, then randomly ordered cycles of starts, stops, snaps, property and
// exposure changes, colour mode and camera switched in quick turns during
// sequences,
// shutdowns and deletions during acquisition and a second device of the
// module, each call under a watchdog, with the process's private memory and
// open handles measured along the way. The Windows tests run a short form,
// `mm_tovsdkcamera_endurance` the long one.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace endurance {

struct Options {
    std::string adapterPath;  // the adapter, with the camera library beside it
    long frames = 300;        // images the long sequences insert in all
    int cycles = 60;
    int prepares = 200;       // the core's prepares during a running sequence, with colour switches
    unsigned seed = 1;
    int watchdogSeconds = 60;         // a call that takes longer ends the process
    std::FILE* progress = nullptr;    // a line per phase when set
};

// What the process holds, taken with the camera idle and initialised.
struct Usage {
    double privateMB = 0;
    long handles = 0;
    long threads = 0;
};

struct Figures {
    long sequenceImages = 0;  // images the long sequences inserted
    long passedOver = 0;      // camera frames no poll caught (the camera outran the polls)
    long cycleImages = 0;     // images inserted during the cycles
    long sequenceImagesDuringPrepares = 0;  // images the sequence inserted while the prepares came
    int cycles = 0;
    std::map<std::string, int> operations;
    Usage start, afterWarmUp, afterSequences, end, peak;
    double seconds = 0;
    std::vector<std::string> faults;  // empty when the run was clean
};

// Runs the check; the faults it finds are in the figures, never thrown.
Figures Run(const Options& options);

void Print(std::FILE* out, const Options& options, const Figures& figures);

}  // namespace endurance
