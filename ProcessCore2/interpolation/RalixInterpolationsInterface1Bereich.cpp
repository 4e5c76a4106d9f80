#include "RalixInterpolationsInterface1.h"

#include "BMFarbinterpolationD018.h"
#include "BandRunner.h"
#include "CI2Matrix.h"
#include "RandBereiche000.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <initializer_list>
#include <new>
#include <optional>
#include <vector>

namespace {

// Zeroes rows of 'puffer', or copies them to 'ziel': on a full frame these
// are plane-sized passes, so rows in bands on all cores.
template <class T>
void Zeilenweise(T* puffer, T* ziel, int zeilen, std::size_t breite, bool kopieren)
{
    if (const int code = BandRunner{zeilen, BandRunner::HeightFor(zeilen), 0}.Run([&](int a, int b) {
        for (int y = a; y < b; ++y) {
            T* z = puffer + std::size_t(y) * breite;
            if (kopieren)
                std::copy_n(z, breite, ziel + std::size_t(y) * breite);
            else
                std::fill_n(z, breite, T(0));
        }
        return 0;
    }))
        throw code;
}

// Runs 'lauf' into zeroed planes of the outputs' sizes and copies them over
// the outputs only when it succeeds: 0, the run's status, or 2 when the
// planes cannot be had.
template <class Lauf>
[[nodiscard]] int Genullt(CI2Matrix* const* aus, int anzahl, const Lauf& lauf)
{
    // Planes the run refuses anyway are handed over as they are.
    for (int k = 0; k < anzahl; ++k)
        if (!aus[k] || !aus[k]->data || aus[k]->rows <= 0 || aus[k]->columns <= 0)
            return lauf(aus);
    OwnedI2Matrix ebenen[3];
    CI2Matrix* e[3] = {};
    try {
        for (int k = 0; k < anzahl; ++k) {
            ebenen[k].Allokieren(aus[k]->rows, aus[k]->columns);
            e[k] = ebenen[k].get();
        }
    } catch (int) {
        return 2;
    } catch (const std::bad_alloc&) {
        return 2;
    }
    for (int k = 0; k < anzahl; ++k)
        Zeilenweise(e[k]->data, aus[k]->data, e[k]->rows, std::size_t(e[k]->columns), false);
    if (const int status = lauf(e); status != 0)
        return status;
    for (int k = 0; k < anzahl; ++k)
        Zeilenweise(e[k]->data, aus[k]->data, e[k]->rows, std::size_t(e[k]->columns), true);
    return 0;
}

// The same for an 8-bit RGB output, in the three bytes a pixel its runs
// write whatever the record's alpha state.
template <class Lauf>
[[nodiscard]] int GenulltRgb(C3I1Matrix* rgb, const Lauf& lauf)
{
    if (!rgb || !rgb->data || rgb->rows <= 0 || rgb->columns <= 0)
        return lauf(rgb);
    const std::size_t breite = std::size_t(rgb->columns) * 3;
    std::vector<uint8_t> puffer;
    try {
        puffer.resize(std::size_t(rgb->rows) * breite);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    C3I1Matrix v;
    v.rows = rgb->rows;
    v.columns = rgb->columns;
    v.farbFormat = rgb->farbFormat;
    v.alphaZustand = rgb->alphaZustand;
    v.data = puffer.data();
    Zeilenweise(puffer.data(), rgb->data, rgb->rows, breite, false);
    const int status = lauf(&v);
    // The view owns nothing.
    v.data = nullptr;
    if (status != 0)
        return status;
    Zeilenweise(puffer.data(), rgb->data, rgb->rows, breite, true);
    return 0;
}

// Borders of the border mode: type of the strip run, bit of the mode word,
// log label.
struct Rand {
    int typ;
    int bit;
    const char* label;
};
// Left and right first, so that the top and bottom strips win the corners.
constexpr Rand kRaender[] = {
    {0, 2, "Linker Rand"}, {1, 4, "Rechter Rand"}, {3, 8, "Oberer Rand"}, {2, 16, "Unterer Rand"}};
constexpr int kAlleRaender = 2 | 4 | 8 | 16;

// The green core is the same class for every number, and so is the margin
// it leaves: a strip sized by the number's own margin would leave a gap
// wherever that margin is the smaller.
[[nodiscard]] int GruenRand()
{
    static const int rand = BMFarbinterpolationD018().GesamtRand();
    return rand;
}

} // namespace

struct RalixInterpolationsInterface1::StreifenVorrat {
    std::unique_ptr<RandBereiche000> raender;
    CBereich_Offset ziel;
    OwnedI2Matrix ergebnis[3];
    CI2Matrix* aus[3] = {};
    int anzahl = 0;
    int groesse[2] = {};
};

int RalixInterpolationsInterface1::Streifen(const StreifenAuftrag& a, const StreifenLauf& lauf,
                                            StreifenVorrat* vorrat)
{
    RandBereiche000& raender = *a.raender;
    CBereich_Offset quelle;
    CBereich streifen;
    switch (a.typ) {
    case 1: raender.RechterRand(&quelle, &streifen); break;
    case 2: raender.UntererRand(&quelle, &streifen); break;
    case 3: raender.ObererRand(&quelle, &streifen); break;
    default: raender.LinkerRand(&quelle, &streifen); break;
    }
    // Outputs of another size than the border object derives keep their
    // own last row and column: the bands reach to the output's edge.
    CBereich kern;
    raender.Kernbereich(&kern);
    const int H = kern.top + kern.bottom + 1, W = kern.left + kern.right + 1;
    const int letzteZeile = a.letzteZeile >= 0 ? a.letzteZeile : H - 1;
    const int letzteSpalte = a.letzteSpalte >= 0 ? a.letzteSpalte : W - 1;
    if (a.typ == 0 || a.typ == 1 || a.typ == 2)
        streifen.bottom = letzteZeile;
    if (a.typ == 1 || a.typ == 2 || a.typ == 3)
        streifen.right = letzteSpalte;

    const long long h = static_cast<long long>(quelle.bottom) - quelle.top + 1;
    const long long w = static_cast<long long>(quelle.right) - quelle.left + 1;
    const long long oh = h * a.zeilenMal / a.zeilenDurch, ow = w * a.spaltenMal / a.spaltenDurch;
    if (h < 1 || w < 1 || h > 0x7fffffff || w > 0x7fffffff || oh > 0x7fffffff || ow > 0x7fffffff)
        return 8;
    // A strip result that cannot fill its whole target in the output (a
    // target beyond the output, or beyond the rows and columns the strip
    // computes) is refused before the run: a partial copy would hand the
    // caller work samples the class never wrote.
    CBereich_Offset ziel;
    // Cannot fail.
    static_cast<void>(ziel.InitMitOffset(streifen.left + a.ox, streifen.top + a.oy, streifen.right + a.ox, streifen.bottom + a.oy, 0));
    // An output too small to hold the strip's place leaves the border it
    // stands for unrepaired, and samples there unwritten.
    bool passt = streifen.top <= streifen.bottom && streifen.left <= streifen.right;
    for (int k = 0; k < a.anzahl; ++k)
        passt = passt && raender.RueckcopyGanz(&ziel, int(oh), int(ow), a.aus[k]->rows, a.aus[k]->columns);
    if (a.rgb)
        passt = passt && raender.RueckcopyGanz(&ziel, int(oh), int(ow), a.rgb->rows, a.rgb->columns);
    // A check of sizes alone, and the runs that must not write before a
    // refusal, also answer for the copy out of the image, which a run finds
    // failing only after the core (and logs in its place): a source whose
    // margin reaches a whole image beyond an edge cannot be reflected.
    if (a.kopiePruefen || rvNurPruefen)
        passt = passt && RandBereiche000::Spiegelbar(&quelle, a.kopieQuelle->rows, a.kopieQuelle->columns);
    if (!passt) {
        if (!rvNurPruefen)
            // A full log drops entries; never fails.
            static_cast<void>(schrittTabelle->AddEntry(2, "Randcopy - Fehler"));
        return 8;
    }
    if (a.nurPruefen)
        return 0;
    OwnedI2Matrix kopie, ergebnis[3];
    std::vector<uint8_t> rgbPuffer;
    C3I1Matrix rgbStreifen;
    try {
        kopie.Allokieren(int(h), int(w));
        // Zeroed like the RGB strip: a class may leave a sample of its
        // strip unwritten, and the copy-back must not carry the heap's
        // contents into the caller's output.
        for (int k = 0; k < a.anzahl; ++k) {
            ergebnis[k].Allokieren(int(oh), int(ow));
            std::fill_n(ergebnis[k].get()->data, std::size_t(oh) * std::size_t(ow), uint16_t(0));
        }
        if (a.rgb) {
            rgbPuffer.assign(std::size_t(oh) * std::size_t(ow) * 3, 0);
            rgbStreifen.rows = int(oh);
            rgbStreifen.columns = int(ow);
            rgbStreifen.data = rgbPuffer.data();
        }
    } catch (int) {
        return 2;
    } catch (const std::bad_alloc&) {
        return 2;
    }
    streifenGroesse[0] = int(h);
    streifenGroesse[1] = int(w);
    if (raender.Randcopy(&quelle, a.kopieQuelle, kopie.get()) != 0) {
        static_cast<void>(schrittTabelle->AddEntry(2, "Randcopy - Fehler"));  // a full log drops entries; never fails
        return 8;
    }
    CBereich_Offset ganz;
    static_cast<void>(ganz.InitMitOffset(0, 0, int(w) - 1, int(h) - 1, quelle.phase));  // cannot fail
    CI2Matrix* e[3] = {ergebnis[0].get(), ergebnis[1].get(), ergebnis[2].get()};
    if (const int status = lauf(&ganz, kopie.get(), e, a.rgb ? &rgbStreifen : nullptr); status != 0)
        return status;
    if (vorrat) {
        vorrat->ziel = ziel;
        vorrat->anzahl = a.anzahl;
        for (int k = 0; k < a.anzahl; ++k) {
            vorrat->aus[k] = a.aus[k];
            vorrat->ergebnis[k] = std::move(ergebnis[k]);
        }
        vorrat->groesse[0] = int(h);
        vorrat->groesse[1] = int(w);
        return 0;
    }
    bool beschnitten = false;
    for (int k = 0; k < a.anzahl; ++k)
        beschnitten |= raender.Rueckcopy(&ziel, e[k], a.aus[k]) != 0;
    if (a.rgb)
        beschnitten |= static_cast<RandBereiche001&>(raender).RueckcopyRGB888(&ziel, &rgbStreifen, a.rgb) != 0;
    if (beschnitten) {
        static_cast<void>(schrittTabelle->AddEntry(2, "Randcopy - Fehler"));  // a full log drops entries; never fails
        return 8;
    }
    return 0;
}

int RalixInterpolationsInterface1::StreifenZurueck(StreifenVorrat& v)
{
    streifenGroesse[0] = v.groesse[0];
    streifenGroesse[1] = v.groesse[1];
    bool beschnitten = false;
    for (int k = 0; k < v.anzahl; ++k)
        beschnitten |= v.raender->Rueckcopy(&v.ziel, v.ergebnis[k].get(), v.aus[k]) != 0;
    if (beschnitten) {
        static_cast<void>(schrittTabelle->AddEntry(2, "Randcopy - Fehler"));  // a full log drops entries; never fails
        return 8;
    }
    return 0;
}

int RalixInterpolationsInterface1::Randstreifen(int typ, int rand, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                                CI2Matrix* const* aus, int anzahl, const StreifenKern& kern,
                                                bool nurPruefen, StreifenVorrat* vorrat)
{
    if (!bereich || !mosaik || !mosaik->data)
        return 8;
    for (int k = 0; k < anzahl; ++k)
        if (!aus[k])
            return 8;
    // A held result keeps the border object for its copy into the outputs.
    std::unique_ptr<RandBereiche000> gehalten;
    std::optional<RandBereiche000> lokal;
    if (vorrat)
        gehalten = std::make_unique<RandBereiche000>(mosaik->rows, mosaik->columns, *bereich);
    else
        lokal.emplace(mosaik->rows, mosaik->columns, *bereich);
    RandBereiche000& raender = vorrat ? *gehalten : *lokal;
    raender.SetRandbreite(std::max(rand, 2));
    StreifenAuftrag auftrag;
    auftrag.typ = typ;
    auftrag.raender = &raender;
    auftrag.kopieQuelle = mosaik;
    auftrag.anzahl = anzahl;
    auftrag.aus = aus;
    auftrag.nurPruefen = nurPruefen;
    // Nor may the copy out of the mosaic fail once the core has written.
    auftrag.kopiePruefen = nurPruefen;
    // With the flag byte set the planes have the mosaic's size and take the
    // strips at the region's place, where the complete run puts the core.
    if (bereich->flag) {
        auftrag.oy = bereich->top;
        auftrag.ox = bereich->left;
    }
    const int status = Streifen(
        auftrag, [&](CBereich_Offset* b, CI2Matrix* m, CI2Matrix* const* e, C3I1Matrix*) { return kern(b, m, e); },
        vorrat);
    if (vorrat && status == 0)
        vorrat->raender = std::move(gehalten);
    return status;
}

int RalixInterpolationsInterface1::FarbinterpolationRandstreifen(int typ, int nummer, CBereich_Offset* bereich,
                                                                 CI2Matrix* mosaik, CI2Matrix* e0, CI2Matrix* e1,
                                                                 CI2Matrix* e2)
{
    return Werfend([&]() -> int {
        CI2Matrix* aus[3] = {e0, e1, e2};
        auto kern = [&](CBereich_Offset* b, CI2Matrix* m, CI2Matrix* const* e) {
            return FarbinterpolationKernbereich(nummer, b, m, e[0], e[1], e[2]);
        };
        return Randstreifen(typ, LaufRand(nummer), bereich, mosaik, aus, 3, kern);
    });
}

int RalixInterpolationsInterface1::GruenInterpolationRandstreifen(int typ, int nummer, CBereich_Offset* bereich,
                                                                  CI2Matrix* mosaik, CI2Matrix* gruen)
{
    return Werfend([&]() -> int {
        CI2Matrix* aus[1] = {gruen};
        auto kern = [&](CBereich_Offset* b, CI2Matrix* m, CI2Matrix* const* e) {
            return GruenInterpolationKernbereich(nummer, b, m, e[0]);
        };
        return Randstreifen(typ, GruenRand(), bereich, mosaik, aus, 1, kern);
    });
}

int RalixInterpolationsInterface1::GruenInterpolationKernbereich(int, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                                                 CI2Matrix* gruen)
{
    try {
        // Built with its own defaults for each call: no monitor, no facade
        // values.
        auto o = std::make_unique<BMFarbinterpolationD018>();
        return o->GruenInterpolation(bereich, mosaik, gruen);
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        return 2;
    }
}

int RalixInterpolationsInterface1::GruenInterpolationMitRand(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                                             CI2Matrix* gruen)
{
    return Werfend([&]() -> int {
        if (!bereich || !gruen)
            return 8;
        // Every border is computed: a strip that would be refused refuses the
        // run before the core writes a sample.
        CI2Matrix* aus[1] = {gruen};
        for (const Rand& r : kRaender)
            if (const int s = Randstreifen(r.typ, GruenRand(), bereich, mosaik, aus, 1, nullptr, true); s != 0)
                return s;
        // The strips read only the mosaic: they run before the core, into
        // buffers of their own, and go into the plane after it, so a strip
        // that finds no memory leaves the caller's plane as it was. A strip
        // refused otherwise is answered and logged as where it ran after the
        // core, with the size it left for its entry.
        auto kern = [&](CBereich_Offset* b, CI2Matrix* m, CI2Matrix* const* e) {
            return GruenInterpolationKernbereich(nummer, b, m, e[0]);
        };
        StreifenVorrat vorrat[4];
        int streifenStatus[4] = {}, groesse[4][2] = {};
        for (int k = 0; k < 4; ++k) {
            streifenStatus[k] =
                Randstreifen(kRaender[k].typ, GruenRand(), bereich, mosaik, aus, 1, kern, false, &vorrat[k]);
            if (streifenStatus[k] == 2)
                return 2;
            groesse[k][0] = streifenGroesse[0];
            groesse[k][1] = streifenGroesse[1];
        }
        if (const int status = GruenInterpolationKernbereich(nummer, bereich, mosaik, gruen); status != 0)
            return status;
        auto eintrag = [&](int id, const char* label, int a, int b) { FortschrittEintragen(nummer, id, label, a, b); };
        eintrag(1, "Kernbereich", bereich->bottom - bereich->top + 1, bereich->right - bereich->left + 1);
        if (CTimeTable* eigenes = AlgorithmusTimeTable(nummer))
            static_cast<void>(laufTabelle->AddTable(*eigenes));  // a full log drops entries; never fails
        int status = 0;
        int id = 2;
        for (int k = 0; k < 4; ++k) {
            const int s = streifenStatus[k] != 0 ? streifenStatus[k] : StreifenZurueck(vorrat[k]);
            if (status == 0)
                status = s;
            streifenGroesse[0] = groesse[k][0];
            streifenGroesse[1] = groesse[k][1];
            eintrag(id++, kRaender[k].label, streifenGroesse[0], streifenGroesse[1]);
        }
        return status;
    });
}

int RalixInterpolationsInterface1::GruenInterpolationBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                                             CI2Matrix* gruen)
{
    return Geschuetzt([&]() -> int {
        if (!bereich)
            return 8;
        laufAktiv = true;
        char text[96];
        std::snprintf(text, sizeof text, "Start : %d %d %d %d", bereich->bottom - bereich->top + 1,
                      bereich->right - bereich->left + 1, 0, 0);
        static_cast<void>(laufTabelle->Reset());  // cannot fail
        static_cast<void>(schrittTabelle->Reset());  // cannot fail
        static_cast<void>(schrittTabelle->AddEntry(0, text));  // a full log drops entries; never fails
        int status = 0;
        try {
            const int gesamt = AnzahlSchritteMitRand(nummer, bereich, mosaik);
            SetzeFortschritt(nummer, 0, 0, 0, gesamt);
            status = GruenInterpolationMitRand(nummer, bereich, mosaik, gruen);
            static_cast<void>(ueberwachung.Schritt(gesamt));  // an abort is thrown, not answered
        } catch (int code) {
            status = code;
        }
        laufAktiv = false;
        return status;
    });
}

