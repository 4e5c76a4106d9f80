/*
 * Runs tone mapping and LNC compensation on 16-bit planes, 8-bit planes and packed RGB images. The
 * region methods map an input to an output and cut the region into a work image first when the two
 * sizes differ. The whole-image tone mapping methods work in place: they save the image in work
 * buffers, then call the region method with that copy as input and the image as output. Tone
 * mapping answers 2 for lack of memory or a refused frame and 8 for unusable arguments. Work
 * buffers, log tables and the busy flag belong to the object, so runs on one object must not
 * overlap.
 */
#include "RalixInterpolationsInterface1.h"

#include "RauschfilterLM000.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The filter number that selects the mapper's local variant; any other number resolved by Standard
// runs the plain one.
constexpr int kLokal = 20003;

[[nodiscard]] bool Gueltig(const CI2Matrix* m)
{
    return m && m->data && m->rows > 0 && m->columns > 0;
}

[[nodiscard]] bool Gueltig(const CI1Matrix* m)
{
    return m && m->data && m->rows > 0 && m->columns > 0;
}

// Only three bytes a pixel: the mapping knows no alpha.
[[nodiscard]] bool Gueltig(const C3I1Matrix* m)
{
    return m && m->data && m->rows > 0 && m->columns > 0 && m->alphaZustand == 0;
}

// Dereferences both pointers, so callers must have passed them through Gueltig first.
template <class A, class B>
[[nodiscard]] bool GleicheGroesse(const A* a, const B* b)
{
    return a->rows == b->rows && a->columns == b->columns;
}

// The region lies inside an image of zeilen x spalten and has the output's
// size: the copy reads and writes nothing outside the buffers.
[[nodiscard]] bool BereichPasst(const CBereich_Offset* b, int zeilen, int spalten, int ausZeilen, int ausSpalten)
{
    // Bottom and right are inclusive: in an image of 100 rows the last permitted bottom is 99.
    if (!b || b->top < 0 || b->left < 0 || b->bottom >= zeilen || b->right >= spalten)
        return false;
    // The subtraction is done in long long because bottom may still be any negative int here. An
    // inverted region yields zero or less (top 5, bottom 3 gives -1) and so cannot equal the
    // output size, which callers have already checked to be positive.
    return static_cast<long long>(b->bottom) - b->top + 1 == ausZeilen &&
           static_cast<long long>(b->right) - b->left + 1 == ausSpalten;
}

// Difference for the log, taken before the region has been checked. Extreme corners are clamped
// instead of overflowing: 2147483647 minus -1 is logged as 2147483647.
[[nodiscard]] int Spanne(long long a, long long b)
{
    return int(std::clamp<long long>(a - b, -0x7fffffffLL, 0x7fffffffLL));
}

} // namespace

// Creates the mapper on first use and keeps it for later runs, but loads the settings afresh on
// each call, so changed parameter blocks take effect with the next run. The callers pass modus 0
// for an 8-bit plane, 1 for a 16-bit plane, 2 and 3 for the same two as mosaics, 5 for three
// 16-bit planes and 6 for packed RGB. Creation can throw std::bad_alloc, so the call belongs
// inside the frame's lambda.
CToneMapping& RalixInterpolationsInterface1::ToneMappingFormat(int spalten, int zeilen, int maxWert, int modus,
                                                                int phase)
{
    if (!toneMapping)
        toneMapping = std::make_unique<CToneMapping>();
    const PrmBlock& b = bloecke[BlockIndex(20001)];
    toneMapping->radius = b.i[0];
    toneMapping->colourExponent = b.d[0];
    toneMapping->keyFactor = b.d[1];
    toneMapping->SetImageFormat(spalten, zeilen, maxWert, modus, phase);
    toneMapping->threadCount = bloecke[BlockIndex(1999)].i[2];
    return *toneMapping;
}

