// Image types (read-out modes) with their sizes and conversions, the white
// image and the white reference, the stage image prepared from stage image 1,
// the blend of stage images 2 and 3 and the value-range adaptation.

#include "BildEntwicklungInterface1.h"
#include "BildEntwicklungIntern.h"
#include "BildEntwicklungStufenIntern.h"

#include "BildAlgorithmenInterface1.h"
#include "RalixInterpolationsInterface1.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

using namespace bildentwicklung;

namespace bildentwicklung {

[[nodiscard]] int GeradeAuf(int v)
{
    return (v % 2 != 0) ? v + 1 : v;
}

[[nodiscard]] int GeradeAb(int v)
{
    return (v > 0 && v % 2 != 0) ? v - 1 : v;
}

[[nodiscard]] int BildAnlegen(CI2Matrix* bild, int rows, int columns)
{
    if (!bild)
        return 6;
    if (bild->data && bild->rows == rows && bild->columns == columns)
        return 0;
    std::free(bild->data);
    *bild = CI2Matrix{};
    if (rows <= 0 || columns <= 0)
        return 6;
    GrossPuffer<uint16_t> p = EntwicklungPuffer<uint16_t>(std::size_t(rows) * std::size_t(columns));
    if (!p)
        return 6;
    bild->rows = rows;
    bild->columns = columns;
    bild->data = p.release();
    return 0;
}

[[nodiscard]] bool HatPixel(const CI2Matrix& b)
{
    return b.data && b.rows > 0 && b.columns > 0;
}

} // namespace bildentwicklung

BildEntwicklungInterface1::BildBeschreibung BildEntwicklungInterface1::AktuelleBeschreibung() const
{
    BildBeschreibung d;
    std::copy(std::begin(BildInOutInt), std::end(BildInOutInt), d.Int);
    std::copy(std::begin(BildInOutDouble), std::end(BildInOutDouble), d.Double);
    return d;
}

void BildEntwicklungInterface1::Beschreibung6003Setzen(const BildBeschreibung& d)
{
    std::copy(std::begin(d.Int), std::end(d.Int), BildInOut2Int);
    std::copy(std::begin(d.Double), std::end(d.Double), BildInOut2Double);
}

int BildEntwicklungInterface1::BereichAusschneiden(const CI2Matrix* quelle, CI2Matrix* ziel)
{
    const int pos[2] = {std::max(0, BildInOutInt[6]), std::max(0, BildInOutInt[7])};
    // The copy is clipped at the source's edges; what it leaves reads 0.
    // The fill answers 0 whatever it is given; the copy's status is the answer.
    static_cast<void>(BildAlgorithmen->BildKonstantSetzen(0, ziel, 0));
    return BildAlgorithmen->BereichKopieren16(pos, quelle, ziel);
}

int BildEntwicklungInterface1::TypAusBeschreibung()
{
    int typ = BildInOutInt[8];
    if (typ == 0)
        // Finding the type cannot fail: it only reads the chosen lists.
        static_cast<void>(BildTypErmitteln(&typ));
    return typ;
}

void BildEntwicklungInterface1::GehaltenesBild::Freigeben()
{
    if (eigen)
        std::free(bild.data);
    bild = CI2Matrix{};
    eigen = false;
}

int BildEntwicklungInterface1::BildHalten(GehaltenesBild& ziel, const CI2Matrix* bild, bool kopieren)
{
    if (!kopieren) {
        ziel.Freigeben();
        if (bild)
            ziel.bild = *bild;
        return 0;
    }
    if (!bild || !HatPixel(*bild)) {
        ziel.Freigeben();
        return 0;
    }
    // A borrowed record is dropped, never released: its pixels are the
    // caller's.
    if (!ziel.eigen)
        ziel.bild = CI2Matrix{};
    ziel.eigen = true;
    if (BildAnlegen(&ziel.bild, bild->rows, bild->columns) != 0) {
        ziel.eigen = false;
        return 6;
    }
    // The copy answers 0 whatever it is given, and both sizes match here.
    static_cast<void>(BildAlgorithmen->BildCopy(bild, &ziel.bild));
    return 0;
}