namespace {

// A flag-set region's run into planes of the mosaic's size: the run goes into
// planes of the region's size with the flag clear, and its result is copied
// to the region's place. The families' core runs place a flagged region each
// their own way (at the planes' origin, or at the region's place over a
// working area of their own), and the zeroing and mirroring steps act on
// whole planes, which would reach past the region; this way every number
// places core and borders alike, and nothing outside the region is written.
template <class Lauf>
[[nodiscard]] int AmOrt(const CBereich_Offset& bereich, CI2Matrix* const aus[3], const Lauf& lauf)
{
    const long long h = static_cast<long long>(bereich.bottom) - bereich.top + 1;
    const long long w = static_cast<long long>(bereich.right) - bereich.left + 1;
    if (h < 1 || w < 1 || h > 0x7fffffff || w > 0x7fffffff || bereich.top < 0 || bereich.left < 0)
        return 8;
    for (int k = 0; k < 3; ++k)
        if (!aus[k]->data || bereich.bottom >= aus[k]->rows || bereich.right >= aus[k]->columns)
            return 8;
    OwnedI2Matrix teil[3];
    try {
        for (OwnedI2Matrix& t : teil)
            t.Allokieren(int(h), int(w));
    } catch (int) {
        return 2;
    } catch (const std::bad_alloc&) {
        return 2;
    }
    // Samples the run leaves unwritten keep the caller's values, as they
    // would in region-sized planes of the caller's.
    for (int k = 0; k < 3; ++k)
        static_cast<void>(bereich.BereichKopieren(*aus[k], *teil[k]));  // the copy has no refusal
    CBereich_Offset klar = bereich;
    klar.flag = 0;
    if (const int status = lauf(&klar, teil[0].get(), teil[1].get(), teil[2].get()); status != 0)
        return status;
    CBereich ganz;
    static_cast<void>(ganz.Init(0, 0, int(w) - 1, int(h) - 1));  // cannot fail
    const int ort[2] = {bereich.top, bereich.left};
    for (int k = 0; k < 3; ++k)
        ganz.BereichKopierenNach(*teil[k], ort, *aus[k]);
    return 0;
}

} // namespace

