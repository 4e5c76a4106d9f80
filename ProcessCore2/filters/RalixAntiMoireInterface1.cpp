/*
 * Runs the moire filters for a caller who knows them by number, and turns an abort or a failed
 * allocation during a run into a return code. The constructor gives the three filters a pointer to
 * one shared monitor and their default parameters. SetzePrmWerte stores a block here and passes it
 * on, so HolePrmWerte answers from the stored copy without asking a filter. Each image call picks
 * a filter, takes its step count and goes through Lauf; as the monitor is shared, runs on one
 * facade must not overlap.
 */
#include "RalixAntiMoireInterface1.h"

#include <new>

RalixAntiMoireInterface1::RalixAntiMoireInterface1() : timeTable(std::make_unique<CTimeTable>())
{
    ueberwachung.abbruchCode = kAbbruchCode;
    for (SigmaMoireFilter000* s : {&sigma1, &sigma2}) {
        s->SetAblaufUeberwachung(&ueberwachung);
        s->SetParameter(prm8001);
        s->GwMax = prm1999;
    }
    maske.SetAblaufUeberwachung(&ueberwachung);
    // Both lengths start equal at prm10001[0], which is 5; later changes go through
    // maske.SetParameter instead.
    maske.FilterLen = maske.gespeicherteFilterLen = prm10001[0];
    maske.MarkierSwl = prm10001[1];
    maske.GwMax = prm1999;
}

int RalixAntiMoireInterface1::Version(int* a, int* b, int* c)
{
    if (a)
        *a = 1;
    if (b)
        *b = 1;
    if (c)
        *c = 14;
    return 0;
}

int RalixAntiMoireInterface1::SetzeEinstellung(int id, const uint64_t* werte)
{
    if (!werte)
        return 0;
    static_cast<void>(ueberwachung.SetzeEinstellung(id, werte));  // numbers not the monitor's are ignored
    return 0;
}

int RalixAntiMoireInterface1::HoleEinstellung(int id, uint64_t* werte)
{
    if (!werte)
        return 0;
    static_cast<void>(ueberwachung.HoleEinstellung(id, werte));  // numbers not the monitor's are ignored
    return 0;
}

int RalixAntiMoireInterface1::SetzePrmWerte(int id, const int* werte)
{
    if (!werte)
        return 0;
    switch (id) {
    case 1003:
        prm1003 = werte[0];
        // The monitor gets at least 1 while prm1003 keeps the raw number: after setting -5 the
        // interval is 1 and HolePrmWerte still returns -5.
        ueberwachung.meldeIntervall = werte[0] <= 0 ? 1 : werte[0];
        break;
    case 1999:
        prm1999 = werte[0];
        // 0 or less is no largest value: stored only, the filters keep theirs.
        if (werte[0] > 0) {
            sigma1.GwMax = sigma2.GwMax = werte[0];
            maske.GwMax = werte[0];
        }
        break;
    case 8001:
        // Two ints are read here and for 10001, so the caller's array must hold both.
        prm8001[0] = werte[0];
        prm8001[1] = werte[1];
        sigma1.SetParameter(prm8001);
        sigma2.SetParameter(prm8001);
        break;
    case 10001:
        prm10001[0] = werte[0];
        prm10001[1] = werte[1];
        maske.SetParameter(prm10001);
        break;
    default:
        break;
    }
    return 0;
}

int RalixAntiMoireInterface1::HolePrmWerte(int id, int* werte)
{
    if (!werte)
        return 0;
    switch (id) {
    case 1003:
        werte[0] = prm1003;
        break;
    case 1999:
        werte[0] = prm1999;
        break;
    case 8001:
        werte[0] = prm8001[0];
        werte[1] = prm8001[1];
        break;
    case 10001:
        werte[0] = prm10001[0];
        werte[1] = prm10001[1];
        break;
    default:
        break;
    }
    return 0;
}

int RalixAntiMoireInterface1::PrmGroesse(int id, int* ints, int* doubles)
{
    const bool zwei = id == 8001 || id == 10001;
    if (ints)
        *ints = zwei ? 2 : 3;
    if (doubles)
        *doubles = zwei ? 0 : 3;
    return 0;
}

template <class Run>
int RalixAntiMoireInterface1::Lauf(int schritte, Run&& run)
{
    // The closing Schritt is inside the try as well, so an abort raised by the last callback
    // replaces the filter's result. A thrown int is returned as it is, a failed allocation becomes
    // 2, and other exception types pass through to the caller.
    try {
        static_cast<void>(ueberwachung.Reset());  // cannot fail
        ueberwachung.gesamt = schritte;
        const int ergebnis = run();
        static_cast<void>(ueberwachung.Schritt(schritte));  // an abort is thrown, not answered
        return ergebnis;
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        return 2;
    }
}

int RalixAntiMoireInterface1::SigmaMoire(int id, CI2Matrix* in1, CI2Matrix* in2, CI2Matrix* in3, CI2Matrix* out1,
                                         CI2Matrix* out2, CI2Matrix* out3)
{
    SigmaMoireFilter000& f = id == 8004 ? sigma1 : sigma2;
    return Lauf(f.AnzahlSchritte(0, 0), [&] { return f.FilterungRGB(in1, in2, in3, out1, out2, out3); });
}

int RalixAntiMoireInterface1::MaskMoireRGB24(int, int width, CI1Matrix* mask, CI1Matrix* in, CI1Matrix* out)
{
    return Lauf(maske.AnzahlSchritte(0, in), [&] { return maske.FilterungRGB24Maske(width, mask, in, out); });
}

int RalixAntiMoireInterface1::MaskMoireRGB8(int, CI1Matrix* mask, CI1Matrix* in1, CI1Matrix* in2, CI1Matrix* in3,
                                            CI1Matrix* out1, CI1Matrix* out2, CI1Matrix* out3)
{
    return Lauf(maske.AnzahlSchritte(0, in1),
                [&] { return maske.FilterungRGB8Maske(mask, in1, in2, in3, out1, out2, out3); });
}

int RalixAntiMoireInterface1::MaskMoireRGB16(int, CI1Matrix* mask, CI2Matrix* in1, CI2Matrix* in2, CI2Matrix* in3,
                                             CI2Matrix* out1, CI2Matrix* out2, CI2Matrix* out3)
{
    return Lauf(maske.AnzahlSchritte16(0, in1),
                [&] { return maske.FilterungRGB16Maske8(mask, in1, in2, in3, out1, out2, out3); });
}

CTimeTable* RalixAntiMoireInterface1::HoleTimeTable(int id)
{
    // Unlike SigmaMoire, an unknown number does not fall back to sigma2: 8006 runs sigma2 but gets
    // the facade's own table here. That table belongs to the facade and dies with it.
    switch (id) {
    case 8004:
        return sigma1.GetTimeTable();
    case 8005:
        return sigma2.GetTimeTable();
    case 10002:
        return maske.GetTimeTable();
    default:
        return timeTable.get();
    }
}

RalixAntiMoireInterface1* ErzeugeRalixAntiMoireInterface1()
{
    // Gives null when there is no memory for the object itself; an exception from the constructor,
    // such as a failed make_unique, still reaches the caller.
    return new (std::nothrow) RalixAntiMoireInterface1();
}