// ---- public operations ----

int BildEntwicklungInterface1::SetzeWeissBild(const CI2Matrix* bild, bool kopieren, int)
{
    WeissBildBeschreibung = ReferenzBeschreibung();
    WeissBildOffen = WeissBildBeschreibung.Int[2] <= 0;
    WeissBildBeschreibung.Int[8] = 1;
    // The binning lookups only read the type's settings and answer 0.
    static_cast<void>(BildTypBinningCode(1, &WeissBildBinning));
    if (BildHalten(WeissBild, bild, kopieren) != 0) {
        WeissReferenzBereit = false;
        return 6;
    }
    // Forgetting the reference's description cannot fail.
    static_cast<void>(WeissReferenzVerwerfen());
    WeissReferenzBereit = false;
    return 0;
}

namespace {

[[nodiscard]] int Herausgeben(BildEntwicklungInterface1& be, const CI2Matrix& bild, const BildEntwicklungInterface1::BildBeschreibung& d,
                CI2Matrix* aus)
{
    std::copy(std::begin(d.Int), std::end(d.Int), be.BildInOutInt);
    std::copy(std::begin(d.Double), std::end(d.Double), be.BildInOutDouble);
    if (aus)
        *aus = bild;
    return 0;
}

} // namespace

int BildEntwicklungInterface1::HoleBildStufe1(CI2Matrix* bild)
{
    return Herausgeben(*this, BildStufe1.bild, BildStufe1Beschreibung, bild);
}

int BildEntwicklungInterface1::HoleBildStufe2(CI2Matrix* bild)
{
    return Herausgeben(*this, BildStufe2.bild, BildStufe2Beschreibung, bild);
}

int BildEntwicklungInterface1::HoleBildStufe3(CI2Matrix* bild)
{
    return Herausgeben(*this, BildStufe3.bild, BildStufe3Beschreibung, bild);
}

int BildEntwicklungInterface1::HoleStufenBild(CI2Matrix* bild)
{
    return Herausgeben(*this, *StufenBild, StufenBildBeschreibung, bild);
}

int BildEntwicklungInterface1::HoleWeissBild(CI2Matrix* bild)
{
    return Herausgeben(*this, WeissBild.bild, WeissBildBeschreibung, bild);
}

int BildEntwicklungInterface1::HoleWeissReferenz(CI2Matrix* bild)
{
    return Herausgeben(*this, *WeissReferenz, WeissReferenzBeschreibung, bild);
}

int BildEntwicklungInterface1::HoleStufenBildMittelwert(const int* groesse, double* mittelwert)
{
    // Whatever kept the stage image from being made, there is no mean.
    (void)StufenBildAktualisieren(groesse, 0, 0);
    if (!StufenBildBereit)
        return 1;
    if (mittelwert)
        *mittelwert = BildInfo.mittelwert;
    return 0;
}

namespace {

// The settings the white reference is computed from besides the white image
// and its description.
void ShadingSchluessel(BildEntwicklungInterface1& be, int32_t* i, double* d)
{
    int iw[16] = {};
    double dw[16] = {};
    be.BildAlgorithmen->HolePrmWerte(1500, iw, dw);
    std::copy(iw, iw + 3, i);
    i[3] = be.BildKorrekturInt[9];
    *d = dw[0];
}

} // namespace