int RalixInterpolationsInterface1::FarbinterpolationMitRand(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                                            CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2)
{
    return Werfend([&]() -> int {
        if (!bereich || !e0 || !e1 || !e2)
            return 8;
        if (bereich->flag) {
            CI2Matrix* aus[3] = {e0, e1, e2};
            return AmOrt(*bereich, aus, [&](CBereich_Offset* b, CI2Matrix* t0, CI2Matrix* t1, CI2Matrix* t2) {
                return FarbinterpolationMitRand(nummer, b, mosaik, t0, t1, t2);
            });
        }
        const int auswahl = (randModus == 1 ? kAlleRaender : (randModus & kAlleRaender)) & ~bandRaender;
        // A strip that would be refused refuses the run before the core writes
        // a sample: the caller's planes stay as they were.
        if (randModus != 0 && LaufRand(nummer) >= 1) {
            CI2Matrix* aus[3] = {e0, e1, e2};
            for (const Rand& r : kRaender)
                if (auswahl & r.bit)
                    if (const int s =
                            Randstreifen(r.typ, LaufRand(nummer), bereich, mosaik, aus, 3, nullptr, true);
                        s != 0)
                        return s;
        }
        const int H = bereich->bottom - bereich->top + 1;
        const int W = bereich->right - bereich->left + 1;
        const int m = LaufRand(nummer);
        // The inner area in the planes' coordinates.
        CBereich innen;
        innen.top = std::max(m, 2);
        innen.left = innen.top;
        innen.bottom = H - innen.top - 1;
        innen.right = W - innen.left - 1;
        // A band's inner borders are neither computed nor mirrored.
        const int spiegeln = randModus != 0 && m >= 1 ? ~auswahl & ~bandRaender & kAlleRaender : 0;
        // The mirror writes nothing on planes whose centre the inner area
        // misses: the borders would come back as the caller's planes held them.
        if (spiegeln != 0)
            for (const CI2Matrix* e : {e0, e1, e2})
                if (!innen.EnthaeltBildmitte(e->rows, e->columns))
                    return 8;
        // The strips run before the core, into buffers of their own, and go
        // into the planes after it: a strip that finds no memory (for its
        // buffers or in its class) then leaves the caller's planes as they
        // were. A strip its class refuses is answered after the core and
        // the strips before it, as where it ran last.
        StreifenVorrat vorrat[4];
        int gerechnet = 0, streifenStatus = 0;
        if (randModus != 0 && m >= 1) {
            CI2Matrix* aus[3] = {e0, e1, e2};
            auto streifenKern = [&](CBereich_Offset* b, CI2Matrix* mm, CI2Matrix* const* e) {
                return FarbinterpolationKernbereich(nummer, b, mm, e[0], e[1], e[2]);
            };
            for (const Rand& r : kRaender) {
                if (!(auswahl & r.bit))
                    continue;
                streifenStatus = Randstreifen(r.typ, m, bereich, mosaik, aus, 3, streifenKern, false,
                                              &vorrat[gerechnet]);
                if (streifenStatus != 0)
                    break;
                ++gerechnet;
            }
            if (streifenStatus == 2)
                return 2;
        }
        // As in the RivaVerez runs: where no strip follows, the core runs into
        // zeroed planes, so that what it leaves out does not come back as the
        // caller's samples, nor through the mirror.
        const bool genullt = randModus != 1 && m >= 1 && auswahl != kAlleRaender && bandRaender == 0;
        if (const int status = genullt ? KernbereichGenullt(nummer, bereich, mosaik, e0, e1, e2)
                                       : FarbinterpolationKernbereich(nummer, bereich, mosaik, e0, e1, e2);
            status != 0)
            return status;
        auto eintrag = [&](int id, const char* label, int a, int b) { FortschrittEintragen(nummer, id, label, a, b); };
        auto kern = [&] {
            eintrag(1, "Kernbereich", H, W);
            if (CTimeTable* eigenes = AlgorithmusTimeTable(nummer))
                static_cast<void>(laufTabelle->AddTable(*eigenes));  // a full log drops entries; never fails
        };
        if (m < 1) {
            kern();
            return 0;
        }
        if (randModus == 0) {
            innen.AussenbereichNullen(*e0, *e1, *e2);
            kern();
            return 0;
        }
        kern();
        int id = 2;
        int k = 0;
        for (const Rand& r : kRaender) {
            if (!(auswahl & r.bit))
                continue;
            if (k == gerechnet)
                return streifenStatus;
            if (const int status = StreifenZurueck(vorrat[k++]); status != 0)
                return status;
            eintrag(id++, r.label, streifenGroesse[0], streifenGroesse[1]);
        }
        if (spiegeln != 0) {
            for (CI2Matrix* e : {e0, e1, e2})
                innen.RandSpiegeln(*e, spiegeln);
            eintrag(id, "Randspiegelung", streifenGroesse[0], streifenGroesse[1]);
        }
        return 0;
    });
}

