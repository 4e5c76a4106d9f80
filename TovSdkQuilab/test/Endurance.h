// The plug-in through a working day in the stand-in host: a long sequence, a
// long live run, snaps while live (every focus frame and snap checked to be
// one camera frame, stamps in order, a snap read again later unchanged, a
// sequence started meanwhile refused), the same with a sample file as the
// channel's source (every plane loaded whole and the host's file
// preferences given back), long exposures cut short by a stop,
// a close, a destruction or a sequence's halt (each returning at once), every
// offered bit depth in turn (snapped and run live, every pixel checked),
// then randomly ordered rounds of sequences, halts, snaps,
// live starts and stops, snaps while live, exposure and binning changes, and
// closing the driver (or destroying it) in the middle of an acquisition and
// opening it again. Every call into the plug-in runs under a watchdog. The
// short form runs among the tests, the long form as a program by hand.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ProcessFigures.h"

namespace Quilab {
namespace Camera {

using testutil::ProcessFigures;

struct EnduranceOptions {
  long sequenceFrames = 300; // frames of the one long sequence
  long liveFrames = 300;     // frames of the one long live run
  int rounds = 100;          // randomly ordered rounds in all
  int warmUpRounds = 15;     // rounds before the process figures are taken
  int pacedSnaps = 20;       // snaps while live, 300 ms apart, each read again before the next
  int tightSnaps = 200;      // snaps while live, one after the other
  int sampleSnaps = 60;      // snaps while live with a sample file as the channel's source
  int longExposures = 5;         // stops, closes and destroys during a long exposure, by turns
  double longExposureMs = 2000;  // the exposure they interrupt
  int depthRounds = 1;           // rounds of every offered bit depth, each snapped and run live
  unsigned seed = 1;
  DWORD watchdogMs = 60000;  // the longest one call may take
};

struct EnduranceFigures {
  long sequenceFrames = 0; // frames acquired by every sequence
  long liveFrames = 0;     // frames the live thread delivered to the focus image
  long snaps = 0;
  long focusFramesChecked = 0; // focus frames checked whole while snapping in live mode
  long samplePlanesChecked = 0; // sample planes loaded during those snaps, each checked whole
  int rounds = 0;
  int reopens = 0;         // closes (or destroys) during an acquisition, each followed by an open
  int interruptedExposures = 0; // long exposures a stop, close, destroy or sequence halt cut short
  DWORD slowestInterruptMs = 0; // the longest any of those calls took
  int depthsChecked = 0;        // bit depths whose snap and focus image were checked whole
  ProcessFigures start, afterWarmUp, end;
  double seconds = 0.0;
  // What went wrong, one line each: frames out of order, time stamps going
  // back, wrong pixels, refused calls, assertions the host heard.
  std::vector<std::string> faults;
};

// Runs in the calling process with the plug-in and the emulated camera
// library beside the program. `log`, when given, hears each phase.
EnduranceFigures RunEndurance(const EnduranceOptions& options, void (*log)(const char* line) = nullptr);

} // namespace Camera
} // namespace Quilab
