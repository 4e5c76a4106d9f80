#include "DaempfungsLut000.h"

#include "HistogrammKurven.h"

#include <new>

int DaempfungsLut000::Update(int largest)
{
    if (largest != groesster || !tabelle)
        return Init(largest);
    return 0;
}

int DaempfungsLut000::Init(int largest)
{
    // The table is indexed by the magnitude of a detail of 16-bit samples:
    // entries beyond 65536 would never be read.
    if (largest < 0 || largest > kGroessteTabelle)
        return -1;
    std::unique_ptr<uint16_t[]> t(new (std::nothrow) uint16_t[std::size_t(largest) + 1]);
    if (!t)
        return -1;
    if (largest > 16) {
        const int knick = largest / 8;
        // Above 16 both segments have at least two entries, so neither is refused.
        static_cast<void>(BezierLut(0, largest / 32, 0.0f, 0.5f, knick + 1, t.get()));
        static_cast<void>(BezierLut(largest / 32, largest, 0.5f, 1.0f, largest - knick + 1, t.get() + knick));
        for (int i = 0; i <= largest; ++i)
            if (t[std::size_t(i)] > i)
                t[std::size_t(i)] = static_cast<uint16_t>(i);
    } else {
        for (int i = 0; i <= largest; ++i)
            t[std::size_t(i)] = static_cast<uint16_t>(i);
    }
    groesster = largest;
    tabelle = std::move(t);
    return 0;
}