void RalixInterpolationsInterface1::BandRaenderAuslassen(bool oben, bool unten)
{
    bandRaender = (oben ? 8 : 0) | (unten ? 16 : 0);
}

int RalixInterpolationsInterface1::FarbinterpolationBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                                            CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2)
{
    return Geschuetzt([&]() -> int {
        if (!bereich)
            return 8;
        laufAktiv = true;
        const int H = bereich->bottom - bereich->top + 1;
        const int W = bereich->right - bereich->left + 1;
        char text[96];
        std::snprintf(text, sizeof text, "Start : %d %d %d %d", H, W, 0, 0);
        static_cast<void>(laufTabelle->Reset());  // cannot fail
        static_cast<void>(schrittTabelle->Reset());  // cannot fail
        static_cast<void>(schrittTabelle->AddEntry(0, text));  // a full log drops entries; never fails
        nummer = Standard(nummer, 0);

        int status = 0;
        try {
            int gesamt = AnzahlSchritteMitRand(nummer, bereich, mosaik);
            const PrmBlock& b2000 = bloecke[BlockIndex(2000)];
            if (b2000.i[0] != 0 && nummer != 2018 && nummer < 2105) {
                const int filterNummer = b2000.i[1] != 0 ? 4008 : 4007;
                if (const int s = SetzeArbeitsbilder(bereich, e0); s != 0)
                    throw s;
                gesamt += AnzahlSchritte(filterNummer, &arbeitsBereich, &arbeitsEbene[0]);
                SetzeFortschritt(nummer, 0, 0, 0, gesamt);
                if (const int s = FarbinterpolationMitRand(nummer, bereich, mosaik, &arbeitsEbene[0], &arbeitsEbene[1],
                                                           &arbeitsEbene[2]);
                    s != 0)
                    throw s;
                // The filter continues the count where the demosaicing stopped.
                int rest = 0, start = 0, position = 0;
                HoleFortschritt(nummer, &rest, &start, &position);
                SetzeFortschritt(filterNummer, rest, start, position, gesamt);
                status = SiebmoireFiltern(filterNummer, &arbeitsBereich, &arbeitsEbene[0], &arbeitsEbene[1],
                                          &arbeitsEbene[2], e0, e1, e2);
                if (status != 0)
                    throw status;
                HoleFortschritt(filterNummer, &rest, &start, &position);
                std::snprintf(text, sizeof text, "Siebmoire : %d %d %d %d", arbeitsEbene[0].rows,
                              arbeitsEbene[0].columns, rest, position);
                static_cast<void>(schrittTabelle->AddEntry(6, text));  // a full log drops entries; never fails
                std::snprintf(text, sizeof text, "SendCounter : %d %d %d %d", 1, 1, position, gesamt);
                static_cast<void>(schrittTabelle->AddEntry(7, text));  // a full log drops entries; never fails
                static_cast<void>(ueberwachung.Abschluss());  // an abort is thrown, not answered
                FreigabeArbeitsebenen();
            } else {
                SetzeFortschritt(nummer, 0, 0, 0, gesamt);
                status = FarbinterpolationMitRand(nummer, bereich, mosaik, e0, e1, e2);
                static_cast<void>(ueberwachung.Abschluss());  // an abort is thrown, not answered
            }
        } catch (int code) {
            FreigabeArbeitsebenen();
            status = code;
        }
        bloecke[BlockIndex(2000)].geaendert = false;
        laufAktiv = false;
        return status;
    });
}