int BildEntwicklungInterface1::BereiteBildVor(const int* groesse)
{
    if (!HatPixel(WeissBild.bild) || !groesse || WeissBildOffen) {
        WeissReferenzBereit = false;
        return 0;
    }
    const int typ = TypAusBeschreibung();
    int32_t shading[4] = {};
    double shadingD = 0.0;
    ShadingSchluessel(*this, shading, &shadingD);
    if (WeissReferenzBereit) {
        bool typNeu = false, bereichNeu = false;
        // The change checks only set their flags and answer 0.
        static_cast<void>(WeissReferenzTypGeaendert(&typNeu, typ));
        static_cast<void>(WeissReferenzGeaendert(&bereichNeu, groesse));
        const bool shadingNeu = !std::equal(std::begin(shading), std::end(shading), WeissReferenzShading) ||
                                shadingD != WeissReferenzShadingD;
        if (!typNeu && !bereichNeu && !shadingNeu)
            return 0;
    }
    Beschreibung6003Setzen(WeissBildBeschreibung);
    WeissReferenzBereit = false;

    int e = 0;
    OwnedI2Matrix arbeit, umgewandelt;
    if (typ == 1) {
        bool bereichNeu = false;
        // The change check only sets its flag and answers 0.
        static_cast<void>(WeissBildGeaendert(&bereichNeu, groesse));
        if (!bereichNeu) {
            e = WeissReferenzErzeugen(&WeissBild.bild);
        } else if (BildKorrekturInt[9] != 0) {
            // The reference is computed from the region alone.
            e = BildAnlegen(arbeit.get(), groesse[0], groesse[1]);
            if (e == 0) {
                BereichAusschneiden(&WeissBild.bild, arbeit.get());
                e = WeissReferenzErzeugen(arbeit.get());
            }
        } else {
            // The reference of the whole white image, cut to the region.
            e = WeissReferenzErzeugen(&WeissBild.bild);
            if (e == 0 && WeissReferenzBereit) {
                e = BildAnlegen(arbeit.get(), groesse[0], groesse[1]);
                if (e == 0) {
                    BereichAusschneiden(WeissReferenz.get(), arbeit.get());
                    e = BildAnlegen(WeissReferenz.get(), groesse[0], groesse[1]);
                }
                if (e == 0)
                    // Both images were just made with the same size: the copy cannot fail.
                    static_cast<void>(BildAlgorithmen->BildCopy(arbeit.get(), WeissReferenz.get()));
            }
        }
    } else {
        OwnedI2Matrix kopie;
        e = BildAnlegen(kopie.get(), WeissBild.bild.rows, WeissBild.bild.columns);
        if (e == 0) {
            // The copy was just made with the white image's size: it cannot fail.
            static_cast<void>(BildAlgorithmen->BildCopy(&WeissBild.bild, kopie.get()));
            e = BildTypVorbereiten(typ, WeissBildBeschreibung.Int, WeissBildBeschreibung.Double, kopie.get(),
                                   arbeit.get());
        }
        if (e == 0)
            e = Umgewandelt(typ, arbeit.get(), umgewandelt.get());
        if (e == 0) {
            arbeit.Freigeben();
            e = BildAnlegen(arbeit.get(), groesse[0], groesse[1]);
        }
        if (e == 0) {
            BereichAusschneiden(umgewandelt.get(), arbeit.get());
            e = WeissReferenzErzeugen(arbeit.get());
        }
    }
    if (e != 0) {
        WeissReferenzBereit = false;
        return 6;
    }
    if (WeissReferenzBereit) {
        WeissReferenzBeschreibung = AktuelleBeschreibung();
        WeissReferenzBeschreibung.Int[8] = typ;
        // The binning lookups only read the type's settings and answer 0.
        static_cast<void>(BildTypBinningCode(typ, &WeissReferenzBinning));
        std::copy(std::begin(shading), std::end(shading), WeissReferenzShading);
        WeissReferenzShadingD = shadingD;
    }
    return 0;
}

int BildEntwicklungInterface1::BildTypGroesse(const int* ein, int* aus)
{
    return BildTypAusgabeGroesse(TypAusBeschreibung(), ein, aus);
}

int BildEntwicklungInterface1::BildTypKonvertieren(const CI2Matrix* ein, CI2Matrix* aus)
{
    // The conversion's kernels throw when memory runs out; the caller is
    // promised the conversion's code 6 instead.
    return MitCode<kKeinSpeicher>([&] { return BildTypUmwandeln(TypAusBeschreibung(), ein, aus, 0); });
}