// Common frame of the region methods: resets both log tables, logs start and end, holds the busy
// flag during the run and turns thrown int codes and std::bad_alloc into a status. The lambda
// validates its own arguments, which is why a null region is still accepted here and logged as
// zeros.
template <class Lauf>
int RalixInterpolationsInterface1::ToneMappingBereichRahmen(CBereich_Offset* bereich, Lauf&& lauf)
{
    // The logged extent is bottom minus top without the inclusive 1, so rows 10 to 19 appear as 9.
    const int h = bereich ? Spanne(bereich->bottom, bereich->top) : 0;
    const int w = bereich ? Spanne(bereich->right, bereich->left) : 0;
    const int top = bereich ? bereich->top : 0, left = bereich ? bereich->left : 0;
    static_cast<void>(laufTabelle->Reset());  // cannot fail
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    Schritt(0, "Start", h, w, top, left);
    beschaeftigt = true;
    int status = 0;
    try {
        status = lauf();
    } catch (int code) {
        status = code;
    } catch (const std::bad_alloc&) {
        status = 2;
    }
    // An exception skips the release inside the lambda, so memory is given back here once a run
    // has ended for lack of it. After a returned 2 the lambda may have released already, so the
    // release has to tolerate a second call.
    if (status == 2)
        FreigabeArbeitsbilder();
    Schritt(1, "Ende", h, w, top, left);
    beschaeftigt = false;
    return status;
}

// Common frame of the in-place methods. The lambda receives a callback that it must call once the
// image is saved in the work buffers and before it starts the region run; the flag set there
// decides how the run is closed below.
template <class Lauf>
int RalixInterpolationsInterface1::ToneMappingGanz(int nummer, int zeilen, int spalten, Lauf&& lauf)
{
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    Schritt(0, "Start", zeilen, spalten, 0, 0);
    beschaeftigt = true;
    int status = 0;
    bool kopiert = false;
    auto kopiertMelden = [&]() {
        Schritt(1, "CopyMatrix", zeilen, spalten, 0, 0);
        kopiert = true;
    };
    try {
        status = lauf(kopiertMelden);
    } catch (int code) {
        status = code;
    } catch (const std::bad_alloc&) {
        status = 2;
    }
    // Without a copy the region run was never entered, so the monitoring is closed here. A code
    // thrown by that is swallowed: the status already found stands, and the closing log entry and
    // the reset of the busy flag still happen.
    if (!kopiert) {
        try {
            static_cast<void>(ueberwachung.Abschluss());  // an abort is thrown, not answered
        } catch (int) {
        }
    }
    // The longest text is 13 characters of prefix plus 11 for a negative ten-digit number and the
    // terminator, 25 bytes in all.
    char text[32];
    std::snprintf(text, sizeof text, "RauschFilter %d", nummer);
    // After a copy the entries 0 and 1 are taken by start and copy, so the closing entry gets 2; a
    // run that failed earlier closes with 1.
    Schritt(kopiert ? 2 : 1, text, zeilen, spalten, 0, 0);
    beschaeftigt = false;
    return status;
}

// Maps one 16-bit plane. A negative phase means an ordinary plane; zero or more means a mosaic
// with that phase and also brings in the treatment of odd borders.
int RalixInterpolationsInterface1::ToneMappingEbeneBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein,
                                                           CI2Matrix* aus, int phase)
{
    const bool lokal = Standard(nummer, 10) == kLokal;
    return ToneMappingBereichRahmen(bereich, [&]() {
        if (!Gueltig(ein) || !Gueltig(aus))
            return 8;
        // The format follows the output, because whatever is mapped in the end, the input itself
        // or the cut-out region, has the output's size.
        CToneMapping& tm = ToneMappingFormat(aus->columns, aus->rows, GwMax(), phase < 0 ? 1 : 3, phase < 0 ? 0 : phase);
        // The mosaic mapping works on whole 2 x 2 cells; an odd last row or
        // column keeps its input samples.
        // The mapper refuses, writing nothing, a frame with more pixels than
        // it can hold work buffers for: that is memory the run cannot have.
        auto abbilden = [&](const CI2Matrix& quelle) {
            if ((lokal ? tm.ToneMapLocal(quelle.data, aus->data) : tm.ToneMap(quelle.data, aus->data)) != 0)
                return 2;
            if (phase >= 0)
                UngeradeRaenderDurchreichen(&quelle, aus);
            return 0;
        };
        // With equal sizes the input is mapped directly and the region serves only the log, so it
        // may be null on this path.
        if (GleicheGroesse(ein, aus))
            return abbilden(*ein);
        if (!BereichPasst(bereich, ein->rows, ein->columns, aus->rows, aus->columns))
            return 8;
        int status = ArbeitsebeneAllokierenBereich(bereich);
        if (status == 0) {
            static_cast<void>(bereich->BereichKopieren(*ein, arbeitsEbene[1]));  // the copy has no refusal
            status = abbilden(arbeitsEbene[1]);
        }
        // The cut-out is needed only as the mapper's source, so it is released whether allocation
        // and mapping succeeded or not.
        FreigabeArbeitsbilder();
        return status;
    });
}

