// The long form of the working day, run by hand in the build tree's Wine
// prefix:
//   tovsdkquilab_endurance [frames] [rounds] [seed] [exposure ms] [depth rounds]
// frames of one sequence and of one live run (2000), randomly ordered rounds
// (200), 80 snaps while live 300 ms apart and 1,000 in a tight loop, 400
// more from a sample file, 25 long exposures (20,000 ms) cut short and every
// bit depth in 5 rounds; prints the figures and exits with 1 when something
// went wrong.
#include <cstdio>
#include <cstdlib>

#include "Endurance.h"

using namespace Quilab::Camera;

int main(int argc, char** argv) {
  EnduranceOptions options;
  options.sequenceFrames = argc > 1 ? std::atol(argv[1]) : 2000;
  options.liveFrames = options.sequenceFrames;
  options.rounds = argc > 2 ? std::atoi(argv[2]) : 200;
  options.seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1;
  options.warmUpRounds = options.rounds / 10;
  options.pacedSnaps = 80;
  options.tightSnaps = 1000;
  options.sampleSnaps = 400;
  options.longExposureMs = argc > 4 ? std::atof(argv[4]) : 20000;
  options.longExposures = 25;
  options.depthRounds = argc > 5 ? std::atoi(argv[5]) : 5;
  std::printf("frames %ld, rounds %d (warm-up %d), seed %u\n", options.sequenceFrames, options.rounds,
              options.warmUpRounds, options.seed);
  std::fflush(stdout);
  const EnduranceFigures f = RunEndurance(options, [](const char* line) {
    std::printf("  %s\n", line);
    std::fflush(stdout);
  });
  std::printf("sequence frames %ld, live frames %ld, snaps %ld (%d, %d during live), focus frames checked whole "
              "%ld, rounds %d, reopens during acquisition %d\n",
              f.sequenceFrames, f.liveFrames, f.snaps, options.pacedSnaps, options.tightSnaps, f.focusFramesChecked,
              f.rounds, f.reopens);
  std::printf("snaps during live from a sample file %d, sample planes checked whole %ld\n", options.sampleSnaps,
              f.samplePlanesChecked);
  std::printf("long exposures (%g ms) cut short %d, the slowest call %lu ms; bit depths checked whole %d\n",
              options.longExposureMs, f.interruptedExposures, f.slowestInterruptMs, f.depthsChecked);
  std::printf("handles: start %lu, after warm-up %lu, end %lu\n", f.start.handles, f.afterWarmUp.handles,
              f.end.handles);
  std::printf("private bytes: start %llu, after warm-up %llu, end %llu\n", f.start.privateBytes,
              f.afterWarmUp.privateBytes, f.end.privateBytes);
  std::printf("duration %.1f s, faults %zu\n", f.seconds, f.faults.size());
  for (const std::string& fault : f.faults)
    std::printf("FAULT %s\n", fault.c_str());
  return f.faults.empty() ? 0 : 1;
}