// ---- change checks and the white reference ----

int BildEntwicklungInterface1::WeissReferenzVerwerfen()
{
    WeissReferenzBeschreibung = BildBeschreibung{};
    return 0;
}

int BildEntwicklungInterface1::WeissReferenzTypGeaendert(bool* geaendert, int typ)
{
    int code = -1;
    // The binning lookups only read the type's settings and answer 0.
    static_cast<void>(BildTypBinningCode(typ, &code));
    if (geaendert)
        *geaendert = typ != WeissReferenzBeschreibung.Int[8] || code != WeissReferenzBinning;
    return 0;
}

bool BildEntwicklungInterface1::BereichAnders(const CI2Matrix& bild, const BildBeschreibung& d, const int* groesse) const
{
    return !groesse || groesse[0] != bild.rows || groesse[1] != bild.columns || BildInOutInt[7] != d.Int[7] ||
           BildInOutInt[6] != d.Int[6];
}

int BildEntwicklungInterface1::WeissReferenzGeaendert(bool* geaendert, const int* groesse)
{
    if (geaendert)
        *geaendert = BereichAnders(*WeissReferenz, WeissReferenzBeschreibung, groesse);
    return 0;
}

int BildEntwicklungInterface1::WeissBildGeaendert(bool* geaendert, const int* groesse)
{
    if (geaendert)
        *geaendert = BereichAnders(WeissBild.bild, WeissBildBeschreibung, groesse);
    return 0;
}

int BildEntwicklungInterface1::WeissReferenzErzeugen(const CI2Matrix* bild)
{
    if (!bild || !HatPixel(*bild))
        return 0;
    if (BildAnlegen(WeissReferenz.get(), bild->rows, bild->columns) != 0)
        return 6;
    if (BildAlgorithmen->ShadingVerstaerkungsbildBerechnen(BildInOut2Int[2], BildInOut2Int[0], bild,
                                                           WeissReferenz.get()) == 0)
        WeissReferenzBereit = true;
    return 0;
}

// ---- the stage image ----

int BildEntwicklungInterface1::BildUeberblenden(const CI2Matrix* bild2, const CI2Matrix* bild3)
{
    if (!bild2 || !bild3 || !HatPixel(*bild2) || !HatPixel(*bild3) || bild2->rows != bild3->rows ||
        bild2->columns != bild3->columns || BildStufe2Beschreibung.Int[2] != BildStufe3Beschreibung.Int[2])
        return 0;
    if (BildAnlegen(StufenBild.get(), bild2->rows, bild2->columns) != 0)
        return 6;
    const long long a = BildStufe2Beschreibung.Int[4];
    const long long b = BildStufe3Beschreibung.Int[4];
    const long long v = BildInOutInt[4];
    if (a < v && v < b) {
        int w3 = 0, w2 = 0;
        if (b - a > 1048576) {
            w3 = int(double(v - a) * 256.0 / double(b - a));
            w2 = int(double(b - v) * 256.0 / double(b - a));
        } else {
            w3 = int((v - a) * 256 / (b - a));
            w2 = int((b - v) * 256 / (b - a));
        }
        // The stage image was just made with the images' size: the copy and the mean cannot fail.
        static_cast<void>(BildAlgorithmen->BildCopy(bild3, StufenBild.get()));
        static_cast<void>(BildAlgorithmen->GewichtetesMittel(w2, w3, bild2, StufenBild.get()));
    } else if (v >= b) {
        // As above: same sizes, nothing to refuse.
        static_cast<void>(BildAlgorithmen->BildCopy(bild3, StufenBild.get()));
    } else {
        static_cast<void>(BildAlgorithmen->BildCopy(bild2, StufenBild.get()));
    }
    StufenBildBereit = true;
    return 0;
}