// The 8-bit counterpart of ToneMappingEbeneBereich, with the same meaning of phase and the same
// two paths for equal and differing sizes.
int RalixInterpolationsInterface1::ToneMappingEbene8BitBereich(int nummer, CBereich_Offset* bereich, CI1Matrix* ein,
                                                               CI1Matrix* aus, int phase)
{
    const bool lokal = Standard(nummer, 10) == kLokal;
    return ToneMappingBereichRahmen(bereich, [&]() {
        if (!Gueltig(ein) || !Gueltig(aus))
            return 8;
        // The maximum is capped to what a byte can hold: 4095 becomes 255, while 127 stays 127.
        CToneMapping& tm = ToneMappingFormat(aus->columns, aus->rows, std::min(GwMax(), 255), phase < 0 ? 0 : 2,
                                             phase < 0 ? 0 : phase);
        // As for 16 bits: a frame too large for the mapper is refused with 2.
        auto abbilden = [&](const CI1Matrix& quelle) {
            if ((lokal ? tm.ToneMapLocal(quelle.data, aus->data) : tm.ToneMap(quelle.data, aus->data)) != 0)
                return 2;
            if (phase >= 0)
                UngeradeRaenderDurchreichen(&quelle, aus);
            return 0;
        };
        if (GleicheGroesse(ein, aus))
            return abbilden(*ein);
        if (!BereichPasst(bereich, ein->rows, ein->columns, aus->rows, aus->columns))
            return 8;
        int status = Arbeitsbild8AllokierenBereich(bereich);
        if (status == 0) {
            static_cast<void>(bereich->BereichKopieren8Bit(*ein, arbeitsbild8));  // the copy has no refusal
            status = abbilden(arbeitsbild8);
        }
        FreigabeArbeitsbilder();
        return status;
    });
}

// Packed RGB has no mosaic phase, so there is no border step after the mapping; the mapper's
// refusal is the only failure abbilden reports.
int RalixInterpolationsInterface1::ToneMappingRGB888Bereich(int nummer, CBereich_Offset* bereich, C3I1Matrix* ein,
                                                            C3I1Matrix* aus)
{
    const bool lokal = Standard(nummer, 10) == kLokal;
    return ToneMappingBereichRahmen(bereich, [&]() {
        if (!Gueltig(ein) || !Gueltig(aus))
            return 8;
        CToneMapping& tm = ToneMappingFormat(aus->columns, aus->rows, std::min(GwMax(), 255), 6, 0);
        // As for the planes: a frame too large for the mapper is refused with 2.
        auto abbilden = [&](const C3I1Matrix& quelle) {
            return (lokal ? tm.ToneMapLocal(quelle.data, aus->data) : tm.ToneMap(quelle.data, aus->data)) != 0 ? 2 : 0;
        };
        if (GleicheGroesse(ein, aus))
            return abbilden(*ein);
        if (!BereichPasst(bereich, ein->rows, ein->columns, aus->rows, aus->columns))
            return 8;
        int status = ArbeitsbildRGBAllokierenBereich(bereich);
        if (status == 0) {
            static_cast<void>(bereich->BereichKopierenRGB888(*ein, arbeitsbildRGB));  // the copy has no refusal
            status = abbilden(arbeitsbildRGB);
        }
        FreigabeArbeitsbilder();
        return status;
    });
}

