/*
 * Builds and caches 16-bit lookup tables. Four base tables come from parameter blocks of the
 * image-algorithm object, a tone curve from the settings. UpdateLuts composes the first table, the
 * third and the curve into the output table, its inverse and a form scaled to 255; BaueLutKette
 * composes the second with optional curve, stretch and third table into BmLut. Base tables are
 * remade when their size, a missing buffer or the block's changed mark calls for it. Tables with
 * two users carry one "new" mark for each, so that one user's refresh does not hide the change
 * from the other.
 */
#include "ToneTables.h"

#include "BildAlgorithmenInterface1.h"
#include "CTimeTable.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr int kLutBlock = 1400;  // blocks 1400 .. 1403 of the image-algorithm object

// Allocation failures inside the image-algorithm object's curve builders
// surface as exceptions; the tables report them as 6 like their own.
template <class F>
[[nodiscard]] int Geschuetzt(F&& f)
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return 6;
    }
}

[[nodiscard]] bool GroesseGueltig(long long n)
{
    // Taken in 64 bits so that the sum of maximum and headroom can be checked before it is
    // narrowed to int.
    return n >= 1 && n <= ToneTables::kGroessteGroesse;
}

uint16_t At(const uint16_t* t, int last, int i)
{
    // Only the upper end is clamped; i must not be negative, which holds for loop counters from 0
    // and for uint16_t entries used as indices.
    return t[std::min(i, last)];
}

}  // namespace

LutEinstellungen LutEinstellungen::Aus(const int* ki, const double* kd, int schwarzwert)
{
    // The fields sit at fixed positions, so ki must hold at least 28 ints and kd at least 4
    // doubles.
    LutEinstellungen e;
    e.kurve = ki[1];
    e.maximum = ki[2];
    e.kehrwert = ki[10];
    e.mitKurve = ki[11];
    e.strecken = ki[12];
    e.kurveNachLut = ki[13];
    e.mitLut3 = ki[18];
    e.mitLut4 = ki[25];
    e.gamutOffset = ki[26];
    e.gamutParameter = ki[27];
    e.exponent = kd[3];
    e.schwarzwert = schwarzwert;
    return e;
}

int ToneTables::TabelleErzeugen(const LutEinstellungen& e, BildAlgorithmenInterface1& alg, int k, Tabelle& t,
                                int& groesse)
{
    int ni = 0, nd = 0;
    // The algorithms' blocks are read, written and sized whatever they hold.
    static_cast<void>(alg.PrmGroesse(kLutBlock + k, &ni, &nd));
    // At least one element, so that iw[0] can be read even when the block reports no ints.
    std::vector<int> iw(std::size_t(std::max(ni, 1)), 0);
    std::vector<double> dw(std::size_t(std::max(nd, 1)), 0.0);
    alg.HolePrmWerte(kLutBlock + k, iw.data(), dw.data());
    // An unknown curve kind is refused before t is reset, so the old table survives. Failures
    // after the reset leave t empty, which makes the next update build it again.
    if (!KurvenArtBekannt(iw[0]))
        return 2;
    t.reset();
    // With a maximum of 0 or less the table keeps its previous size, which then has to be valid
    // itself.
    if (e.maximum > 0)
        groesse = e.maximum;
    if (!GroesseGueltig(groesse))
        return 2;
    // The 8-bit curves write their 256 entries whatever the maximum: a
    // smaller table gets the room, and keeps using only its own entries.
    const std::size_t platz = std::size_t(std::max(groesse, 255)) + 1;
    Tabelle neu = EntwicklungPuffer<uint16_t>(platz);
    if (!neu)
        return 6;
    // The 8-bit curves fill only their 256 entries: the composed tables
    // must not read what the allocation left.
    std::fill_n(neu.get(), platz, uint16_t(0));
    alg.LutAusParameterBlock(groesse, neu.get(), k);
    // The block's changed mark goes only after the curve is written: a builder that throws leaves
    // it set, and a mark left standing after success would cause a rebuild on the next update.
    static_cast<void>(alg.PrmGeaendertLoeschen(kLutBlock + k));
    t = std::move(neu);
    return 0;
}