int BildEntwicklungInterface1::BereiteStufenBildVor(const int* groesse)
{
    if (!HatPixel(BildStufe1.bild) || !groesse || BildStufe1Offen) {
        StufenBildBereit = false;
        return 0;
    }
    const int typ = TypAusBeschreibung();
    if (StufenBildBereit) {
        bool typNeu = false, neu = false, wertNeu = false;
        // The change checks only set their flags and answer 0.
        static_cast<void>(StufenBildTypGeaendert(&typNeu, typ));
        static_cast<void>(StufenBildGeaendert(&neu, &wertNeu, groesse));
        if (!typNeu && !neu && !wertNeu && BildInOutInt[2] == StufenBildBeschreibung.Int[2])
            return 0;
    }
    StufenBildBereit = false;
    if (typ == 1) {
        Beschreibung6003Setzen(BildStufe1Beschreibung);
        if (BildAnlegen(StufenBild.get(), groesse[0], groesse[1]) != 0)
            return 6;
        bool bereichNeu = false;
        // The change check only sets its flag and answers 0.
        static_cast<void>(BildStufe1Geaendert(&bereichNeu, groesse));
        if (bereichNeu)
            BereichAusschneiden(&BildStufe1.bild, StufenBild.get());
        else
            // The stage image was just made with stage image 1's size: the copy cannot fail.
            static_cast<void>(BildAlgorithmen->BildCopy(&BildStufe1.bild, StufenBild.get()));
    } else {
        OwnedI2Matrix arbeit, umgewandelt;
        int e = BildTypVorbereiten(typ, BildStufe1Beschreibung.Int, BildStufe1Beschreibung.Double, &BildStufe1.bild,
                                   arbeit.get());
        if (e == 0)
            e = Umgewandelt(typ, arbeit.get(), umgewandelt.get());
        if (e == 0)
            e = BildAnlegen(StufenBild.get(), groesse[0], groesse[1]);
        if (e != 0)
            return 6;
        BereichAusschneiden(umgewandelt.get(), StufenBild.get());
    }
    if (const int e = WertebereichAnpassen(typ))
        return e;
    CBereich ganz;
    static_cast<void>(ganz.Init(0, 0, StufenBild->columns - 1, StufenBild->rows - 1));  // cannot fail
    // Measuring a whole image that holds pixels cannot fail.
    static_cast<void>(BildAlgorithmen->BereichBildInfo(&ganz, StufenBild.get(), &BildInfo));
    StufenBildBeschreibung = AktuelleBeschreibung();
    StufenBildBeschreibung.Int[8] = typ;
    StufenBildBereit = true;
    // The binning lookups only read the type's settings and answer 0.
    static_cast<void>(BildTypBinningCode(typ, &StufenBildBinning));
    return 0;
}

int BildEntwicklungInterface1::WertebereichAnpassen(int typ)
{
    int stufen = 0;
    // The binning lookups only read the type's settings and answer 0.
    static_cast<void>(BildTypBinningStufen(typ, &stufen));
    const long long c = (long long)BildInOut2Int[2] >> std::clamp(stufen, 0, 31);
    const long long m = BildInOutInt[2];
    // A negative maximum has no range to scale into (and the search for k
    // below would never end): the stage image is not made. A maximum of 0
    // still scales (everything to 0 or 1), as the shading stages expect.
    if (m < 0 || c < 0) {
        StufenBildBereit = false;
        return 2;
    }
    // Both lie in 0 .. 2^31 - 1, so k stays below 32.
    if (m < c) {
        int k = 1;
        while (((m + 1) << k) < c + 1)
            ++k;
        // Grey-value arithmetic on an image that holds pixels cannot fail.
        static_cast<void>(BildAlgorithmen->GrauwertAdditionBegrenzt(1 << (k - 1), int(c), StufenBild.get(), 0));
        static_cast<void>(BildAlgorithmen->GrauwertShiftRechts(k, StufenBild.get(), 0));
    } else if (m > c) {
        int k = 1;
        while (((c + 1) << k) < m + 1)
            ++k;
        // Grey-value arithmetic on an image that holds pixels cannot fail.
        static_cast<void>(BildAlgorithmen->GrauwertShiftLinksBegrenzt(k, int(m), StufenBild.get()));
    }
    StufenBildBereit = true;
    return 0;
}