// Maps three separate 16-bit planes in one call to the mapper, so that it sees all channels of a
// pixel together.
int RalixInterpolationsInterface1::ToneMappingRGBBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein0,
                                                         CI2Matrix* ein1, CI2Matrix* ein2, CI2Matrix* aus0,
                                                         CI2Matrix* aus1, CI2Matrix* aus2)
{
    const bool lokal = Standard(nummer, 10) == kLokal;
    return ToneMappingBereichRahmen(bereich, [&]() {
        CI2Matrix* ein[3] = {ein0, ein1, ein2};
        CI2Matrix* aus[3] = {aus0, aus1, aus2};
        // Inputs must match the first input and outputs the first output, but the two groups may
        // differ from each other, which is the region case. Index 0 comes first, so ein0 and aus0
        // are known to be valid before the others are compared with them.
        for (int k = 0; k < 3; ++k)
            if (!Gueltig(ein[k]) || !Gueltig(aus[k]) || !GleicheGroesse(ein[k], ein0) || !GleicheGroesse(aus[k], aus0))
                return 8;
        CToneMapping& tm = ToneMappingFormat(aus0->columns, aus0->rows, GwMax(), 5, 0);
        // As for one plane: a frame too large for the mapper is refused with 2.
        auto abbilden = [&](CI2Matrix* const* quelle) {
            const int rc = lokal ? tm.ToneMapPlanesLocal(quelle[0]->data, quelle[1]->data, quelle[2]->data,
                                                         aus0->data, aus1->data, aus2->data)
                                 : tm.ToneMapPlanes(quelle[0]->data, quelle[1]->data, quelle[2]->data, aus0->data,
                                                    aus1->data, aus2->data);
            return rc != 0 ? 2 : 0;
        };
        if (GleicheGroesse(ein0, aus0))
            return abbilden(ein);
        if (!BereichPasst(bereich, ein0->rows, ein0->columns, aus0->rows, aus0->columns))
            return 8;
        int status = ArbeitsebenenAllokierenBereich(bereich);
        if (status == 0) {
            CI2Matrix* kopie[3] = {&arbeitsEbene[0], &arbeitsEbene[1], &arbeitsEbene[2]};
            for (int k = 0; k < 3; ++k)
                static_cast<void>(bereich->BereichKopieren(*ein[k], *kopie[k]));  // the copy has no refusal
            status = abbilden(kopie);
        }
        FreigabeArbeitsbilder();
        return status;
    });
}

// Maps a 16-bit plane in place. The size is read before validation because the frame logs it even
// for a refused image; a null image is logged as 0 x 0.
int RalixInterpolationsInterface1::ToneMappingEbene(int nummer, CI2Matrix* bild, int phase)
{
    const int zeilen = bild ? bild->rows : 0, spalten = bild ? bild->columns : 0;
    return ToneMappingGanz(nummer, zeilen, spalten, [&](auto& kopiert) {
        // Thrown codes end in the frame's catch and come back as the status. The callback has not
        // run by then, so the frame also closes the monitoring.
        if (!Gueltig(bild))
            throw 8;
        if (ArbeitsebenenAllokieren(spalten, zeilen) != 0)
            throw 2;
        // The copy takes rows as packed without padding. Widening each factor before multiplying
        // keeps large images from overflowing int: 50000 x 50000 is 2500000000 samples.
        std::memcpy(arbeitsEbene[0].data, bild->data, std::size_t(zeilen) * std::size_t(spalten) * sizeof(uint16_t));
        // Must follow the copy and precede the region run, which from here on overwrites the
        // caller's image.
        kopiert();
        return ToneMappingEbeneBereich(nummer, &arbeitsBereich, &arbeitsEbene[0], bild, phase);
    });
}

// In-place mapping of three planes. All three are saved before the mapping starts, since the
// mapper reads every channel while the originals are being overwritten.
int RalixInterpolationsInterface1::ToneMappingRGB(int nummer, CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2)
{
    const int zeilen = e0 ? e0->rows : 0, spalten = e0 ? e0->columns : 0;
    return ToneMappingGanz(nummer, zeilen, spalten, [&](auto& kopiert) {
        CI2Matrix* e[3] = {e0, e1, e2};
        for (CI2Matrix* m : e)
            if (!Gueltig(m) || !GleicheGroesse(m, e0))
                throw 8;
        if (ArbeitsebenenAllokieren(spalten, zeilen) != 0)
            throw 2;
        for (int k = 0; k < 3; ++k)
            std::memcpy(arbeitsEbene[k].data, e[k]->data,
                        std::size_t(zeilen) * std::size_t(spalten) * sizeof(uint16_t));
        kopiert();
        return ToneMappingRGBBereich(nummer, &arbeitsBereich, &arbeitsEbene[0], &arbeitsEbene[1], &arbeitsEbene[2],
                                     e0, e1, e2);
    });
}