// ---------------------------------------------------------------- RivaVerez kinds with borders

namespace {

// Per kind: output rows and columns of a strip of h x w input samples are
// h * zm / zd and w * sm / sd, with the geometry's steps and factors.
struct StreifenMass {
    int zm, zd, sm, sd;
};

} // namespace

const uint16_t* RalixInterpolationsInterface1::Tabelle8() const
{
    return reinterpret_cast<const uint16_t*>(static_cast<uintptr_t>(entwicklungsZeiger[3]));
}

std::unique_ptr<RandBereiche000> RalixInterpolationsInterface1::RivaVerezRaender(int art, const CI2Matrix& bild,
                                                                                 const CBereich_Offset& bereich)
{
    const int rs = rvGeometrie[1], cs = rvGeometrie[2], rf = rvGeometrie[3], cf = rvGeometrie[4];
    switch (art) {
    case kArtE:
    case kArtA:
        return std::make_unique<RandBereiche001>(bild.rows, bild.columns, bereich, rs, cs);
    case kArtD:
        return std::make_unique<RandBereiche003>(bild.rows, bild.columns, bereich, rs, cs, rf, cf);
    default:
        return std::make_unique<RandBereiche002>(bild.rows, bild.columns, bereich, rs, cs, rf, cf);
    }
}

int RalixInterpolationsInterface1::RivaVerezStreifen(int art, int seite, int nummer, CBereich_Offset* bereich,
                                                     CI2Matrix* bild, CI2Matrix* const* aus, C3I1Matrix* rgb,
                                                     bool nurPruefen)
{
    const bool mitRgb = art == kArtE || art == kArtF;
    const int anzahl = mitRgb ? 0 : art == kArtBayer ? 1 : 3;
    // A check of sizes alone (RivaVerezPruefen) has images without samples
    // and no table yet.
    const bool groessen = rvNurPruefen;
    if (!bereich || !bild || (!groessen && !bild->data) || (mitRgb && (!rgb || (!groessen && !rgb->data))))
        return 8;
    for (int k = 0; k < anzahl; ++k)
        if (!aus[k] || (!groessen && !aus[k]->data))
            return 8;
    if (mitRgb && !groessen && !Tabelle8())
        return 7;
    std::unique_ptr<RandBereiche000> raender = RivaVerezRaender(art, *bild, *bereich);
    if (art == kArtD)
        static_cast<RandBereiche003&>(*raender).SetRandbreiten(2, 4);
    else
        raender->SetRandbreite(std::max(LaufRand(nummer), 2));

    const int rs = rvGeometrie[1], cs = rvGeometrie[2], rf = rvGeometrie[3], cf = rvGeometrie[4];
    StreifenMass mass{1, 1, 1, cs};
    if (art == kArtD)
        mass = {rf, rs, cf, cs};
    else if (art != kArtE && art != kArtA)
        mass = {rf, 1, 1, cs};
    StreifenAuftrag auftrag;
    auftrag.typ = seite;
    auftrag.raender = raender.get();
    auftrag.kopieQuelle = bild;
    auftrag.zeilenMal = mass.zm;
    auftrag.zeilenDurch = mass.zd;
    auftrag.spaltenMal = mass.sm;
    auftrag.spaltenDurch = mass.sd;
    auftrag.anzahl = anzahl;
    auftrag.aus = aus;
    auftrag.rgb = mitRgb ? rgb : nullptr;
    auftrag.nurPruefen = nurPruefen;
    // The check before the core also answers for the copy out of the image,
    // which the run would find failing only after the core has written.
    auftrag.kopiePruefen = nurPruefen;
    // The kinds with factors reach to the edge of an output of another size.
    if (art != kArtE && art != kArtA) {
        auftrag.letzteZeile = (mitRgb ? rgb->rows : aus[0]->rows) - 1;
        auftrag.letzteSpalte = (mitRgb ? rgb->columns : aus[0]->columns) - 1;
    }
    return Streifen(auftrag, [&](CBereich_Offset* b, CI2Matrix* m, CI2Matrix* const* e, C3I1Matrix* r) {
        return RivaVerezLauf(art, nummer, b, m, e, r);
    });
}

