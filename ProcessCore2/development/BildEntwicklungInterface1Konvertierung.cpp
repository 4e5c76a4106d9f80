// Bit-depth conversions of the raw mosaic: 8 into 16 bits by shift, by the
// white table or with the colour matrix on the way, and 16 back into 8 bits;
// serially on worker set 0 or in bands.

#include "BildEntwicklungInterface1.h"

#include "BildAlgorithmenInterface1.h"
#include "BildEntwicklungStufen.h"
#include "RalixFarbtransformationsInterface1.h"

#include <cstring>

namespace {

enum class Art { Shift, Tabelle, Farbe, FarbeTabelle };

// The white table for the raw maximum M, built when the one at hand was made
// for another maximum.
[[nodiscard]] int WeissTabelle(BildEntwicklungInterface1& be, int m)
{
    if (be.Luts.I1Lut && be.Luts.I1LutMaximum == m)
        return 0;
    return be.ErzeugeI1I2Lut(m);
}

// One conversion of an 8-bit input into a 16-bit output by worker set i.
[[nodiscard]] int Lauf(BildEntwicklungInterface1& be, int i, Art art, const CI1Matrix* ein, CI2Matrix* aus, int a, int m,
                       int s, const uint16_t* tabelle, int phase, const double* gains, int schwarz)
{
    int code = 0;
    switch (art) {
    case Art::Shift:
        code = be.SetBildAlgorithmen[i]->KonvertiereGrau8NachGrau16(ein, aus, s);
        stufen::AlgorithmenLog(be, *be.SetBildAlgorithmen[i]);
        break;
    case Art::Tabelle:
        code = be.SetBildAlgorithmen[i]->KonvertiereGrau8NachGrau16Lut(ein, aus, tabelle);
        stufen::AlgorithmenLog(be, *be.SetBildAlgorithmen[i]);
        break;
    case Art::Farbe:
        code = be.SetFarbtransformation[i]->TransformiereBayer8MitGrenzen(ein, aus, phase, m, gains, schwarz, a);
        stufen::FarbLog(be, *be.SetFarbtransformation[i]);
        break;
    case Art::FarbeTabelle:
        code = be.SetFarbtransformation[i]->TransformiereBayer8LutMitGrenzen(ein, aus, phase, m, tabelle, gains, schwarz, a);
        stufen::FarbLog(be, *be.SetFarbtransformation[i]);
        break;
    }
    // Memory running out in the colour object (its 2) or an abort leaves the
    // output part converted; the kernels' 1 and -1 are an image left as it
    // is (a mosaic of odd size for the colour forms), which the stage takes
    // as done.
    if (code == 2)
        return BildEntwicklungInterface1::kKeinSpeicher;
    return code == 1 || code == -1 ? 0 : code;
}

void Beschreiben(BildEntwicklungInterface1& be, Art art, int m, int s)
{
    be.BildInOutInt[2] = m;
    switch (art) {
    case Art::Shift:
        be.BildInOutInt[0] *= 1 << s;
        break;
    case Art::Tabelle:
        break;
    case Art::Farbe:
    case Art::FarbeTabelle:
        be.BildInOutInt[0] = 0;
        stufen::FarbeAngewendet(be);
        break;
    }
}

bool MitTabelle(Art art)
{
    return art == Art::Tabelle || art == Art::FarbeTabelle;
}

// A black level at or above the range the colour forms limit to, or a
// colour setting their worker cannot apply (a colour-term type above 2, a
// matrix in force that is not 3 x 3), leaves them nothing to develop, and
// the worker then writes nothing: the 16-bit mosaic the later stages read
// would keep the bytes of whatever held its memory before. It is made black
// instead, and the setting is refused.
[[nodiscard]] int Unwirksam(BildEntwicklungInterface1& be, Art art, int m, int s, int a)
{
    if (art != Art::Farbe && art != Art::FarbeTabelle)
        return 0;
    // The plain colour form limits to the 8-bit range, the table form to M.
    const int skala = art == Art::Farbe ? 255 : m;
    if (be.Farbtransformation->Wirkt(RalixFarbtransformationsInterface1::Form::Matrix, skala, be.BildKorrekturDouble,
                                     be.BildInOutInt[0], a))
        return 0;
    if (be.BmI2Ein && be.BmI2Ein->data)
        std::memset(be.BmI2Ein->data, 0, be.BmI2Ein->Pixels() * sizeof(uint16_t));
    Beschreiben(be, art, m, s);
    return 2;
}

[[nodiscard]] int Seriell(BildEntwicklungInterface1& be, Art art, int a)
{
    const int m = be.BildKorrekturInt[2];
    const int s = stufen::AchtBitShift(m);
    if (const int e = Unwirksam(be, art, m, s, a))
        return e;
    if (MitTabelle(art))
        if (const int e = WeissTabelle(be, m))
            return e;
    if (const int e = Lauf(be, 0, art, be.BmI1Ein, be.BmI2Ein, a, m, s, be.Luts.I1Lut.get(), be.BildKorrekturInt[3],
                           be.BildKorrekturDouble, be.BildInOutInt[0]))
        return e;
    Beschreiben(be, art, m, s);
    return 0;
}

[[nodiscard]] int Parallel(BildEntwicklungInterface1& be, Art art, int a)
{
    using BE = BildEntwicklungInterface1;
    // The colour forms work on 2 x 2 cells and leave a mosaic of odd rows as
    // it is; bands of even rows would convert all but the last.
    const bool zellen = art == Art::Farbe || art == Art::FarbeTabelle;
    if (const int e = Unwirksam(be, art, be.BildKorrekturInt[2], stufen::AchtBitShift(be.BildKorrekturInt[2]), a))
        return e;
    if (be.BaenderWaehlen(zellen ? &BE::BaenderPruefenBMGerade : &BE::BaenderPruefenBM, 0) < 2)
        return Seriell(be, art, a);
    const int m = be.BildKorrekturInt[2];
    const int s = stufen::AchtBitShift(m);
    const int schwarz = be.BildInOutInt[0];
    const int phase = be.BildKorrekturInt[3];
    double gains[3];
    std::memcpy(gains, be.BildKorrekturDouble, sizeof gains);
    if (MitTabelle(art))
        if (const int e = WeissTabelle(be, m))
            return e;
    if (be.BaenderAufteilenBMEin(0) != 0 || be.BaenderAufteilenBM(0) != 0)
        return Seriell(be, art, a);
    const int n = be.AnzahlBaender;
    // The table conversion's bands each read a copy of their own.
    GrossPuffer<uint16_t> kopien;
    if (art == Art::Tabelle) {
        kopien = EntwicklungPuffer<uint16_t>(std::size_t(n) * 256);
        if (!kopien)
            return 6;
        for (int i = 0; i < n; ++i)
            std::memcpy(kopien.get() + std::size_t(i) * 256, be.Luts.I1Lut.get(), 256 * sizeof(uint16_t));
    }
    const uint16_t* tabelle = be.Luts.I1Lut.get();
    if (const int e = be.BaenderAusfuehren([&](int i) {
        const uint16_t* t = kopien ? kopien.get() + std::size_t(i) * 256 : tabelle;
        return Lauf(be, i, art, &be.SetBilderI1[i], &be.SetBilder[BE::kSichtBmAus][i], a, m, s, t, phase, gains,
                    schwarz);
    }))
        return e;
    Beschreiben(be, art, m, s);
    return 0;
}

}  // namespace

