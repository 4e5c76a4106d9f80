#include "DeviceThreads.h"

MMDeviceThreadBase::~MMDeviceThreadBase() {
    if (thread_) CloseHandle(thread_);
}

DWORD WINAPI MMDeviceThreadBase::ThreadProc(void* self) {
    return static_cast<DWORD>(static_cast<MMDeviceThreadBase*>(self)->svc());
}

int MMDeviceThreadBase::activate() {
    if (thread_) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    thread_ = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
    return thread_ ? 0 : 1;
}

void MMDeviceThreadBase::wait() {
    if (thread_) WaitForSingleObject(thread_, INFINITE);
}