int RalixInterpolationsInterface1::RivaVerezStreifenPruefen(int art, int nummer, CBereich_Offset* bereich,
                                                            CI2Matrix* bild, CI2Matrix* const* aus, C3I1Matrix* rgb)
{
    const int modus = RivaVerezRandModus();
    int geplant = 0;
    if (art == kArtBayer)
        geplant = modus != 0 ? kAlleRaender : 0;
    else if (modus != 0 && !(modus == 64 && (art == kArtF || art == kArtB)) &&
             (art == kArtD || LaufRand(nummer) > 0))
        geplant = modus == 1 ? kAlleRaender : (modus & kAlleRaender);
    for (const Rand& r : kRaender)
        if (geplant & r.bit)
            if (const int s = RivaVerezStreifen(art, r.typ, nummer, bereich, bild, aus, rgb, true); s != 0)
                return s;
    // The mirror of the borders no strip computes refuses an output whose
    // centre the core area misses; a check of sizes alone answers so too.
    const bool mitRgb = art == kArtE || art == kArtF;
    const int anzahl = mitRgb ? 0 : art == kArtBayer ? 1 : 3;
    const bool mitRand = art == kArtD || LaufRand(nummer) > 0;
    const bool nurKern = modus == 64 && (art == kArtF || art == kArtB);
    const int auswahl = modus == 1 ? kAlleRaender : (modus & kAlleRaender);
    if (art == kArtBayer || !mitRand || modus == 0 || nurKern || auswahl == kAlleRaender || !bereich || !bild ||
        (mitRgb && !rgb))
        return 0;
    std::unique_ptr<RandBereiche000> raender = RivaVerezRaender(art, *bild, *bereich);
    if (art == kArtD)
        static_cast<RandBereiche003&>(*raender).SetRandbreiten(2, 4);
    else
        raender->SetRandbreite(std::max(LaufRand(nummer), 2));
    CBereich kern;
    raender->Kernbereich(&kern);
    bool passt = !mitRgb || kern.EnthaeltBildmitte(rgb->rows, rgb->columns);
    for (int k = 0; k < anzahl; ++k)
        passt = passt && aus[k] && kern.EnthaeltBildmitte(aus[k]->rows, aus[k]->columns);
    return passt ? 0 : 8;
}

int RalixInterpolationsInterface1::RivaVerezPruefen(const std::function<int()>& laeufe)
{
    rvNurPruefen = true;
    int status;
    try {
        status = laeufe();
    } catch (...) {
        rvNurPruefen = false;
        throw;
    }
    rvNurPruefen = false;
    return status;
}

int RalixInterpolationsInterface1::KernbereichGenullt(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                                      CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2)
{
    CI2Matrix* aus[3] = {e0, e1, e2};
    return Genullt(aus, 3, [&](CI2Matrix* const* e) {
        return FarbinterpolationKernbereich(nummer, bereich, mosaik, e[0], e[1], e[2]);
    });
}

int RalixInterpolationsInterface1::RivaVerezLaufGenullt(int art, int nummer, CBereich_Offset* bereich,
                                                        CI2Matrix* bild, CI2Matrix* const* aus, C3I1Matrix* rgb,
                                                        int anzahl)
{
    if (art == kArtE || art == kArtF)
        return GenulltRgb(rgb, [&](C3I1Matrix* r) { return RivaVerezLauf(art, nummer, bereich, bild, aus, r); });
    return Genullt(aus, anzahl, [&](CI2Matrix* const* e) {
        return RivaVerezLauf(art, nummer, bereich, bild, e, nullptr);
    });
}

int RalixInterpolationsInterface1::RivaVerezMitRand(int art, int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                                    CI2Matrix* const* aus, C3I1Matrix* rgb)
{
    const bool mitRgb = art == kArtE || art == kArtF;
    const int anzahl = mitRgb ? 0 : art == kArtBayer ? 1 : 3;
    if (!bereich || !bild || !bild->data || (mitRgb && (!rgb || !rgb->data)))
        return 8;
    for (int k = 0; k < anzahl; ++k)
        if (!aus[k] || !aus[k]->data)
            return 8;
    std::unique_ptr<RandBereiche000> raender = RivaVerezRaender(art, *bild, *bereich);
    CBereich_Offset arbeit = raender->bereich;
    const int modus = RivaVerezRandModus();
    if (const int s = RivaVerezStreifenPruefen(art, nummer, bereich, bild, aus, rgb); s != 0)
        return s;
    bool mitRand = true;
    if (art == kArtD) {
        static_cast<RandBereiche003&>(*raender).SetRandbreiten(2, 4);
    } else {
        const int m = LaufRand(nummer);
        mitRand = m > 0;
        if (mitRand)
            raender->SetRandbreite(std::max(m, 2));
    }
    CBereich kern;
    raender->Kernbereich(&kern);
    const int auswahl = modus == 1 ? kAlleRaender : (modus & kAlleRaender);
    const bool nurKern = modus == 64 && (art == kArtF || art == kArtB);
    const bool spiegeln = art != kArtBayer && mitRand && modus != 0 && !nurKern && auswahl != kAlleRaender;
    // The mirror writes nothing on an output whose centre the core area
    // misses: the borders would come back as the caller's planes held them.
    if (spiegeln) {
        bool passt = !mitRgb || kern.EnthaeltBildmitte(rgb->rows, rgb->columns);
        for (int k = 0; k < anzahl; ++k)
            passt = passt && kern.EnthaeltBildmitte(aus[k]->rows, aus[k]->columns);
        if (!passt)
            return 8;
    }
    // Where no strip follows to cover what the class leaves out (the last
    // partial block of a plane smaller than the geometry, a band the class
    // cannot reach), those samples would come back as the caller's planes
    // held them, and a mirror would spread them. So would the last row pair
    // the class leaves to the strips, when an output smaller than the
    // geometry pulls it up into the core area. The class then runs into
    // zeroed outputs, which replace the caller's only when it succeeds.
    const bool alleStreifen = art == kArtBayer ? modus != 0 : !nurKern && auswahl == kAlleRaender;
    const int H = kern.top + kern.bottom + 1, W = kern.left + kern.right + 1;
    bool kleiner = mitRgb && (rgb->rows < H || rgb->columns < W);
    for (int k = 0; k < anzahl; ++k)
        kleiner = kleiner || aus[k]->rows < H || aus[k]->columns < W;
    const bool genullt = (!alleStreifen || kleiner) && (mitRand || art == kArtBayer);
    // A run that writes nothing leaves nothing to repair.
    if (const int status = genullt ? RivaVerezLaufGenullt(art, nummer, &arbeit, bild, aus, rgb, anzahl)
                                   : RivaVerezLauf(art, nummer, &arbeit, bild, aus, rgb);
        status != 0)
        return status;

    int status = 0;
    int id = 2;
    auto streifen = [&](const Rand& r) {
        const int s = RivaVerezStreifen(art, r.typ, nummer, bereich, bild, aus, rgb);
        // An earlier failure is not hidden by a later strip that succeeds.
        if (status == 0)
            status = s;
        static_cast<void>(schrittTabelle->AddEntry(id++, r.label));  // a full log drops entries; never fails
    };
    if (art == kArtBayer) {
        static_cast<void>(schrittTabelle->AddEntry(1, "Kernbereich"));  // a full log drops entries; never fails
        if (modus != 0)
            for (const Rand& r : kRaender)
                streifen(r);
        return status;
    }

    if (!mitRand) {
        static_cast<void>(schrittTabelle->AddEntry(1, "Kernbereich"));  // a full log drops entries; never fails
        if (CTimeTable* eigenes = AlgorithmusTimeTable(nummer))
            static_cast<void>(laufTabelle->AddTable(*eigenes));  // a full log drops entries; never fails
        return 0;
    }
    if (modus == 0) {
        if (mitRgb)
            kern.AussenbereichNullenRGB888(*rgb);
        else
            kern.AussenbereichNullen(*aus[0], *aus[1], *aus[2]);
        static_cast<void>(schrittTabelle->AddEntry(1, "Kernbereich"));  // a full log drops entries; never fails
        return 0;
    }
    static_cast<void>(schrittTabelle->AddEntry(1, "Kernbereich"));  // a full log drops entries; never fails
    if (nurKern)
        return 0;
    for (const Rand& r : kRaender)
        if (auswahl & r.bit)
            streifen(r);
    if (spiegeln) {
        const int seiten = ~modus & kAlleRaender;
        if (mitRgb)
            kern.RandSpiegelnRGB888(*rgb, seiten);
        else
            for (int k = 0; k < 3; ++k)
                kern.RandSpiegeln(*aus[k], seiten);
        static_cast<void>(schrittTabelle->AddEntry(id, "Randspiegelung"));  // a full log drops entries; never fails
    }
    return status;
}