int BildEntwicklungInterface1::BMI1I2Convertierung(int a)
{
    return Seriell(*this, Art::Shift, a);
}

int BildEntwicklungInterface1::BMI1I2ConvertierungMitWLut(int a)
{
    return Seriell(*this, Art::Tabelle, a);
}

int BildEntwicklungInterface1::BMI1I2FarbtransformationMitWeissOffset(int a)
{
    return Seriell(*this, Art::Farbe, a);
}

int BildEntwicklungInterface1::BMI1I2FarbtransformationMitWLutWeissOffset(int a)
{
    return Seriell(*this, Art::FarbeTabelle, a);
}

int BildEntwicklungInterface1::ErzeugeI1I2Lut(int maximum)
{
    // Built aside first: without memory the old table and the maximum it was
    // made for stay, so the next call tries again.
    GrossPuffer<uint16_t> t = EntwicklungPuffer<uint16_t>(256);
    if (!t)
        return 6;
    const int n = stufen::AchtBitShift(maximum);
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<uint16_t>(i << n);
    Luts.I1Lut = std::move(t);
    Luts.I1LutMaximum = maximum;
    return 0;
}

int BildEntwicklungInterface1::BMI2I1Convertierung(int a)
{
    (void)a;
    const int s = stufen::AchtBitShift(BildKorrekturInt[2]);
    // The conversion leaves images of other sizes as they are, as before.
    static_cast<void>(BildAlgorithmen->KonvertiereGrau16NachGrau8(BmI2Ein, BmI1Ein, s));
    stufen::AlgorithmenLog(*this, *BildAlgorithmen);
    BildInOutInt[2] = 255;
    BildInOutInt[0] >>= s;
    return 0;
}

int BildEntwicklungInterface1::BMI1I2ConvertierungParallel(int a)
{
    return Parallel(*this, Art::Shift, a);
}

int BildEntwicklungInterface1::BMI1I2ConvertierungMitWLutParallel(int a)
{
    return Parallel(*this, Art::Tabelle, a);
}

int BildEntwicklungInterface1::BMI1I2FarbtransformationMitWeissOffsetParallel(int a)
{
    return Parallel(*this, Art::Farbe, a);
}

int BildEntwicklungInterface1::BMI1I2FarbtransformationMitWLutWeissOffsetParallel(int a)
{
    return Parallel(*this, Art::FarbeTabelle, a);
}