int RalixInterpolationsInterface1::ToneMappingEbene8Bit(int nummer, CI1Matrix* bild, int phase)
{
    const int zeilen = bild ? bild->rows : 0, spalten = bild ? bild->columns : 0;
    return ToneMappingGanz(nummer, zeilen, spalten, [&](auto& kopiert) {
        if (!Gueltig(bild))
            throw 8;
        if (Arbeitsbild8Allokieren(spalten, zeilen) != 0)
            throw 2;
        std::memcpy(arbeitsbild8.data, bild->data, std::size_t(zeilen) * std::size_t(spalten));
        kopiert();
        return ToneMappingEbene8BitBereich(nummer, &arbeitsBereich, &arbeitsbild8, bild, phase);
    });
}

int RalixInterpolationsInterface1::ToneMappingRGB888(int nummer, C3I1Matrix* bild)
{
    const int zeilen = bild ? bild->rows : 0, spalten = bild ? bild->columns : 0;
    return ToneMappingGanz(nummer, zeilen, spalten, [&](auto& kopiert) {
        if (!Gueltig(bild))
            throw 8;
        if (ArbeitsbildRGBAllokieren(spalten, zeilen) != 0)
            throw 2;
        // Three bytes a pixel, which holds because Gueltig has refused images with an alpha
        // channel.
        std::memcpy(arbeitsbildRGB.data, bild->data, std::size_t(zeilen) * std::size_t(spalten) * 3);
        kopiert();
        return ToneMappingRGB888Bereich(nummer, &arbeitsBereich, &arbeitsbildRGB, bild);
    });
}

namespace {

// Negative sizes would pass the compensator's checks as huge unsigned ones.
uint32_t Groesse(int n)
{
    return n > 0 ? uint32_t(n) : 0u;
}

} // namespace

// Hands the caller's samples straight to the compensator, with no work copy, and returns its
// status unchanged. A null image goes in as a null pointer with size 0 x 0. The number affects
// only the log text; the settings come from block 23001, whose d[0] scales the given noise value.
int RalixInterpolationsInterface1::LNCFilter16Bit(int nummer, CI2Matrix* bild, int* offset, int bits,
                                                  double rauschen)
{
    nummer = Standard(nummer, 17);
    const int zeilen = bild ? bild->rows : 0, spalten = bild ? bild->columns : 0;
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    Schritt(0, "Start", zeilen, spalten, 0, 0);
    beschaeftigt = true;
    const PrmBlock& lnc = bloecke[BlockIndex(23001)];
    // A thread setting of zero or less still gives one chunk.
    lnc16.chunkCount = std::max(bloecke[BlockIndex(1999)].i[2], 1);
    lnc16.executionMode = 2;
    // A depth of 0 or less reaches the compensator as 0, which it refuses.
    const int status = lnc16.Compensate(bild ? bild->data : nullptr, Groesse(spalten), Groesse(zeilen), offset,
                                        uint16_t(std::clamp(bits, 0, 16)), lnc.i[0], rauschen * lnc.d[0]);
    char text[32];
    std::snprintf(text, sizeof text, "LNCFilter %d", nummer);
    Schritt(1, text, zeilen, spalten, 0, 0);
    beschaeftigt = false;
    return status;
}

int RalixInterpolationsInterface1::LNCFilter8Bit(int nummer, CI1Matrix* bild, int* offset, int bits, double rauschen)
{
    nummer = Standard(nummer, 17);
    const int zeilen = bild ? bild->rows : 0, spalten = bild ? bild->columns : 0;
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    Schritt(0, "Start", zeilen, spalten, 0, 0);
    beschaeftigt = true;
    const PrmBlock& lnc = bloecke[BlockIndex(23001)];
    lnc8.chunkCount = std::max(bloecke[BlockIndex(1999)].i[2], 1);
    lnc8.executionMode = 2;
    // The depth is clamped before it is narrowed: -1 would otherwise arrive as 65535 and 65537 as
    // 1, where now they arrive as 0 and 16.
    const int status = lnc8.Compensate(bild ? bild->data : nullptr, Groesse(spalten), Groesse(zeilen), offset,
                                       uint16_t(std::clamp(bits, 0, 16)), lnc.i[0], rauschen * lnc.d[0]);
    char text[32];
    std::snprintf(text, sizeof text, "LNCFilter %d", nummer);
    Schritt(1, text, zeilen, spalten, 0, 0);
    beschaeftigt = false;
    return status;
}