int RalixInterpolationsInterface1::RivaVerezSetzenUndLaufen(int art, const int* geometrie, int nummer,
                                                            CBereich_Offset* bereich, CI2Matrix* bild,
                                                            CI2Matrix* const* aus, C3I1Matrix* rgb)
{
    const int K = geometrie[0];
    int vorherGeometrie[5];
    std::copy(rvGeometrie, rvGeometrie + 5, vorherGeometrie);
    rvGeometrie[0] = K;
    rvGeometrie[1] = geometrie[1];
    rvGeometrie[2] = geometrie[2];
    // Kinds without factors keep the ones they find.
    if (geometrie[3] > 0) {
        rvGeometrie[3] = geometrie[3];
        rvGeometrie[4] = geometrie[4];
    }
    // A check answers what the run's own strip test would, from the sizes
    // alone, and leaves the facade as it found it.
    if (rvNurPruefen) {
        const int status = RivaVerezStreifenPruefen(art, nummer, bereich, bild, aus, rgb);
        std::copy(vorherGeometrie, vorherGeometrie + 5, rvGeometrie);
        return status;
    }
    switch (art) {
    case kArtE:
        hfE001.spaltenPeriode = K;
        break;
    case kArtA:
        for (HFFarbinterpolationA000* o : std::initializer_list<HFFarbinterpolationA000*>{&hfA001, &hfA002, &hfA003})
            o->K = K;
        break;
    case kArtF:
        for (HFFarbinterpolationE000* o :
             std::initializer_list<HFFarbinterpolationE000*>{&hfF001, &hfF002, &hfF003, &hfF004, &hfF005})
            o->spaltenPeriode = K;
        break;
    case kArtD:
        hfD002.K = K;
        hfD002.spaltenPeriode = K;
        break;
    default:
        // The Bayer kind runs on the B objects and sets their grid too.
        for (HFFarbinterpolationA000* o : std::initializer_list<HFFarbinterpolationA000*>{
                 &hfB001, &hfB002, &hfB004, &hfB006, &hfB007, &hfB008, &hfB009, &hfB010, &hfB011, &hfB012})
            o->K = K;
        break;
    }
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    static_cast<void>(schrittTabelle->AddEntry(0, "Start"));  // a full log drops entries; never fails
    // A strip or band can refuse after the core or an earlier strip has
    // written; a refused call hands the caller's planes, or the three bytes
    // a pixel of its RGB image, back as they were.
    const bool mitRgb = art == kArtE || art == kArtF;
    const int anzahl = mitRgb ? 0 : art == kArtBayer ? 1 : 3;
    std::vector<uint16_t> vorher[3];
    std::vector<uint8_t> vorherRgb;
    try {
        for (int k = 0; k < anzahl; ++k)
            if (aus[k] && aus[k]->data && aus[k]->rows > 0 && aus[k]->columns > 0)
                vorher[k].assign(aus[k]->data, aus[k]->data + size_t(aus[k]->rows) * size_t(aus[k]->columns));
        if (mitRgb && rgb && rgb->data && rgb->rows > 0 && rgb->columns > 0)
            vorherRgb.assign(rgb->data, rgb->data + size_t(rgb->rows) * size_t(rgb->columns) * 3);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    const int status = Geschuetzt([&] { return RivaVerezMitRand(art, nummer, bereich, bild, aus, rgb); });
    if (status != 0) {
        for (int k = 0; k < anzahl; ++k)
            if (!vorher[k].empty())
                std::copy(vorher[k].begin(), vorher[k].end(), aus[k]->data);
        if (!vorherRgb.empty())
            std::copy(vorherRgb.begin(), vorherRgb.end(), rgb->data);
    }
    return status;
}

namespace {

// Geometry of the set-and-run operations: K, row step, column step, row
// factor, column factor (0: the factors stay as they are).
constexpr int kA12[] = {12, 1, 6, 0, 0};
constexpr int kA16[] = {16, 1, 8, 0, 0};
constexpr int kE4[] = {4, 1, 2, 0, 0};
constexpr int kA4[] = {4, 1, 2, 0, 0};
constexpr int kA8[] = {8, 1, 4, 0, 0};
constexpr int kA10[] = {10, 1, 5, 0, 0};
constexpr int kB12[] = {12, 1, 3, 2, 1};
constexpr int kB16[] = {16, 1, 4, 2, 1};
constexpr int kF4[] = {4, 1, 1, 2, 1};
constexpr int kB4[] = {4, 1, 1, 2, 1};
constexpr int kB8[] = {8, 1, 2, 2, 1};
constexpr int kD10[] = {10, 2, 10, 4, 4};
constexpr int kBayer8[] = {8, 1, 2, 2, 1};

} // namespace

#define RV_DREI(Name, Art, Geometrie)                                                                                \
    int RalixInterpolationsInterface1::Name(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,   \
                                            CI2Matrix* g, CI2Matrix* b)                                            \
    {                                                                                                              \
        return Geschuetzt([&] {                                                                                    \
            CI2Matrix* aus[3] = {r, g, b};                                                                         \
            return RivaVerezSetzenUndLaufen(Art, Geometrie, nummer, bereich, bild, aus, nullptr);                  \
        });                                                                                                        \
    }
#define RV_RGB(Name, Art, Geometrie)                                                                                 \
    int RalixInterpolationsInterface1::Name(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, C3I1Matrix* rgb) \
    {                                                                                                              \
        return Geschuetzt([&] {                                                                                    \
            CI2Matrix* aus[3] = {};                                                                                \
            return RivaVerezSetzenUndLaufen(Art, Geometrie, nummer, bereich, bild, aus, rgb);                      \
        });                                                                                                        \
    }

RV_DREI(HFInterpolationA12, kArtA, kA12)
RV_DREI(HFInterpolationA16, kArtA, kA16)
RV_RGB(HFInterpolationE4, kArtE, kE4)
RV_DREI(HFInterpolationA4, kArtA, kA4)
RV_DREI(HFInterpolationA8, kArtA, kA8)
RV_DREI(HFInterpolationA10, kArtA, kA10)
RV_DREI(HFInterpolationB12, kArtB, kB12)
RV_DREI(HFInterpolationB16, kArtB, kB16)
RV_RGB(HFInterpolationF4, kArtF, kF4)
RV_DREI(HFInterpolationB4, kArtB, kB4)
RV_DREI(HFInterpolationB8, kArtB, kB8)
RV_DREI(HFInterpolationD10, kArtD, kD10)

int RalixInterpolationsInterface1::HFBayer8(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus)
{
    return Geschuetzt([&]() -> int {
        CI2Matrix* e[3] = {aus, nullptr, nullptr};
        return RivaVerezSetzenUndLaufen(kArtBayer, kBayer8, nummer, bereich, bild, e, nullptr);
    });
}

// Region runs: the class reports nothing back, but a band that failed
// (2 when its memory ran out) is handed on as the classes throw it.
namespace {
void AusRegionslauf(int status)
{
    if (status != 0 && status != 8)
        throw status;
}
} // namespace


int RalixInterpolationsInterface1::HFBereichA(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                              CI2Matrix* g, CI2Matrix* b)
{
    return Werfend([&]() -> int {
        CI2Matrix* aus[3] = {r, g, b};
        AusRegionslauf(RivaVerezLauf(kArtA, nummer, bereich, bild, aus, nullptr));
        return 0;
    });
}

int RalixInterpolationsInterface1::HFBereichB(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                              CI2Matrix* g, CI2Matrix* b)
{
    return Werfend([&]() -> int {
        CI2Matrix* aus[3] = {r, g, b};
        AusRegionslauf(RivaVerezLauf(kArtB, nummer, bereich, bild, aus, nullptr));
        return 0;
    });
}

int RalixInterpolationsInterface1::HFBereichD(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                              CI2Matrix* g, CI2Matrix* b)
{
    return Werfend([&]() -> int {
        CI2Matrix* aus[3] = {r, g, b};
        AusRegionslauf(RivaVerezLauf(kArtD, nummer, bereich, bild, aus, nullptr));
        return 0;
    });
}

int RalixInterpolationsInterface1::HFBayerBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                                  CI2Matrix* aus)
{
    return Werfend([&]() -> int {
        CI2Matrix* e[3] = {aus, nullptr, nullptr};
        AusRegionslauf(RivaVerezLauf(kArtBayer, nummer, bereich, bild, e, nullptr));
        return 0;
    });
}