int ToneTables::ErzeugeLut(const LutEinstellungen& e, BildAlgorithmenInterface1& alg)
{
    return Geschuetzt([&] {
        const int r = TabelleErzeugen(e, alg, 0, Lut, LutGroesse);
        // The mark outlives a later failure in UpdateLuts, so the next call still recomposes the
        // output tables from the new base table.
        if (r == 0)
            lutNeu = true;
        return r;
    });
}

int ToneTables::ErzeugeLut2(const LutEinstellungen& e, BildAlgorithmenInterface1& alg)
{
    return Geschuetzt([&] {
        const int r = TabelleErzeugen(e, alg, 1, Lut2, Lut2Groesse);
        if (r == 0)
            lut2Neu = true;
        return r;
    });
}

int ToneTables::ErzeugeLut3(const LutEinstellungen& e, BildAlgorithmenInterface1& alg)
{
    return Geschuetzt([&] {
        const int r = TabelleErzeugen(e, alg, 2, Lut3, Lut3Groesse);
        // UpdateLuts clears the first mark and BaueLutKette the second, so each of them sees the
        // rebuild whichever runs first.
        if (r == 0)
            lut3NeuAusgabe = lut3NeuKette = true;
        return r;
    });
}

int ToneTables::ErzeugeLut4(const LutEinstellungen& e, BildAlgorithmenInterface1& alg)
{
    return Geschuetzt([&] {
        Lut4.reset();
        const int M = e.maximum;
        const int g = e.gamutOffset;
        if (M > 0) {
            // The last index is the maximum plus the headroom: M = 4095 and g = 100 give size
            // 4195, which is 4196 entries.
            const long long groesse = static_cast<long long>(M) + g;
            if (!GroesseGueltig(groesse))
                return 2;
            Lut4Groesse = static_cast<int>(groesse);
        }
        // The curve's parameters are fractions of M.
        if (M <= 0 || !GroesseGueltig(Lut4Groesse))
            return 2;
        Tabelle neu = EntwicklungPuffer<uint16_t>(std::size_t(Lut4Groesse) + 1);
        if (!neu)
            return 6;
        // Lut4Veraltet compares these with later settings. They may be noted before the curve
        // exists, since an empty Lut4 counts as outdated anyway.
        lut4Offset = g;
        lut4Parameter = e.gamutParameter;

        int ni = 0, nd = 0;
        // The algorithms' blocks are read, written and sized whatever they hold.
        static_cast<void>(alg.PrmGroesse(kLutBlock + 3, &ni, &nd));
        std::vector<int> iw(std::size_t(std::max(ni, 1)), 0);
        // Nine doubles at least, because dw[8] is written below whatever size the block reports.
        std::vector<double> dw(std::size_t(std::max(nd, 9)), 0.0);
        alg.HolePrmWerte(kLutBlock + 3, iw.data(), dw.data());
        // The curve keeps values up to M, then bends into the headroom of g
        // values above it; its knee x lies below the headroom.
        const int ez = std::max(g, 2);
        // ez is at least 2 and k at least 1, so x stays within 1 .. ez - 1 and the division by x
        // never meets 0. With g = 100, a parameter of 150 is cut to x = 99.
        const int k = std::max(e.gamutParameter, 1);
        const int x = k < ez ? k : ez - 1;
        iw[0] = 9;
        // For M = 1000, g = 100 and a parameter of 20, x is 20 and the block gets 0.02, 5 and 0.2.
        dw[3] = double(x) / M;
        dw[4] = double(ez) / x;
        dw[8] = 2.0 * ez / M;
        static_cast<void>(alg.SetzePrmWerte(kLutBlock + 3, iw.data(), dw.data()));

        std::fill_n(neu.get(), std::size_t(Lut4Groesse) + 1, uint16_t(0));
        alg.LutAusParameterBlock(Lut4Groesse, neu.get(), 3);
        static_cast<void>(alg.PrmGeaendertLoeschen(kLutBlock + 3));
        Lut4 = std::move(neu);
        lut4NeuGamut = lut4NeuKette = true;
        return 0;
    });
}