int BildEntwicklungInterface1::SchwarzwertAusStufenBild()
{
    if (BildKorrekturInt[19] != 0 && BildKorrekturInt[29] != 0)
        BildInOutInt[0] = int(BildInfo.mittelwert + 0.5);
    return 0;
}

int BildEntwicklungInterface1::BildTypVorbereiten(int typ, const int32_t* beschreibungInt,
                                                  const double* beschreibungDouble, const CI2Matrix* ein,
                                                  CI2Matrix* aus)
{
    if (!ein || !aus || !beschreibungInt || !beschreibungDouble)
        return 6;
    int s = 0;
    // The binning lookups only read the type's settings and answer 0.
    static_cast<void>(BildTypBinningStufen(typ, &s));
    if (BildAnlegen(aus, ein->rows, ein->columns) != 0)
        return 6;
    // aus was just made with ein's size: the copy and the arithmetic below cannot fail.
    static_cast<void>(BildAlgorithmen->BildCopy(ein, aus));
    std::copy(beschreibungInt, beschreibungInt + 11, BildInOut2Int);
    std::copy(beschreibungDouble, beschreibungDouble + 7, BildInOut2Double);
    if (s >= 1) {
        // Rounded to the nearest step, so that binning sums stay in range.
        static_cast<void>(BildAlgorithmen->GrauwertAdditionBegrenzt(1 << (s - 1), beschreibungInt[2], aus, 0));
        static_cast<void>(BildAlgorithmen->GrauwertShiftRechts(s, aus, 0));
        BildInOut2Int[0] >>= s;
    }
    return 0;
}

int BildEntwicklungInterface1::BildTypErmitteln(int* typ)
{
    int t = 1;
    if (PipelineAuswahl[ListenPosition(3000)] >= 0)
        // The lookups of the type only read the chosen variant and answer 0.
        static_cast<void>(BildTypAusDemosaik(&t));
    else if (PipelineAuswahl[ListenPosition(13000)] >= 0)
        static_cast<void>(BildTypAusDemosaikCI1(&t));
    if (typ)
        *typ = t;
    return 0;
}

// ---- sizes and conversions of the types ----


int BildEntwicklungInterface1::BinningFaktor5001()
{
    int iw[16] = {};
    double dw[16] = {};
    Interpolation->HolePrmWerte(5001, iw, dw);
    return iw[0];
}

int BildEntwicklungInterface1::BildTypAusgabeGroesse(int typ, const int* ein, int* aus)
{
    if (!ein || !aus)
        return 0;
    // In 64 bits: rounding up and the margins would wrap near the largest
    // int; a size that does not fit an int is refused, the record kept.
    const long long r = ein[0], c = ein[1];
    const long long F = BildTyp[0], G = BildTyp[6];
    const long long m2 = BildTyp[2], m3 = BildTyp[3], m4 = BildTyp[4], m5 = BildTyp[5];
    const auto auf = [](long long v) { return v % 2 != 0 ? v + 1 : v; };
    const auto ab = [](long long v) { return v > 0 && v % 2 != 0 ? v - 1 : v; };
    // ⌈x / k⌉ rounded up to even.
    const auto anteil = [&](long long x, long long k) { return auf((x + k - 1) / k); };
    long long ar = r, ac = c;
    switch (typ) {
    case 1: break;
    case 2: ar = anteil(r, 4); break;
    case 3: ar = anteil(r, 2); break;
    case 4: ar = anteil(r, 8); break;
    case 8: ar = anteil(r, 6); break;
    case 5: {
        const int b = BinningFaktor5001();
        ar = b >= 1 ? r / b : r;
        ac = b >= 1 ? c / b : c;
        break;
    }
    case 6:
        if (F >= 2) {
            const long long f = ab(F);
            ar = auf((r - m5 - m3) / f);
            ac = auf((c - m4 - m2) / f);
        }
        break;
    case 9:
        if (F * G >= 2) {
            const long long f = std::max(1LL, ab(F)), g = std::max(1LL, ab(G));
            ar = auf((r - m5 - m3) / g);
            ac = auf((c - m4 - m2) / f);
        }
        break;
    default: return 0;
    }
    if (ar < INT_MIN || ar > INT_MAX || ac < INT_MIN || ac > INT_MAX)
        return 3;
    aus[0] = int(ar);
    aus[1] = int(ac);
    return 0;
}

