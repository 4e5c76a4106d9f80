#pragma once

#include <atomic>

// Timing log of up to 200 steps. Writers reserve slots with one atomic
// addition, so algorithm objects may log from inside parallel loops without
// serialising them; readers look only after the writers have finished.
class CTimeTable {
public:
    static constexpr int kCapacity = 200;
    static constexpr int kLabelSize = 80;
    static constexpr int kMarker = 0x12345678;

    CTimeTable();
    virtual ~CTimeTable();

    CTimeTable(const CTimeTable&) = delete;
    CTimeTable& operator=(const CTimeTable&) = delete;

    [[nodiscard]] int AddEntry(int entryId, const char* text);
    [[nodiscard]] int AddTable(const CTimeTable& other);
    [[nodiscard]] int Reset();

    // Valid entries: count may briefly run past the capacity while writers clamp it.
    int Size() const;
    // Milliseconds from the first entry to the last; 0 with fewer than two entries.
    double Elapsed() const;
    // The same into ms; 0.
    [[nodiscard]] int Gesamtzeit(double& ms) const;

    int id[kCapacity];
    double milliseconds[kCapacity];
    char label[kCapacity][kLabelSize];
    int capacity;
    std::atomic<int> count;
    int marker;

private:
    void ClampCount();
};