int ToneTables::TonKurveAktualisieren(const LutEinstellungen& e, BildAlgorithmenInterface1& alg, int groesse)
{
    // The cached curve stands only while every setting noted with it is unchanged, including those
    // that the chosen curve kind does not use.
    if (TonKurve && groesse == kurveGroesse && e.maximum == kurveM && e.kurve == kurveArt &&
        e.kehrwert == kurveKehrwert && e.kurveNachLut == kurveNach && e.exponent == kurveExponent)
        return 0;
    // Dropped before the allocation, so a failure leaves no curve and a size that matches no valid
    // one; the next call then tries again.
    TonKurve.reset();
    kurveGroesse = -1;
    Tabelle neu = EntwicklungPuffer<uint16_t>(std::size_t(groesse) + 1);
    if (!neu)
        return 6;
    if (e.kurve == 0) {
        // An exponent that is not positive counts as 1, which also keeps the reciprocal from
        // dividing by 0. An exponent of 2.2 with kehrwert set becomes about 0.4545.
        double x = e.exponent > 0.0 ? e.exponent : 1.0;
        if (e.kehrwert != 0)
            x = 1.0 / x;
        static_cast<void>(alg.PotenzKurveNormiert(groesse, x, neu.get()));  // answers 0
    } else {
        alg.SRGBKurve(groesse, neu.get(), 0.0);
    }
    TonKurve = std::move(neu);
    kurveGroesse = groesse;
    kurveM = e.maximum;
    kurveArt = e.kurve;
    kurveKehrwert = e.kehrwert;
    // The chaining order is noted with the curve: changing it remakes the curve and sets both
    // marks, so both compositions run again. They read the order from here, not from e.
    kurveNach = e.kurveNachLut;
    kurveExponent = e.exponent;
    kurveNeuAusgabe = kurveNeuKette = true;
    return 0;
}

int ToneTables::UpdateLuts(const LutEinstellungen& e, BildAlgorithmenInterface1& alg, CTimeTable* log)
{
    return Geschuetzt([&] {
        // A size below 1 would leave the 8-bit scaling dividing by 0.
        if (!GroesseGueltig(e.maximum > 0 ? e.maximum : LutGroesse))
            return 2;
        bool neu = false;
        // A maximum of 0 never equals a valid size, so in that mode the table is rebuilt on every
        // call.
        if (e.maximum != LutGroesse || !Lut || alg.PrmGeaendert(kLutBlock)) {
            if (const int r = ErzeugeLut(e, alg))
                return r;
            neu = true;
        }
        if (e.maximum != Lut3Groesse || !Lut3 || alg.PrmGeaendert(kLutBlock + 2)) {
            if (const int r = ErzeugeLut3(e, alg))
                return r;
            neu = true;
        }
        // Has to follow the first table, because ErzeugeLut may have just changed LutGroesse.
        if (const int r = TonKurveAktualisieren(e, alg, LutGroesse))
            return r;

        // neu covers rebuilds in this call; the marks cover those made elsewhere or in an earlier
        // call that failed halfway, and the null tests cover a composition that ran out of memory.
        if (neu || lutNeu || lut3NeuAusgabe || kurveNeuAusgabe || !AusgabeLut || !AusgabeLutInvers || !AusgabeLut8) {
            AusgabeLut.reset();
            AusgabeLutInvers.reset();
            AusgabeLut8.reset();
            const int n = LutGroesse;
            const std::size_t anzahl = std::size_t(n) + 1;
            Tabelle aus = EntwicklungPuffer<uint16_t>(anzahl);
            Tabelle inv = EntwicklungPuffer<uint16_t>(anzahl);
            Tabelle acht = EntwicklungPuffer<uint16_t>(anzahl);
            // The three tables come together or not at all. On failure they stay empty and the
            // marks stay set, so the next call composes again.
            if (!aus || !inv || !acht)
                return 6;
            const uint16_t* lut = Lut.get();
            const uint16_t* lut3 = Lut3.get();
            const uint16_t* kurve = TonKurve.get();
            // Entries of one table index the next; a curve from a parameter
            // block may overshoot its last index, which then reads the last
            // entry.
            for (int i = 0; i <= n; ++i) {
                // With kurveNach 0 the index goes through the curve first: if curve[10] is 40 and
                // lut[40] is 55, entry 10 becomes lut3[55]. Otherwise the first table is read
                // before the curve; the third table comes last either way.
                const int v = kurveNach == 0 ? At(lut, n, At(kurve, n, i)) : At(kurve, n, At(lut, n, i));
                aus[i] = At(lut3, Lut3Groesse, v);
            }
            static_cast<void>(alg.InverseLut(n, aus.get(), inv.get()));  // answers 0
            // Scales n to 255, with n / 2 added for rounding: n = 4095 and an entry of 2048 give
            // (522240 + 2047) / 4095 = 128.
            for (int i = 0; i <= n; ++i)
                acht[i] = static_cast<uint16_t>((static_cast<long long>(aus[i]) * 255 + n / 2) / n);
            AusgabeLut = std::move(aus);
            AusgabeLutInvers = std::move(inv);
            AusgabeLut8 = std::move(acht);
        }
        if (log)
            static_cast<void>(log->AddEntry(1, "UpdateLuts"));  // a full log drops entries; never fails
        // Cleared only here, past every early return. The marks meant for BaueLutKette stay as
        // they are.
        lutNeu = lut3NeuAusgabe = kurveNeuAusgabe = false;
        return 0;
    });
}

