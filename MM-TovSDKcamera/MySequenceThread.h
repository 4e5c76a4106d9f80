// The adapter's sequence acquisition: inserts the camera's newest frames into
// the core's buffer until it has inserted the images asked for, is told to
// stop, or an insertion fails.
#pragma once

#include <windows.h>

#include <climits>

#include "DeviceThreads.h"

class CMMTovSDKcamera;

class MySequenceThread : public MMDeviceThreadBase {
public:
    explicit MySequenceThread(CMMTovSDKcamera* camera);
    ~MySequenceThread() override;

    int svc() override;

    bool IsStopped();
    // A count of kContinuous runs until stopped.
    static constexpr long kContinuous = LONG_MAX;

    // Resets the counters and starts the thread for `images` images; false
    // when no thread starts.
    [[nodiscard]] bool Start(long images);
    void Stop();

private:
    long imageCount_ = 1;
    long imageCounter_ = 0;
    bool stop_ = true;
    CMMTovSDKcamera* camera_;
    CRITICAL_SECTION stopLock_;
};
