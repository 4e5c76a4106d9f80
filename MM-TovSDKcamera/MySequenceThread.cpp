#include "MySequenceThread.h"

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

bool MySequenceThread::Start(long images) {
    // The kit's thread start forgets an earlier thread without waiting for
    // it, and one whose loop has ended may still be telling the core; two
    // sequence threads must never run at once.
    wait();
    EnterCriticalSection(&stopLock_);
    imageCount_ = images;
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
    // A camera that does not stream gives no new frames, which the polls
    // below answer for themselves.
    static_cast<void>(camera_->Command(0x4009, 1, nullptr));
    // A counted sequence ends by itself after its last image; the core and
    // applications find its end by IsCapturing. Polls that find no new
    // frame insert nothing and count nothing.
    int status = DEVICE_OK;
    while (!IsStopped() && (imageCount_ == kContinuous || imageCounter_ < imageCount_)) {
        bool inserted = false;
        if ((status = camera_->InsertImage(inserted)) != DEVICE_OK) break;
        if (inserted) ++imageCounter_;
    }
    Stop();
    // A failed insertion (a full buffer the sequence was to stop on, a buffer
    // of another geometry) is what ended the sequence: the core hears it.
    if (MM::Core* core = camera_->GetCoreCallback()) core->AcqFinished(camera_, status);
    // The sequence is over either way; a camera left streaming is stopped
    // by the next snap, which stops it first.
    static_cast<void>(camera_->Command(0x400a, 1, nullptr));
    MMgr::Trace(true, "MMgr::MySequenceThread::svc Abord Capturing\n");
    return 0;
}