bool ToneTables::Lut4Veraltet(const LutEinstellungen& e, BildAlgorithmenInterface1& alg) const
{
    // The offset is compared besides the sum, because maximum 1000 with offset 100 and maximum 900
    // with offset 200 both give size 1100 but different curves.
    return !Lut4 || static_cast<long long>(e.maximum) + e.gamutOffset != Lut4Groesse ||
           e.gamutOffset != lut4Offset || e.gamutParameter != lut4Parameter || alg.PrmGeaendert(kLutBlock + 3);
}

int ToneTables::UpdateLutCG(const LutEinstellungen& e, BildAlgorithmenInterface1& alg, CTimeTable* log)
{
    return Geschuetzt([&] {
        if (Lut4Veraltet(e, alg))
            if (const int r = ErzeugeLut4(e, alg))
                return r;
        lut4NeuGamut = lut4NeuKette = false;
        if (log)
            static_cast<void>(log->AddEntry(1, "UpdateLutCG"));  // a full log drops entries; never fails
        return 0;
    });
}

int ToneTables::BaueLutKette(const LutEinstellungen& e, BildAlgorithmenInterface1& alg)
{
    return Geschuetzt([&] {
        if (!GroesseGueltig(e.maximum > 0 ? e.maximum : Lut2Groesse))
            return 2;
        bool w = false;
        if (e.maximum != Lut2Groesse || !Lut2 || alg.PrmGeaendert(kLutBlock + 1)) {
            if (const int r = ErzeugeLut2(e, alg))
                return r;
            w = true;
        }
        if (e.mitKurve) {
            // The curve is shared with UpdateLuts. If Lut2Groesse differs from the size it was
            // made for, it is remade here, which also sets the mark that makes UpdateLuts compose
            // again.
            if (const int r = TonKurveAktualisieren(e, alg, Lut2Groesse))
                return r;
            w = w || kurveNeuKette;
        }
        if (e.mitLut3) {
            if (e.maximum != Lut3Groesse || !Lut3 || alg.PrmGeaendert(kLutBlock + 2)) {
                if (const int r = ErzeugeLut3(e, alg))
                    return r;
                w = true;
            }
            w = w || lut3NeuKette;
        }
        // BmLut takes no entries from the fourth table; this step brings Lut4 up to date, and a
        // rebuild of it makes the chain compose again too.
        if (e.mitLut4) {
            if (Lut4Veraltet(e, alg)) {
                if (const int r = ErzeugeLut4(e, alg))
                    return r;
                w = true;
            }
            w = w || lut4NeuKette;
            lut4NeuKette = false;
        }
        const int n = Lut2Groesse;
        if (e.strecken) {
            // A black level at the last index would divide by 0 below; one
            // past it sends every entry to the last one instead.
            const int punkt = e.schwarzwert == n ? n + 1 : e.schwarzwert;
            // The black level counts as a change only while stretching is on; turning stretching
            // on or off is caught by ketteStrecken below.
            if (punkt != BmStreckPunkt) {
                BmStreckPunkt = punkt;
                w = true;
            }
        }
        if (lut2Neu || w || !BmLut || e.mitKurve != ketteMitKurve || e.strecken != ketteStrecken ||
            e.mitLut3 != ketteMitLut3) {
            BmLut.reset();
            const std::size_t anzahl = std::size_t(n) + 1;
            Tabelle neu = EntwicklungPuffer<uint16_t>(anzahl);
            if (!neu)
                return 6;
            const uint16_t* lut2 = Lut2.get();
            const uint16_t* kurve = TonKurve.get();
            for (int i = 0; i <= n; ++i) {
                if (!e.mitKurve)
                    neu[i] = lut2[i];
                else if (kurveNach != 0)
                    neu[i] = At(kurve, n, lut2[i]);
                else
                    neu[i] = At(lut2, n, kurve[i]);
            }
            // The marks may go before the stretch, whose allocation can still fail: BmLut is empty
            // by then, and that alone forces a new composition on the next call.
            lut2Neu = false;
            if (e.mitKurve)
                kurveNeuKette = false;
            if (e.strecken) {
                // Stretching reads from shifted positions. With a black level between 0 and n, q
                // is mostly below i, so working in place would read entries already replaced.
                Tabelle alt = EntwicklungPuffer<uint16_t>(anzahl);
                if (!alt)
                    return 6;
                std::memcpy(alt.get(), neu.get(), anzahl * sizeof(uint16_t));
                // For n = 1000 and a black level of 200, s is 1.25: indices up to 200 read entry
                // 0, index 600 reads entry 500 and index 1000 reads entry 1000.
                const double s = double(n) / double(n - BmStreckPunkt);
                for (int i = 0; i <= n; ++i) {
                    const double p = (double(i) - BmStreckPunkt) * s + 0.5;
                    // The limits are tested on the double, before the cast, which would be
                    // undefined for a value outside the range of int.
                    const int q = p <= 0.0 ? 0 : p >= double(n) ? n : static_cast<int>(p);
                    neu[i] = alt[q];
                }
            }
            // Applied after the stretch, so the third table sees the stretched values and is last
            // here as in the output table.
            if (e.mitLut3) {
                for (int i = 0; i <= n; ++i)
                    neu[i] = At(Lut3.get(), Lut3Groesse, neu[i]);
                lut3NeuKette = false;
            }
            BmLut = std::move(neu);
        }
        // Notes which stages BmLut now contains. Early returns skip this, so the notes change only
        // after a successful call.
        ketteMitKurve = e.mitKurve;
        ketteStrecken = e.strecken;
        ketteMitLut3 = e.mitLut3;
        return 0;
    });
}

