#include "DeviceThreads.h"

MMDeviceThreadBase::~MMDeviceThreadBase() {
    if (thread_) CloseHandle(thread_);
}

DWORD WINAPI MMDeviceThreadBase::ThreadProc(void* self) {
    return static_cast<DWORD>(static_cast<MMDeviceThreadBase*>(self)->svc());
}

// Like the real kit: no wait for an earlier thread, and 0 whatever happens;
// an adapter that starts a thread again waits for the old one itself.
int MMDeviceThreadBase::activate() {
    if (thread_) CloseHandle(thread_);
    thread_ = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
    return 0;
}

void MMDeviceThreadBase::wait() {
    if (thread_) WaitForSingleObject(thread_, INFINITE);
}
