/*
 * Keeps the settings of a white balance and turns them into a result by loading them into an
 * engine, running it over three colour planes and a map, and reading the scores back. Both public
 * evaluations meet in Auswerten, one with the caller's map, the other with a map the object
 * allocates once and keeps. MarkiereFarbe sets up an engine the same way, but only to place one
 * colour on a map. Setters and getters skip a null pointer and still answer 0.
 */
#include "RalixAWBInterface1.h"

#include "FassadenCode.h"
#include "RLAWBProcessing000.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

RalixAWBInterface1::RalixAWBInterface1()
{
    static_cast<void>(matrix.Einheitsmatrix(3));  // throws when it cannot allocate
}

RalixAWBInterface1::~RalixAWBInterface1()
{
    // The object owns this buffer. Pointer and size are cleared because karte itself is destroyed
    // only after this body.
    std::free(karte.data);
    karte.data = nullptr;
    karte.rows = karte.columns = 0;
}

int RalixAWBInterface1::Version(int* a, int* b, int* c)
{
    if (a != nullptr)
        *a = 1;
    if (b != nullptr)
        *b = 0;
    if (c != nullptr)
        *c = 6;
    return 0;
}

int RalixAWBInterface1::SetzeMatrix(const double m[9])
{
    // Relies on matrix still holding the nine elements of the 3 x 3 identity set by the
    // constructor.
    if (m != nullptr)
        std::copy(m, m + 9, matrix.data.begin());
    return 0;
}

int RalixAWBInterface1::HoleMatrix(double m[9])
{
    if (m != nullptr)
        std::copy(matrix.data.begin(), matrix.data.end(), m);
    return 0;
}

int RalixAWBInterface1::SetzeSaettigung(int p)
{
    saettigungProzent = p;
    return 0;
}

int RalixAWBInterface1::HoleSaettigung(int* p)
{
    if (p != nullptr)
        *p = saettigungProzent;
    return 0;
}

int RalixAWBInterface1::SetzeWeissB(const double w[3])
{
    if (w != nullptr)
        std::copy(w, w + 3, weissB);
    return 0;
}

int RalixAWBInterface1::HoleWeissB(double w[3])
{
    if (w != nullptr)
        std::copy(weissB, weissB + 3, w);
    return 0;
}

int RalixAWBInterface1::SetzeWeissA(const double w[3])
{
    if (w != nullptr)
        std::copy(w, w + 3, weissA);
    return 0;
}

int RalixAWBInterface1::HoleWeissA(double w[3])
{
    if (w != nullptr)
        std::copy(weissA, weissA + 3, w);
    return 0;
}

int RalixAWBInterface1::SetzeParameter(const int i[3], const double d[4])
{
    // The first integer is the same field SetzeSaettigung writes, so the later call wins.
    // HoleParameter must keep the same order in both arrays.
    if (i != nullptr)
        saettigungProzent = i[0], maxAnzahl = i[1], maxWert = i[2];
    if (d != nullptr)
        abSkala = d[0], reserviert = d[1], prozent = d[2], helligkeit = d[3];
    return 0;
}

int RalixAWBInterface1::HoleParameter(int i[3], double d[4])
{
    if (i != nullptr)
        i[0] = saettigungProzent, i[1] = maxAnzahl, i[2] = maxWert;
    if (d != nullptr)
        d[0] = abSkala, d[1] = reserviert, d[2] = prozent, d[3] = helligkeit;
    return 0;
}

int RalixAWBInterface1::Pegel() const
{
    // Widening before the multiplication keeps the product from overflowing int, and the division
    // drops the fraction: 16383 x 95 = 1556385, which gives 15563.
    return int((long long)maxWert * saettigungProzent / 100);
}

// Every evaluation answers through this one guard: the engine and the map
// builder throw when memory runs out. The results go out only when the whole
// evaluation ran; a refusal leaves them (and the scores at 0) and a caller's
// map cleared, as a map without qualifying pixels reads.
int RalixAWBInterface1::Auswerten(CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, CI2Matrix& k, bool intern, double* x,
                                  double* z, double resultat[3], int* guete, int* helligkeitsguete)
{
    if (guete != nullptr)
        *guete = 0;
    if (helligkeitsguete != nullptr)
        *helligkeitsguete = 0;
    double ex = 0, ez = 0, er[3] = {0, 0, 0};
    int eg = 0, eh = 0;
    // The engine is constructed inside the guarded call, so a throw from its constructor also
    // becomes a return code.
    const int code = MitCode([&] {
        RLAWBProcessing000 engine(Pegel(), matrix);
        engine.AbSkala = abSkala;
        engine.MaxAnzahl = maxAnzahl;
        engine.Prozent = prozent;
        // Weissabgleich leaves the engine's own value in place, so the fourth double of
        // SetzeParameter affects only WeissabgleichIntern.
        if (intern)
            engine.Helligkeit = helligkeit;
        engine.SetzeWeisspunkte(weissA, weissB);
        engine.Auswerten(r, g, b, k, &ex, &ez);
        engine.Ergebnis(er, &eg, &eh);
        return 0;
    });
    if (code != 0) {
        // On the internal path k is karte, so the object's own map is zeroed too but stays
        // allocated.
        if (k.data != nullptr)
            std::fill_n(k.data, k.Pixels(), uint16_t(0));
        return code;
    }
    if (x != nullptr)
        *x = ex;
    if (z != nullptr)
        *z = ez;
    if (resultat != nullptr)
        std::copy(er, er + 3, resultat);
    if (guete != nullptr)
        *guete = eg;
    if (helligkeitsguete != nullptr)
        *helligkeitsguete = eh;
    return 0;
}

int RalixAWBInterface1::Weissabgleich(int, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, CI2Matrix& k, double* x,
                                      double* z, double resultat[3], int* guete, int* helligkeitsguete)
{
    return Auswerten(r, g, b, k, false, x, z, resultat, guete, helligkeitsguete);
}

int RalixAWBInterface1::WeissabgleichIntern(int, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, double resultat[3],
                                            int* guete, int* helligkeitsguete)
{
    // Needed here as well, because a failed allocation returns before Auswerten can zero the
    // scores.
    if (guete != nullptr)
        *guete = 0;
    if (helligkeitsguete != nullptr)
        *helligkeitsguete = 0;
    if (karte.data == nullptr && karte.Allokieren(kKartenSeite, kKartenSeite) != 0) {
        // A map the facade could not hold now is tried again next time.
        std::free(karte.data);
        karte.data = nullptr;
        karte.rows = karte.columns = 0;
        return 2;
    }
    return Auswerten(r, g, b, karte, true, nullptr, nullptr, resultat, guete, helligkeitsguete);
}

int RalixAWBInterface1::MarkiereFarbe(int, CI2Matrix& k, const double rgb[3], double* x, double* z, int wert)
{
    return MitCode([&] {
        // Without a colour the answer is 0, and x, z and the map stay as they were.
        if (rgb == nullptr)
            return 0;
        // These settings must stay in step with those in Auswerten, or the mark would not fit a
        // map drawn there.
        RLAWBProcessing000 engine(Pegel(), matrix);
        engine.AbSkala = abSkala;
        engine.MaxAnzahl = maxAnzahl;
        engine.Prozent = prozent;
        engine.SetzeWeisspunkte(weissA, weissB);
        double punkt[3];
        engine.KartenPunkt(rgb, punkt);
        if (x != nullptr)
            *x = punkt[0];
        if (z != nullptr)
            *z = punkt[2];
        engine.MarkiereKarte(punkt[0], punkt[2], k, wert);
        return 0;
    });
}