int ToneTables::Kopieren(int groesse, const uint16_t* tabelle, int room, int* anzahl, int* werte)
{
    if (!anzahl)
        return 2;
    if (groesse < 1 || !tabelle) {
        *anzahl = 0;
        return 0;
    }
    // groesse is the last index, so groesse + 1 entries need room. If they do not fit, the negated
    // last index tells the caller what to provide: groesse 255 gives -255 for room 255 and copies
    // 256 entries for room 256.
    if (groesse >= room) {
        *anzahl = -groesse;
        return 0;
    }
    if (!werte)
        return 2;
    for (int i = 0; i <= groesse; ++i)
        werte[i] = tabelle[i];
    *anzahl = groesse + 1;
    return 0;
}

int ToneTables::HoleAusgabeLut(const LutEinstellungen& e, BildAlgorithmenInterface1& alg, CTimeTable* log, int room,
                               int* anzahl, int* werte)
{
    if (const int r = UpdateLuts(e, alg, log))
        return r;
    return Kopieren(LutGroesse, AusgabeLut.get(), room, anzahl, werte);
}

int ToneTables::HoleAusgabeLuts(const LutEinstellungen& e, BildAlgorithmenInterface1& alg, CTimeTable* log,
                                int room, int* anzahl, int* lut, int* ausgabe, int* lut3, int* tonKurve)
{
    if (const int r = UpdateLuts(e, alg, log))
        return r;
    if (!anzahl)
        return 2;
    // Three of them have LutGroesse + 1 entries after the refresh; the third
    // table keeps its own size when the maximum is 0 and is read like the
    // output table reads it, its last entry standing for the indices beyond.
    int a = 0;
    // Each call gives 0 or 2, so the combined result is 2 as soon as one target is missing. The
    // order of the calls does not matter, since all three write the same a.
    int r = Kopieren(LutGroesse, Lut.get(), room, &a, lut) | Kopieren(LutGroesse, AusgabeLut.get(), room, &a, ausgabe) |
            Kopieren(LutGroesse, TonKurve.get(), room, &a, tonKurve);
    // a is positive only when the entries fitted into room, so lut3 is written under the same
    // limit as the other three.
    if (a > 0 && Lut3) {
        if (!lut3)
            r = 2;
        else
            for (int i = 0; i <= LutGroesse; ++i)
                lut3[i] = At(Lut3.get(), Lut3Groesse, i);
    }
    *anzahl = a;
    return r;
}

