// Open handles, private memory and threads of the running process, for the
// endurance checks: nothing may pile up over many rounds.
#pragma once

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <vector>

namespace testutil {

struct ProcessFigures {
  DWORD handles = 0;
  unsigned long long privateBytes = 0;
  DWORD threads = 0;
};

// Wine answers GetProcessHandleCount with 0; its list of the system's
// handles (one entry per handle, with the owner's id) counts them instead.
inline DWORD OpenHandles() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count != 0)
    return count;
  struct Entry {
    ULONG owner;
    BYTE type, flags;
    USHORT value;
    void* object;
    ACCESS_MASK access;
  };
  using Query = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
  auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  if (query == nullptr)
    return 0;
  constexpr ULONG kSystemHandleInformation = 16;
  constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004L);
  std::vector<unsigned char> buffer(1 << 20);
  LONG status = 0;
  while ((status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), nullptr)) ==
         kInfoLengthMismatch)
    buffer.resize(buffer.size() * 2);
  if (status != 0)
    return 0;
  // Another process may open handles between the two calls, so the table
  // can hold more entries than the first answer asked room for: read only
  // what fits.
  const ULONG entries = std::min<ULONG>(*reinterpret_cast<const ULONG*>(buffer.data()),
                                        static_cast<ULONG>((buffer.size() - sizeof(void*)) / sizeof(Entry)));
  const auto* entry = reinterpret_cast<const Entry*>(buffer.data() + sizeof(void*));
  const DWORD self = GetCurrentProcessId();
  for (ULONG i = 0; i < entries; ++i)
    count += entry[i].owner == self;
  return count;
}

inline ProcessFigures MeasureProcess() {
  ProcessFigures figures;
  figures.handles = OpenHandles();
  PROCESS_MEMORY_COUNTERS_EX memory = {};
  memory.cb = sizeof memory;
  // Wine leaves PrivateUsage at 0 and counts the private pages in use as
  // the page-file usage.
  if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
    figures.privateBytes = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot != INVALID_HANDLE_VALUE) {
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
      figures.threads += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
  }
  return figures;
}

} // namespace testutil