int BildEntwicklungInterface1::BildTypUmwandeln(int typ, const CI2Matrix* ein, CI2Matrix* aus, int)
{
    if (!ein || !aus || !HatPixel(*ein))
        return 0;
    const int F = BildTyp[0], G = BildTyp[6];
    const int modus = BildTyp[1], modus2 = BildTyp[7];
    const int m2 = BildTyp[2], m3 = BildTyp[3], m4 = BildTyp[4], m5 = BildTyp[5];
    const int r = ein->rows, c = ein->columns;

    // Output size of the conversion; whether it is a plain copy.
    int ar = r, ac = c;
    bool kopie = false;
    switch (typ) {
    case 1: kopie = true; break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 8: {
        int groesse[2] = {r, c};
        // Every type of this case has a size rule: the lookup answers 0.
        static_cast<void>(BildTypAusgabeGroesse(typ, groesse, groesse));
        ar = groesse[0];
        ac = groesse[1];
        break;
    }
    case 6:
    case 7:
        kopie = F < 2;
        if (!kopie) {
            ar = GeradeAb((r - m5 - m3) / F);
            ac = GeradeAb((c - m4 - m2) / F);
        }
        break;
    case 9:
        kopie = F * G < 2;
        if (!kopie) {
            ar = GeradeAb((r - m5 - m3) / std::max(1, G));
            ac = GeradeAb((c - m4 - m2) / std::max(1, F));
        }
        break;
    case 10:
    case 11:
    case 12:
        kopie = F * G < 2;
        if (!kopie && F >= 1) {
            ar = GeradeAb((r - m5 - m3) / F);
            ac = GeradeAb((c - m4 - m2) / F);
        }
        break;
    default: return 0;
    }

    int gwMax = 0;
    // Reading the maximum cannot fail.
    static_cast<void>(BildAlgorithmen->GetGwMax(&gwMax));
    BildAlgorithmen->SetGwMax(BildInOut2Int[2]);
    if (BildAnlegen(aus, ar, ac) != 0) {
        BildAlgorithmen->SetGwMax(gwMax);
        return 6;
    }
    BildAlgorithmenInterface1& ba = *BildAlgorithmen;
    CI2Matrix* quelle = const_cast<CI2Matrix*>(ein);
    int schwarz = BildInOut2Int[0];
    const int phase = BildInOut2Int[3];
    CBereich_Offset ganz;
    static_cast<void>(ganz.InitMitOffset(0, 0, c - 1, r - 1, phase));  // cannot fail
    // A factor without a kernel of its type leaves a defined (black) image,
    // and so does a kernel that refuses the geometry; the fill itself answers
    // 0 whatever it is given.
    static_cast<void>(ba.BildKonstantSetzen(0, aus, 0));
    int zeilen = 0;
    if (kopie) {
        // aus was just made with ein's size: the copy cannot fail.
        static_cast<void>(ba.BildCopy(ein, aus));
    } else {
        switch (typ) {
        case 2: zeilen = Interpolation->HFErzeugung005(-1, &ganz, quelle, aus); break;
        case 3: zeilen = Interpolation->HFErzeugung002(-1, &ganz, quelle, aus); break;
        case 4: zeilen = Interpolation->HFErzeugung001(-1, &ganz, quelle, aus); break;
        case 8: zeilen = Interpolation->HFErzeugung000(-1, &ganz, quelle, aus); break;
        case 5: zeilen = Interpolation->BinningBayer(-1, phase, quelle, aus); break;
        case 6:
            switch (modus) {
            case 0: static_cast<void>(ba.ZellenAuswahlBayer(F, m3, m2, ein, aus)); break;
            case 2: static_cast<void>(ba.BinningMittel16(F, F, m3, m2, ein, aus)); break;
            case 3:
                static_cast<void>(ba.BinningSumme16(F, F, m3, m2, ein, aus, 1));
                schwarz *= 4;
                break;
            case 5:
                static_cast<void>(ba.BinningSummeOffset16(F, F, m3, m2, schwarz, ein, aus, 1));
                schwarz = 4 * schwarz - schwarz / 2;
                break;
            case 6: static_cast<void>(ba.BinningSumme16(F, F, m3, m2, ein, aus, 2)); break;
            default: static_cast<void>(ba.BinningMittelBayer(F, m3, m2, ein, aus)); break;
            }
            break;
        case 7: static_cast<void>(ba.BinningMittel16(F, F, m3, m2, ein, aus)); break;
        case 9: static_cast<void>(ba.BinningSchwarzBayer(F, G, modus, modus2, schwarz, m3, m2, ein, aus)); break;
        case 10:
            if (F == 2)
                static_cast<void>(ba.HalbierenBayer(phase, ein, aus, 0));
            else if (F == 3)
                static_cast<void>(ba.DrittelBayer(phase, ein, aus));
            break;
        case 11:
            if (F == 2)
                static_cast<void>(ba.HalbierenSchwarzBayer(BildInOut2Int[2], &schwarz, ein, aus, modus));
            else if (F == 4)
                static_cast<void>(ba.ViertelSchwarzBayer(BildInOut2Int[2], &schwarz, ein, aus, modus));
            break;
        case 12:
            if (F == 2)
                static_cast<void>(ba.HalbierenBayer(phase, ein, aus, 2));
            else if (F == 4)
                static_cast<void>(ba.ViertelBayerBereich(0, m3, m2, ein, aus, 0));
            break;
        default: break;
        }
    }
    BildAlgorithmen->SetGwMax(gwMax);
    // Memory running out in the row conversion would leave a black or half
    // converted image behind a success.
    if (zeilen == 2)
        return 6;
    BildInOut2Int[0] = schwarz;
    return 0;
}

