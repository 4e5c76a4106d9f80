/*
 * Turns work units into a progress position and passes it to at most one of three callback forms.
 * Schritt and Abschluss move the position and call Report, which asks the callback and throws the
 * abort code as an int if the answer is not 0. The numbered settings give access to the same
 * callbacks and their arguments as 64-bit words.
 */
#include "AblaufUeberwachung.h"

#include <algorithm>

int AblaufUeberwachung::Reset()
{
    unterZaehler = 0;
    position = 0;
    return 1;
}

int AblaufUeberwachung::Schritt(int units)
{
    unterZaehler += units;
    const int d = teiler < 1 ? 1 : teiler;
    const int steps = unterZaehler / d;
    // The remainder is carried over: with a divisor of 1000, 2500 units move the position by 2 and
    // leave 500 for the next call.
    unterZaehler %= d;
    position = std::min(position + steps, gesamt);
    Report(steps);
    return 1;
}

int AblaufUeberwachung::SetTeiler(int divisor)
{
    if (divisor < 1)
        divisor = 1;
    const int old = teiler < 1 ? 1 : teiler;
    // The part already counted keeps its share of a step: 500 of 1000 becomes 100 of 200. The
    // product is formed in 64 bits so that it cannot overflow.
    unterZaehler = static_cast<int>(static_cast<long long>(divisor) * unterZaehler / old);
    teiler = divisor;
    return 1;
}

int AblaufUeberwachung::Abschluss()
{
    int moved = 0;
    // If the end is already reached, moved stays 0 and Report does not call back again.
    if (position < gesamt) {
        moved = gesamt - position;
        position = gesamt;
    }
    Report(moved);
    return 1;
}

int AblaufUeberwachung::SetCallback(Callback1 cb)
{
    callback1 = cb;
    // The callback set last is the one used; setting a null one switches reporting off.
    callbackArt = cb ? 1 : 0;
    return 0;
}

int AblaufUeberwachung::SetCallbackInt(Callback2 cb)
{
    callback2 = cb;
    callbackArt = cb ? 2 : 0;
    return 0;
}

int AblaufUeberwachung::SetCallbackUserData(Callback3 cb)
{
    callback3 = cb;
    callbackArt = cb ? 3 : 0;
    return 0;
}

void AblaufUeberwachung::Report(int moved)
{
    const int interval = meldeIntervall < 1 ? 1 : meldeIntervall;
    if (callbackArt == 0 || moved == 0 || position % interval != 0)
        return;
    int answer = 0;
    switch (callbackArt) {
    case 1: answer = callback1 ? callback1(position, gesamt) : 0; break;
    case 2: answer = callback2 ? callback2(position, gesamt, callbackInt) : 0; break;
    case 3: answer = callback3 ? callback3(position, gesamt, callbackUserData) : 0; break;
    default: break;
    }
    if (answer != 0)
        throw abbruchCode;
}

bool AblaufUeberwachung::SetzeEinstellung(int nummer, const uint64_t* werte)
{
    switch (nummer) {
    case 1002:
        return SetCallback(reinterpret_cast<Callback1>(uintptr_t(werte[0]))) == 0;
    case 1004:
        return SetCallbackInt(reinterpret_cast<Callback2>(uintptr_t(werte[0]))) == 0;
    case 1005:
        // Going through uint32_t keeps negative values intact: -1 is stored as 0xffffffff in the
        // word and read back as -1.
        callbackInt = int(uint32_t(werte[0]));
        return true;
    case 1006:
        if (SetCallbackUserData(reinterpret_cast<Callback3>(uintptr_t(werte[0]))) != 0)
            return false;
        callbackUserData = reinterpret_cast<void*>(uintptr_t(werte[1]));
        return true;
    default:
        return false;
    }
}

bool AblaufUeberwachung::HoleEinstellung(int nummer, uint64_t* werte) const
{
    switch (nummer) {
    case 1002:
        werte[0] = uint64_t(reinterpret_cast<uintptr_t>(callback1));
        return true;
    case 1004:
        werte[0] = uint64_t(reinterpret_cast<uintptr_t>(callback2));
        return true;
    case 1005:
        werte[0] = uint64_t(uint32_t(callbackInt));
        return true;
    case 1006:
        werte[0] = uint64_t(reinterpret_cast<uintptr_t>(callback3));
        werte[1] = uint64_t(reinterpret_cast<uintptr_t>(callbackUserData));
        return true;
    default:
        return false;
    }
}