// Border runs.

int RalixInterpolationsInterface1::HFBereichMitRandE(int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                                     C3I1Matrix* rgb)
{
    return Werfend([&]() -> int {
        CI2Matrix* aus[3] = {};
        return RivaVerezMitRand(kArtE, nummer, bereich, bild, aus, rgb);
    });
}

int RalixInterpolationsInterface1::HFBereichMitRandA(int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                                     CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    return Werfend([&]() -> int {
        CI2Matrix* aus[3] = {r, g, b};
        return RivaVerezMitRand(kArtA, nummer, bereich, bild, aus, nullptr);
    });
}

int RalixInterpolationsInterface1::HFBereichMitRandF(int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                                     C3I1Matrix* rgb)
{
    return Werfend([&]() -> int {
        CI2Matrix* aus[3] = {};
        return RivaVerezMitRand(kArtF, nummer, bereich, bild, aus, rgb);
    });
}

int RalixInterpolationsInterface1::HFBereichMitRandB(int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                                     CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    return Werfend([&]() -> int {
        CI2Matrix* aus[3] = {r, g, b};
        return RivaVerezMitRand(kArtB, nummer, bereich, bild, aus, nullptr);
    });
}

int RalixInterpolationsInterface1::HFBereichMitRandD(int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                                     CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    return Werfend([&]() -> int {
        CI2Matrix* aus[3] = {r, g, b};
        return RivaVerezMitRand(kArtD, nummer, bereich, bild, aus, nullptr);
    });
}

int RalixInterpolationsInterface1::HFBayerBereichMitRand(int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                                         CI2Matrix* aus)
{
    return Werfend([&]() -> int {
        CI2Matrix* e[3] = {aus, nullptr, nullptr};
        return RivaVerezMitRand(kArtBayer, nummer, bereich, bild, e, nullptr);
    });
}

// Strip runs.

int RalixInterpolationsInterface1::HFRandstreifenE(int seite, int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                                   C3I1Matrix* rgb)
{
    return Werfend([&]() -> int {
        CI2Matrix* aus[3] = {};
        return RivaVerezStreifen(kArtE, seite, nummer, bereich, bild, aus, rgb);
    });
}

int RalixInterpolationsInterface1::HFRandstreifenA(int seite, int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                                   CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    return Werfend([&]() -> int {
        CI2Matrix* aus[3] = {r, g, b};
        return RivaVerezStreifen(kArtA, seite, nummer, bereich, bild, aus, nullptr);
    });
}

int RalixInterpolationsInterface1::HFRandstreifenF(int seite, int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                                   C3I1Matrix* rgb)
{
    return Werfend([&]() -> int {
        CI2Matrix* aus[3] = {};
        return RivaVerezStreifen(kArtF, seite, nummer, bereich, bild, aus, rgb);
    });
}

int RalixInterpolationsInterface1::HFRandstreifenB(int seite, int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                                   CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    return Werfend([&]() -> int {
        CI2Matrix* aus[3] = {r, g, b};
        return RivaVerezStreifen(kArtB, seite, nummer, bereich, bild, aus, nullptr);
    });
}

int RalixInterpolationsInterface1::HFRandstreifenD(int seite, int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                                   CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    return Werfend([&]() -> int {
        CI2Matrix* aus[3] = {r, g, b};
        return RivaVerezStreifen(kArtD, seite, nummer, bereich, bild, aus, nullptr);
    });
}

int RalixInterpolationsInterface1::HFBayerRandstreifen(int seite, int nummer, CBereich_Offset* bereich,
                                                       CI2Matrix* bild, CI2Matrix* aus)
{
    return Werfend([&]() -> int {
        CI2Matrix* e[3] = {aus, nullptr, nullptr};
        return RivaVerezStreifen(kArtBayer, seite, nummer, bereich, bild, e, nullptr);
    });
}

void RalixInterpolationsInterface1::FortschrittEintragen(int nummer, int id, const char* label, int a, int b)
{
    int rest = 0, start = 0, position = 0;
    HoleFortschritt(nummer, &rest, &start, &position);
    char text[96];
    std::snprintf(text, sizeof text, "%s : %d %d %d %d", label, a, b, rest, position);
    static_cast<void>(schrittTabelle->AddEntry(id, text));  // a full log drops entries; never fails
}