int BildEntwicklungInterface1::Umgewandelt(int typ, const CI2Matrix* ein, CI2Matrix* aus)
{
    if (BildTypUmwandeln(typ, ein, aus, 0) != 0 || !aus || !HatPixel(*aus))
        return 6;
    return 0;
}

int BildEntwicklungInterface1::BildTypBinningStufen(int typ, int* stufen)
{
    const int F = BildTyp[0], G = BildTyp[6];
    long long produkt = 1;
    if (typ == 6 && (BildTyp[1] == 3 || BildTyp[1] == 5))
        produkt = (long long)std::max(F, 1) * std::max(G, 1);
    else if (typ == 9)
        produkt = (long long)(BildTyp[1] == 1 && F > 0 ? F : 1) * (BildTyp[7] == 1 && G > 0 ? G : 1);
    else if (typ == 11)
        produkt = (long long)std::max(F, 1) * std::max(G, 1);
    int s = 0;
    if (produkt > 1) {
        s = 1;
        while ((1LL << s) < produkt)
            ++s;
    }
    if (stufen)
        *stufen = s;
    return 0;
}

int BildEntwicklungInterface1::BildTypBinningCode(int typ, int* code)
{
    if (code)
        *code = (typ == 6 || typ == 9 || typ == 11) ? BildTypVariante : -1;
    return 0;
}
