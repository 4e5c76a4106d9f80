/*
 * Records labelled time stamps in fixed arrays that share one atomic counter. A writer takes its
 * slots by advancing the counter, fills those inside the arrays and then pulls the counter back to
 * the capacity. Elapsed times are differences of stamps from a steady clock, so changes of the
 * system time do not disturb them.
 */
#include "CTimeTable.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

double NowMilliseconds()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void CopyLabel(char (&dst)[CTimeTable::kLabelSize], const char* src)
{
    std::memset(dst, 0, sizeof dst);
    if (src)
        std::strncpy(dst, src, sizeof dst - 1);
}

} // namespace

CTimeTable::CTimeTable() : id{}, milliseconds{}, label{}, capacity(kCapacity), count(0), marker(kMarker)
{
    count.exchange(0);
}

CTimeTable::~CTimeTable()
{
    // Lets a dangling user see that the log is gone; volatile so the store
    // to a dying object is not optimised away.
    volatile int* m = &marker;
    *m = *m - 1;
}

int CTimeTable::AddEntry(int entryId, const char* text)
{
    const double now = NowMilliseconds();
    // The stamp is taken before the slot, so with parallel writers the slot order may differ from
    // the time order.
    const int index = count.fetch_add(1);
    if (index >= 0 && index < capacity) {
        id[index] = entryId;
        milliseconds[index] = now;
        CopyLabel(label[index], text);
    }
    ClampCount();
    return 0;
}

int CTimeTable::AddTable(const CTimeTable& other)
{
    const int n = std::min(other.count.load(), other.capacity);
    if (n <= 0)
        return 0;
    // Reserves the whole block at once, which keeps the copied entries together. With 198 entries
    // present and 5 to add, slots 198 and 199 are filled, three entries are dropped and the count
    // returns from 203 to 200.
    const int first = count.fetch_add(n);
    for (int j = 0; j < n; ++j) {
        const int slot = first + j;
        if (slot < 0 || slot >= capacity)
            continue;
        id[slot] = other.id[j];
        milliseconds[slot] = other.milliseconds[j];
        std::memcpy(label[slot], other.label[j], kLabelSize);
        label[slot][kLabelSize - 1] = '\0';
    }
    ClampCount();
    return 0;
}

int CTimeTable::Reset()
{
    count.exchange(0);
    return 0;
}

int CTimeTable::Size() const
{
    return std::clamp(count.load(), 0, capacity);
}

double CTimeTable::Elapsed() const
{
    const int n = Size();
    return n < 2 ? 0.0 : milliseconds[n - 1] - milliseconds[0];
}

int CTimeTable::Gesamtzeit(double& ms) const
{
    ms = Elapsed();
    return 0;
}

void CTimeTable::ClampCount()
{
    if (count.load() >= capacity)
        count.exchange(capacity);
}
