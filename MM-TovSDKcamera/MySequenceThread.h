// The adapter's sequence acquisition: inserts the camera's newest frames into
// the core's buffer until it is told to stop or an insertion fails.
#pragma once

#include <windows.h>

#include "DeviceThreads.h"

class CMMTovSDKcamera;

class MySequenceThread : public MMDeviceThreadBase {
public:
    explicit MySequenceThread(CMMTovSDKcamera* camera);
    ~MySequenceThread() override;

    int svc() override;

    bool IsStopped();
    // Resets the counters and starts the thread; false when no thread starts.
    bool Start();
    void Stop();

private:
    long imageCount_ = 1;
    long imageCounter_ = 0;
    bool stop_ = true;
    CMMTovSDKcamera* camera_;
    CRITICAL_SECTION stopLock_;
};
