#pragma once

#include <memory>

struct CPunktWert {
    int first = 0;
    int second = 0;
    int value = 0;

    [[nodiscard]] int Kopieren(const CPunktWert& other)
    {
        *this = other;
        return 1;
    }
    // The second coordinate is stored first, as the filling searches expect.
    [[nodiscard]] int Setzen(int a, int b, int v)
    {
        second = b;
        first = a;
        value = v;
        return 1;
    }
};

// Point list filled by search algorithms; the meaning of the three settings
// belongs to the algorithm that fills it.
class CPunktWertVektor {
public:
    CPunktWertVektor();
    virtual ~CPunktWertVektor() = default;

    [[nodiscard]] int Init(int capacity, int s3, int s1, int s2);
    // Appends {y, x, value} while there is room; a full list stays as it
    // is. 0.
    [[nodiscard]] int Anhaengen(int x, int y, int value);

    int setting1 = 0;
    int setting2 = 0;
    int setting3 = 0;
    int capacity = 0;
    int count = 0;
    std::unique_ptr<CPunktWert[]> entries;
};

// Small zero-initialised records of the group.
struct CIntPaar {
    int a = 0;
    int b = 0;
    [[nodiscard]] int Kopieren(const CIntPaar& other)
    {
        *this = other;
        return 1;
    }
    [[nodiscard]] int Setzen(int x, int y)
    {
        b = y;
        a = x;
        return 1;
    }
};
