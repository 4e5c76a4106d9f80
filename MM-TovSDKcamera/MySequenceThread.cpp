#include "MySequenceThread.h"

#include <climits>

#include "CameraLibrary.h"
#include "CMMTovSDKcamera.h"

MySequenceThread::MySequenceThread(CMMTovSDKcamera* camera) : camera_(camera) {
    InitializeCriticalSection(&stopLock_);
}

MySequenceThread::~MySequenceThread() {
    wait();
    DeleteCriticalSection(&stopLock_);
}

bool MySequenceThread::IsStopped() {
    EnterCriticalSection(&stopLock_);
    const bool stopped = stop_;
    LeaveCriticalSection(&stopLock_);
    return stopped;
}

bool MySequenceThread::Start() {
    EnterCriticalSection(&stopLock_);
    imageCount_ = LONG_MAX;
    imageCounter_ = 0;
    stop_ = false;
    LeaveCriticalSection(&stopLock_);
    if (activate() == 0) return true;
    Stop();
    return false;
}

void MySequenceThread::Stop() {
    EnterCriticalSection(&stopLock_);
    stop_ = true;
    LeaveCriticalSection(&stopLock_);
}

int MySequenceThread::svc() {
    MMgr::Trace(true, "MMgr::MySequenceThread::svc Start Capturing\n");
    MMgr::ComInfo(0x4009, 1, nullptr);
    // The counter never moves, so only a stop request or a failed insertion
    // ends the loop.
    while (!IsStopped() && imageCounter_ < imageCount_ - 1 && camera_->InsertImage() == DEVICE_OK) {
    }
    Stop();
    if (MM::Core* core = camera_->GetCoreCallback()) core->AcqFinished(camera_, 0);
    MMgr::ComInfo(0x400a, 1, nullptr);
    MMgr::Trace(true, "MMgr::MySequenceThread::svc Abord Capturing\n");
    return 0;
}
