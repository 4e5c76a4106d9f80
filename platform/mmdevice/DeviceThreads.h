// A Win32 thread that runs an object's svc().
#pragma once

#include <windows.h>

class MMDeviceThreadBase {
public:
    MMDeviceThreadBase() = default;
    MMDeviceThreadBase(const MMDeviceThreadBase&) = delete;
    MMDeviceThreadBase& operator=(const MMDeviceThreadBase&) = delete;
    virtual ~MMDeviceThreadBase();

    virtual int svc() = 0;
    // Starts a new thread and forgets an earlier one without waiting for it.
    virtual int activate();
    // Waits without a time limit for the thread to end.
    void wait();

protected:
    HANDLE thread_ = nullptr;

private:
    static DWORD WINAPI ThreadProc(void* self);
};