// Lends the pointers without refreshing anything: they are null before the first successful
// UpdateLuts and dangle once a later call remakes or drops the tables.
int ToneTables::HoleLutZeiger(uint16_t** ausgabe, uint16_t** invers, int* groesse)
{
    if (ausgabe)
        *ausgabe = AusgabeLut.get();
    if (invers)
        *invers = AusgabeLutInvers.get();
    if (groesse)
        *groesse = LutGroesse;
    return 0;
}

int ToneTables::HoleGamutLut(const LutEinstellungen& e, BildAlgorithmenInterface1& alg, CTimeTable* log, int room,
                             int* anzahl, int* werte)
{
    if (lut4NeuGamut)
        if (const int r = UpdateLutCG(e, alg, log))
            return r;
    return Kopieren(Lut4Groesse, Lut4.get(), room, anzahl, werte);
}

void ToneTables::TabellenVerwerfen()
{
    // Assigning a fresh object drops tables, sizes and marks at once. I1Lut was supplied through
    // SetzeI1Lut and cannot be rebuilt from settings, so it is carried across with its maximum.
    Tabelle weiss = std::move(I1Lut);
    const int weissMaximum = I1LutMaximum;
    *this = ToneTables{};
    I1Lut = std::move(weiss);
    I1LutMaximum = weissMaximum;
}

int ToneTables::SetzeI1Lut(int maximum, const uint16_t* werte)
{
    if (!werte)
        return 2;
    // The buffer has a fixed 256 entries and is reused, so memory can run out only while there is
    // none yet; werte must supply all 256.
    if (!I1Lut) {
        I1Lut = EntwicklungPuffer<uint16_t>(256);
        if (!I1Lut)
            return 6;
    }
    std::memcpy(I1Lut.get(), werte, 256 * sizeof(uint16_t));
    I1LutMaximum = maximum;
    return 0;
}

int ToneTables::HoleI1Lut(int* maximum, uint16_t* werte) const
{
    if (!I1Lut || !maximum || !werte)
        return 2;
    std::memcpy(werte, I1Lut.get(), 256 * sizeof(uint16_t));
    *maximum = I1LutMaximum;
    return 0;
}
