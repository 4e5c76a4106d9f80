#pragma once

#include <cstdint>

// Progress and abort monitor handed by a facade to the algorithm objects it
// runs. A non-zero callback answer aborts the run by throwing the abort code
// as an int, which the owner turns into its result.
class AblaufUeberwachung {
public:
    using Callback1 = int (*)(int position, int total);
    using Callback2 = int (*)(int position, int total, int value);
    using Callback3 = int (*)(int position, int total, void* userData);

    AblaufUeberwachung() = default;
    virtual ~AblaufUeberwachung() = default;

    [[nodiscard]] virtual int Reset();
    [[nodiscard]] virtual int Schritt(int units);
    [[nodiscard]] virtual int SetTeiler(int divisor);
    [[nodiscard]] virtual int Abschluss();
    [[nodiscard]] virtual int SetCallback(Callback1 cb);
    [[nodiscard]] virtual int SetCallbackInt(Callback2 cb);
    [[nodiscard]] virtual int SetCallbackUserData(Callback3 cb);

    // The facades' numbered monitor settings, in 64-bit words: 1002 the
    // callback (position, total), 1004 the callback with an int, 1005 that
    // int, 1006 the callback with a user pointer and the pointer. False for
    // any other number (nothing read or written).
    [[nodiscard]] bool SetzeEinstellung(int nummer, const uint64_t* werte);
    [[nodiscard]] bool HoleEinstellung(int nummer, uint64_t* werte) const;

    int abbruchCode = 0;
    int unterZaehler = 0;
    int teiler = 1000;
    int position = 0;
    int gesamt = 1000;
    int meldeIntervall = 100;
    int callbackInt = 0;
    void* callbackUserData = nullptr;
    int callbackArt = 0;
    Callback1 callback1 = nullptr;
    Callback2 callback2 = nullptr;
    Callback3 callback3 = nullptr;

private:
    void Report(int moved);
};
