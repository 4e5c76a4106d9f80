#include "BildAlgorithmenInterface1.h"

#include "BMFlip.h"
#include "BMRotation.h"
#include "BayerFarbebenen.h"
#include "BildKonvertierung.h"
#include "GrauwertArithmetik.h"
#include "KleineBildKernel.h"
#include "ParamBlocks.h"
#include "SchachbrettKernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct BlockInfo {
    int id;
    const char* standardName;
    int n;
    int m;
    bool geaendert;
};

// Table order is the order of the id list and of the whole-list exchange.
constexpr BlockInfo kBloecke[BildAlgorithmenInterface1::kAnzahlBloecke] = {
    {1000, "IDBA_WAVELET_PRM", 2, 0, true},
    {1100, "IDBA_REKURSIVER_TIEFPASS_PRM", 8, 0, true},
    {1200, "IDBA_CLUSTERUNG_PRM", 2, 0, false},
    {1300, "IDBA_FOURIER_PRM", 3, 7, true},
    {1400, "IDBA_LUT_PRM", 2, 40, false},
    {1401, "IDBA_LUT_PRM_2", 2, 40, false},
    {1402, "IDBA_LUT_PRM_3", 2, 40, false},
    {1403, "IDBA_LUT_PRM_4", 2, 40, false},
    {1500, "IDBA_SHADING_PRM", 3, 1, false},
    {1600, "IDBA_TESTBILD_PRM", 24, 16, false},
    {1700, "IDBA_PIXEL_VERDOPPLUNG_PRM", 2, 0, false},
    {1800, "IDBA_BAI_BEREICH_PRM", 5, 0, true},
    {1900, "IDBA_BAI_KREIS_BEREICH_PRM", 4, 0, true},
    {2000, "IDBA_HOUGH_PRM", 2, 0, true},
    {2100, "IDBA_IMX_MEDIAN_PRM", 2, 0, true},
    {2200, "IDBA_ALLGEMEIN_PRM", 3, 0, false},
};
constexpr const char* kUnbekannt = "IDBA_UNBEKANNT_PRM";
constexpr int kIndexAllgemein = 15;
constexpr int kIndexMedian = 14;
// Module code of this facade's blocks in a parameter list.
constexpr int kModul = 2;

std::size_t Pixel(const CI2Matrix* m)
{
    return m->Pixels();
}

bool Ebenen(const C3I2Matrizen* m)
{
    return m && m->rows > 0 && m->columns > 0 && m->planes[0] && m->planes[1] && m->planes[2];
}

template <class F>
void JedeEbene(C3I2Matrizen* m, F f)
{
    const std::size_t n = std::size_t(m->rows) * std::size_t(m->columns);
    for (uint16_t* p : m->planes)
        for (std::size_t i = 0; i < n; ++i)
            p[i] = static_cast<uint16_t>(f(int(p[i])));
}

template <class F>
void JedesPixel(CI2Matrix* m, F f)
{
    const std::size_t n = Pixel(m);
    uint16_t* p = m->data;
    for (std::size_t i = 0; i < n; ++i)
        p[i] = static_cast<uint16_t>(f(int(p[i])));
}

// out[i] = f(a[i], b[i]); out is one of the two inputs.
template <class F>
void ZweiBilder(const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* out, F f)
{
    const std::size_t n = Pixel(a);
    const uint16_t* pa = a->data;
    const uint16_t* pb = b->data;
    uint16_t* po = out->data;
    for (std::size_t i = 0; i < n; ++i)
        po[i] = static_cast<uint16_t>(f(int(pa[i]), int(pb[i])));
}

// Sums and products wrap as in a 32-bit register; the caller chooses
// arguments that stay inside, and wrapping keeps an oversized choice defined.
int W32(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

int Begrenzt64(int64_t v, int lo, int hi)
{
    return int(std::min<int64_t>(std::max<int64_t>(v, lo), hi));
}

// int << s as a 32-bit register shift: bits beyond 32 are lost.
int Links32(int v, int s)
{
    return static_cast<int>(static_cast<uint32_t>(v) << (s & 31));
}

// Threshold table of the detail operations: noise grows with the square
// root of the level, in buckets of 2^s levels.
std::vector<int> SchwellenTabelle(int max, int s, int& g)
{
    g = s > 0 ? (1 << s) / 2 : 0;
    const int last = (max + g) >> s;
    std::vector<int> t(std::size_t(last) + 1);
    for (int k = 0; k <= last; ++k)
        t[std::size_t(k)] = k < 2 ? 4 : int(std::sqrt(double(k)) * 4 + 2);
    return t;
}

int Kern(int d, int th)
{
    if (d > th)
        return d - th;
    if (d < -th)
        return d + th;
    return 0;
}

int Schwelle(const std::vector<int>& t, int noise, int g, int s, int level)
{
    // Levels above the table's largest value read its last entry.
    const int idx = std::min(std::max((g + level) >> s, 0), int(t.size()) - 1);
    return (noise * t[std::size_t(idx)]) >> 2;
}

std::vector<int> WurzelTabelle(int n)
{
    std::vector<int> t(std::size_t(n) + 1);
    t[0] = int(std::sqrt(double(n)) * 256 + 0.5);
    for (int k = 1; k <= n; ++k)
        t[std::size_t(k)] = int(std::sqrt(double(n) / double(k)) * 256 + 0.5);
    return t;
}

int WurzelWert(const std::vector<int>& t, int a, int b)
{
    // Samples above the table's last index read its last entry.
    const int64_t c = int64_t(t[std::size_t(std::min(a, int(t.size()) - 1))]) * b;
    return c > 0xFFFFFF ? 65535 : int(c >> 8);
}

int Verhaeltnis(int z, int n, int k)
{
    if ((z > 0 && n > 0) || (z < 0 && n < 0))
        return int(int64_t(z) * k / n);
    return 0;
}

} // namespace

BildAlgorithmenInterface1* ErzeugeBildAlgorithmenInterface1(int)
{
    return new BildAlgorithmenInterface1();
}

BildAlgorithmenInterface1::BildAlgorithmenInterface1()
    : timeTable(nullptr), bloecke{}, gwMax(16383), anzahlStreifen(1), sequentiell(0)
{
    auto log = std::make_unique<CTimeTable>();
    for (int b = 0; b < kAnzahlBloecke; ++b) {
        paramblocks::CopyName(bloecke[b].name, kBloecke[b].standardName);
        bloecke[b].geaendert = kBloecke[b].geaendert;
    }
    auto setI = [this](int b, std::initializer_list<int> v) { std::copy(v.begin(), v.end(), bloecke[b].iWerte); };
    auto setD = [this](int b, std::initializer_list<double> v) {
        std::copy(v.begin(), v.end(), bloecke[b].dWerte);
    };
    setI(1, {2, 12, 6, 32, 6, 1, 6, 2});
    setI(2, {1000, 16});
    setI(3, {1, 0, 0});
    setD(3, {1.0 / 16383.0, 255, 0, 0, 0, 0, 0});
    for (int b = 4; b <= 7; ++b) {
        setI(b, {0, 0});
        setD(b, {1, 1, 1, 0.5, 1, 0, 1, 0, 0.75, 1, 1});
    }
    setI(8, {14, 0, 1});
    setD(8, {99});
    setI(9, {0, 64, 64, 16383, 0, 144, -1, -1, 16, 256, 32, 0, 32, 16, 16, 0, 1, 16, 16, 100, 0, 0, 4, 8});
    setD(9, {0, 0, 512, 12288, 0, 16383, 512, 512, 128, 128, 128, 0, 4, 8, -4, 4});
    setI(10, {1, 0});
    setI(11, {0, 0, 2, 2, 0});
    setI(12, {0, 0, 2, 2});
    setI(13, {256, 16});
    setI(14, {0, 600});
    setI(kIndexAllgemein, {16383, 1, 0});
    timeTable = log.release();
}

BildAlgorithmenInterface1::~BildAlgorithmenInterface1()
{
    tiefpassReferenz.Freigeben();
    tiefpassBild.Freigeben();
    hough.reset();
    tiefpass.reset();
    wavelet.reset();
    fourier.reset();
    delete timeTable;
}


template <class Src, class Dst, class Kernel>
int BildAlgorithmenInterface1::Konvertierung(const Src* src, Dst* dst, Kernel kernel)
{
    return Rahmen("BildKonvertierung", [&] {
        if (src && dst)
            kernel(*src, *dst);
        return 0;
    });
}

int BildAlgorithmenInterface1::BlockIndex(int id)
{
    for (int b = 0; b < kAnzahlBloecke; ++b)
        if (kBloecke[b].id == id)
            return b;
    return -1;
}

int BildAlgorithmenInterface1::Version(int* major, int* minor, int* build)
{
    if (major)
        *major = 3;
    if (minor)
        *minor = 34;
    if (build)
        *build = 1;
    return 0;
}

int BildAlgorithmenInterface1::Reserviert()
{
    return 0;
}

int BildAlgorithmenInterface1::SetzePrmWerte(int id, const int* iWerte, const double* dWerte)
{
    const int b = BlockIndex(id);
    if (b < 0)
        return 0;
    PrmBlock& blk = bloecke[b];
    if (iWerte)
        for (int i = 0; i < kBloecke[b].n; ++i)
            if (blk.iWerte[i] != iWerte[i]) {
                blk.iWerte[i] = iWerte[i];
                blk.geaendert = true;
            }
    if (dWerte)
        for (int i = 0; i < kBloecke[b].m; ++i)
            // Ordered comparison: an equal value and a NaN both leave the block as it is.
            if (dWerte[i] < blk.dWerte[i] || dWerte[i] > blk.dWerte[i]) {
                blk.dWerte[i] = dWerte[i];
                blk.geaendert = true;
            }
    if (b == kIndexAllgemein) {
        gwMax = blk.iWerte[0];
        anzahlStreifen = blk.iWerte[1];
        sequentiell = blk.iWerte[2];
    }
    return 0;
}

int BildAlgorithmenInterface1::HolePrmWerte(int id, int* iWerte, double* dWerte)
{
    const int b = BlockIndex(id);
    if (b < 0)
        return 0;
    if (iWerte)
        std::copy(bloecke[b].iWerte, bloecke[b].iWerte + kBloecke[b].n, iWerte);
    if (dWerte)
        std::copy(bloecke[b].dWerte, bloecke[b].dWerte + kBloecke[b].m, dWerte);
    return 0;
}

int BildAlgorithmenInterface1::SetGwMax(int wert)
{
    gwMax = wert;
    bloecke[kIndexAllgemein].iWerte[0] = wert;
    return 0;
}

int BildAlgorithmenInterface1::GetGwMax(int* wert)
{
    if (wert)
        *wert = gwMax;
    return 0;
}

int BildAlgorithmenInterface1::SetAnzahlThreads(int anzahl)
{
    anzahlStreifen = anzahl;
    bloecke[kIndexAllgemein].iWerte[1] = anzahl;
    return 0;
}

int BildAlgorithmenInterface1::GetAnzahlThreads(int* anzahl)
{
    if (anzahl)
        *anzahl = anzahlStreifen;
    return 0;
}

int BildAlgorithmenInterface1::PrmGeaendert(int id)
{
    const int b = BlockIndex(id);
    // The median and general blocks keep no meaningful flag.
    if (b < 0 || b == kIndexMedian || b == kIndexAllgemein)
        return 0;
    return bloecke[b].geaendert ? 1 : 0;
}

int BildAlgorithmenInterface1::PrmGeaendertLoeschen(int id)
{
    const int b = BlockIndex(id);
    if (b >= 0 && b != kIndexMedian && b != kIndexAllgemein)
        bloecke[b].geaendert = false;
    return 0;
}

int BildAlgorithmenInterface1::PrmGroesse(int id, int* n, int* m)
{
    const int b = BlockIndex(id);
    if (n)
        *n = b < 0 ? 24 : kBloecke[b].n;
    if (m)
        *m = b < 0 ? 40 : kBloecke[b].m;
    return 0;
}

int BildAlgorithmenInterface1::PrmName(int id, char* name)
{
    const int b = BlockIndex(id);
    if (name)
        paramblocks::CopyName(name, b < 0 ? kUnbekannt : bloecke[b].name);
    return 0;
}

int BildAlgorithmenInterface1::PrmStandardName(int id, char* name)
{
    const int b = BlockIndex(id);
    if (name)
        paramblocks::CopyName(name, b < 0 ? kUnbekannt : kBloecke[b].standardName);
    return 0;
}

int BildAlgorithmenInterface1::SetzePrmName(int id, const char* name)
{
    const int b = BlockIndex(id);
    if (b >= 0)
        paramblocks::CopyName(bloecke[b].name, name ? name : kBloecke[b].standardName);
    return 0;
}

int BildAlgorithmenInterface1::PrmNameZuId(int* id, const char* name)
{
    if (id)
        *id = paramblocks::IdOfName(kBloecke, &BlockInfo::standardName, name);
    return 0;
}

int BildAlgorithmenInterface1::SchreibePrmBlock(int id, int variante, ProzessPrmListe2* liste)
{
    if (liste)
        paramblocks::WriteBlock(*this, *liste, kModul, id, variante);
    return 0;
}

int BildAlgorithmenInterface1::SchreibeAllePrmBloecke(ProzessPrmListe2* liste, int variante)
{
    for (const BlockInfo& info : kBloecke)
        SchreibePrmBlock(info.id, variante, liste);
    return 0;
}

int BildAlgorithmenInterface1::LesePrmBlock(int id, int variante, ProzessPrmListe2* liste)
{
    if (liste)
        paramblocks::ReadBlock(*this, *liste, kModul, id, variante);
    return 0;
}

int BildAlgorithmenInterface1::LeseAllePrmBloecke(ProzessPrmListe2* liste, int variante)
{
    for (const BlockInfo& info : kBloecke)
        LesePrmBlock(info.id, variante, liste);
    return 0;
}

int BildAlgorithmenInterface1::LoeschePrmBlock(int id, int variante, ProzessPrmListe2* liste)
{
    if (liste)
        paramblocks::Remove(*liste, kModul, id, variante);
    return 0;
}

int BildAlgorithmenInterface1::PrmBloeckeInListe(int id, int kapazitaet, int* anzahl, int* varianten,
                                                 ProzessPrmListe2* liste)
{
    if (!anzahl)
        return 0;
    *anzahl = 0;
    if (liste && varianten)
        *anzahl = paramblocks::Variants(*liste, kModul, id, kapazitaet, varianten);
    return 0;
}

int BildAlgorithmenInterface1::PrmIdListe(int kapazitaet, int* anzahl, int* ids)
{
    return paramblocks::IdList(kBloecke, [](const BlockInfo& info) { return info.id; }, kapazitaet, anzahl, ids);
}

// ---------------------------------------------------------------- copies

// ----------------------------------------------------------- conversions

int BildAlgorithmenInterface1::KonvertiereRGB16NachRGB888Lut(const C3I2Matrizen* src, C3I1Matrix* dst,
                                                             const uint16_t* lut, int last)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { KonvertierungRGB16NachRGB888Lut(q, z, lut, last); });
}

int BildAlgorithmenInterface1::KonvertiereGrau8NachGrau16Lut(const CI1Matrix* src, CI2Matrix* dst,
                                                             const uint16_t* lut)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { Nach16BitLut(q, z, lut); });
}

int BildAlgorithmenInterface1::KonvertiereRGB888NachRGBA(const C3I1Matrix* src, C3I1Matrix* dst)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { NachRGBA8888Kopie(q, z); });
}

int BildAlgorithmenInterface1::KonvertiereRGB16NachEbenen(const C3I2Matrix* src, C3I2Matrizen* dst)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { EbenenAusRGB48(q, z); });
}

int BildAlgorithmenInterface1::KonvertiereRGB888NachEbenen8(const C3I1Matrix* src, C3I1Matrizen* dst)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { InEbenenZerlegen(q, z); });
}

int BildAlgorithmenInterface1::KonvertiereRGBA8NachRGB16(const C3I1Matrix* src, C3I2Matrizen* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { EbenenAusRGBA8888(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereRGB16NachRGBA8(const C3I2Matrizen* src, C3I1Matrix* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { NachRGBA8888(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereRGB888NachRGB16(const C3I1Matrix* src, C3I2Matrizen* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { EbenenAusRGB888(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereRGB16NachRGB888(const C3I2Matrizen* src, C3I1Matrix* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { NachRGB888(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereRGB888NachRGB16Verschachtelt(const C3I1Matrix* src, C3I2Matrix* dst,
                                                                       int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { NachRGB48(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereEbenen8NachEbenen16(const C3I1Matrizen* src, C3I2Matrizen* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { EbenenNach16Bit(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereGrau32NachGrau16(const CI4Matrix* src, CI2Matrix* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { Von32Bit(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereGrau16NachGrau32(const CI2Matrix* src, CI4Matrix* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { Nach32Bit(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereGrau16NachGrau8(const CI2Matrix* src, CI1Matrix* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { Nach8Bit(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereGrau8NachGrau16(const CI1Matrix* src, CI2Matrix* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { Nach16Bit(q, z, s); });
}

int BildAlgorithmenInterface1::BildVerschiebung(C3I1Matrix* src, C3I1Matrix* dst)
{
    return Rahmen("BildVerschiebung", [&] { return src && dst ? (Verschieben(*src, *dst) == 1 ? 1 : 0) : 1; });
}

int BildAlgorithmenInterface1::BildInitAlfaKanal(C3I1Matrix* bild, int modus)
{
    return Rahmen("BildInitAlfaKanal", [&] { return bild ? AlphaKanalAnlegen(*bild, modus) : 1; });
}

int BildAlgorithmenInterface1::BildResetAlfaKanal(C3I1Matrix* bild, int modus)
{
    return Rahmen("BildResetAlfaKanal", [&] { return bild ? AlphaKanalEntfernen(*bild, modus) : 1; });
}

int BildAlgorithmenInterface1::BildKonvertierungBereich(const CBereich* bereich, const CI1Matrix* src,
                                                        CI2Matrix* dst, int s)
{
    return Rahmen("BildKonvertierungBereich", [&] {
        if (bereich && src && dst)
            KonvertierungBereich8Nach16(*bereich, *src, *dst, s);
        return 0;
    });
}

// ------------------------------------------------------ rotation and flips

namespace {

CBereich Ganz(const CI2Matrix& m)
{
    CBereich r;
    r.Init(0, 0, m.columns - 1, m.rows - 1);
    return r;
}

void Loeschen(CI2Matrix* m)
{
    if (BildGueltig(m))
        std::fill(m->data, m->data + Pixel(m), uint16_t(0));
}

} // namespace

int BildAlgorithmenInterface1::BildDrehen(int typ, const CI2Matrix* src, CI2Matrix* dst, int extra)
{
    if (typ == 0) {
        BildCopy(src, dst, extra);
        return 0;
    }
    if (typ != 1 && typ != 2) {
        Loeschen(dst);
        return 0;
    }
    if (src && dst) {
        BMRotation rot;
        if (typ == 1)
            rot.BereichDrehen(Ganz(*src), *src, *dst);
        else
            rot.BereichTransponieren(Ganz(*src), *src, *dst);
    }
    return 0;
}

int BildAlgorithmenInterface1::BildSpiegelnRGB888(int typ, const C3I1Matrix* src, C3I1Matrix* dst)
{
    switch (typ) {
    case 0:
        Rahmen("BildCopy", [&] {
            if (src && dst)
                Kopieren(*src, *dst);
            return 0;
        });
        return 0;
    case 1:
        return SpiegelnHorizontalRGB888(src, dst);
    case 2:
        return SpiegelnVertikalRGB888(src, dst);
    case 3:
        return Drehen180RGB888(src, dst);
    default:
        return 1;
    }
}

int BildAlgorithmenInterface1::BildSpiegeln(int typ, const CI2Matrix* src, CI2Matrix* dst, int extra)
{
    if (typ == 0) {
        BildCopy(src, dst, extra);
        return 0;
    }
    if (typ < 1 || typ > 3) {
        Loeschen(dst);
        return 0;
    }
    if (!src || !dst)
        return 0;
    BMFlip flip;
    if (typ == 1)
        flip.BereichSpaltenUmkehren(Ganz(*src), *src, *dst);
    else if (typ == 2)
        flip.BereichZeilenUmkehren(Ganz(*src), *src, *dst);
    else
        flip.BereichDrehen180(Ganz(*src), *src, *dst);
    return 0;
}

int BildAlgorithmenInterface1::BereichDrehen(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst)
{
    if (bereich && src && dst)
        BMRotation().BereichDrehen(*bereich, *src, *dst);
    return 0;
}

int BildAlgorithmenInterface1::BereichTransponieren(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst)
{
    if (bereich && src && dst)
        BMRotation().BereichTransponieren(*bereich, *src, *dst);
    return 0;
}

int BildAlgorithmenInterface1::SpiegelnHorizontalRGB888(const C3I1Matrix* src, C3I1Matrix* dst)
{
    if (!src || !dst || (src->farbFormat != 0 && src->farbFormat != 11))
        return 1;
    return SpaltenUmkehren(*src, *dst);
}

int BildAlgorithmenInterface1::BereichSpiegelnHorizontal(const CBereich* bereich, const CI2Matrix* src,
                                                         CI2Matrix* dst)
{
    if (bereich && src && dst)
        BMFlip().BereichSpaltenUmkehren(*bereich, *src, *dst);
    return 0;
}

int BildAlgorithmenInterface1::SpiegelnVertikalRGB888(const C3I1Matrix* src, C3I1Matrix* dst)
{
    if (!src || !dst || (src->farbFormat != 0 && src->farbFormat != 11))
        return 1;
    return ZeilenUmkehren(*src, *dst);
}

int BildAlgorithmenInterface1::BereichSpiegelnVertikal(const CBereich* bereich, const CI2Matrix* src,
                                                       CI2Matrix* dst)
{
    if (bereich && src && dst)
        BMFlip().BereichZeilenUmkehren(*bereich, *src, *dst);
    return 0;
}

int BildAlgorithmenInterface1::Drehen180RGB888(const C3I1Matrix* src, C3I1Matrix* dst)
{
    if (!src || !dst || (src->farbFormat != 0 && src->farbFormat != 11))
        return 1;
    return Drehen180(*src, *dst);
}

int BildAlgorithmenInterface1::BereichDrehen180(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst)
{
    if (bereich && src && dst)
        BMFlip().BereichDrehen180(*bereich, *src, *dst);
    return 0;
}

// ------------------------------------------------- copies, crops, pastes

namespace {

// The block of dst's size taken from src at pos.
CBereich BlockAb(const int* pos, int srcRows, int srcCols, int dstRows, int dstCols)
{
    CBereich r;
    const int64_t top = pos[0], left = pos[1];
    r.Init(pos[1], pos[0], int(std::min<int64_t>(left + dstCols, srcCols) - 1),
           int(std::min<int64_t>(top + dstRows, srcRows) - 1));
    return r;
}

// All of src, cut to what fits into dst at p.
CBereich GanzAb(const int* p, int srcRows, int srcCols, int dstRows, int dstCols)
{
    CBereich r;
    r.Init(0, 0, int(std::min<int64_t>(srcCols, int64_t(dstCols) - p[1]) - 1),
           int(std::min<int64_t>(srcRows, int64_t(dstRows) - p[0]) - 1));
    return r;
}

// Top-left of a source pasted around a centre point; in 64 bits, since a
// centre may lie anywhere. What lies past int lies past every image.
void UmPunkt(const int* zentrum, int srcRows, int srcCols, int* p)
{
    auto ecke = [](int z, int n) { return int(std::clamp<int64_t>(int64_t(z) - n / 2, 0, INT32_MAX)); };
    p[0] = ecke(zentrum[0], srcRows);
    p[1] = ecke(zentrum[1], srcCols);
}

} // namespace

int BildAlgorithmenInterface1::BereichKopierenRGB(const int* pos, const C3I2Matrizen* src, C3I2Matrizen* dst)
{
    return Rahmen("BildCopy", [&] {
        if (pos && src && dst) {
            const int null[2] = {0, 0};
            BlockAb(pos, src->rows, src->columns, dst->rows, dst->columns).BereichKopierenNachRGB(*src, null, *dst);
        }
        return 0;
    });
}

int BildAlgorithmenInterface1::BereichKopieren16(const int* pos, const CI2Matrix* src, CI2Matrix* dst)
{
    return Rahmen("BildCopy", [&] {
        if (pos && src && dst) {
            const int null[2] = {0, 0};
            BlockAb(pos, src->rows, src->columns, dst->rows, dst->columns).BereichKopierenNach(*src, null, *dst);
        }
        return 0;
    });
}

int BildAlgorithmenInterface1::KopierenRGB888(const C3I1Matrix* src, C3I1Matrix* dst)
{
    return Rahmen("BildCopy", [&] {
        if (src && dst)
            Kopieren(*src, *dst);
        return 0;
    });
}

int BildAlgorithmenInterface1::KopierenRGB16(const C3I2Matrizen* src, C3I2Matrizen* dst)
{
    return Rahmen("BildCopy", [&] {
        if (src && dst)
            Kopieren(*src, *dst);
        return 0;
    });
}

int BildAlgorithmenInterface1::BildCopy(const CI2Matrix* src, CI2Matrix* dst, int)
{
    return Rahmen("BildCopy", [&] {
        if (GleicheBilder(src, dst))
            BildKopieren(*src, *dst);
        return 0;
    });
}

int BildAlgorithmenInterface1::BildCopy8Bit(const CI1Matrix* src, CI1Matrix* dst)
{
    return Rahmen("BildCopy", [&] {
        if (src && dst && src->data && dst->data && src->rows == dst->rows && src->columns == dst->columns &&
            src->rows > 0 && src->columns > 0 && src->data != dst->data)
            std::memcpy(dst->data, src->data, std::size_t(src->rows) * std::size_t(src->columns));
        return 0;
    });
}

namespace {

// In-place crop to the block at pos of the given size, cut to the image; a
// negative position or an empty block leaves the image as it is.
bool Zuschnitt(const int* pos, const int* groesse, int rows, int cols, CBereich& r)
{
    if (!pos || !groesse || pos[0] < 0 || pos[1] < 0 || pos[0] >= rows || pos[1] >= cols || groesse[0] <= 0 ||
        groesse[1] <= 0)
        return false;
    r.Init(pos[1], pos[0], int(std::min<int64_t>(int64_t(pos[1]) + groesse[1], cols) - 1),
           int(std::min<int64_t>(int64_t(pos[0]) + groesse[0], rows) - 1));
    return true;
}

} // namespace

int BildAlgorithmenInterface1::BildShrinkRGB(const int* pos, C3I2Matrizen* bild, const int* groesse)
{
    return Rahmen("BildShrink", [&] {
        CBereich r;
        if (bild && Zuschnitt(pos, groesse, bild->rows, bild->columns, r) && r.BereichAusschneidenRGB(*bild) == 0) {
            bild->rows = bild->validRows = r.bottom - r.top + 1;
            bild->columns = bild->validColumns = r.right - r.left + 1;
        }
        return 0;
    });
}

int BildAlgorithmenInterface1::BildShrink(const int* pos, CI2Matrix* bild, const int* groesse)
{
    return Rahmen("BildShrink", [&] {
        CBereich r;
        if (bild && Zuschnitt(pos, groesse, bild->rows, bild->columns, r) && r.BereichAusschneiden(*bild) == 0) {
            bild->rows = r.bottom - r.top + 1;
            bild->columns = r.right - r.left + 1;
        }
        return 0;
    });
}

int BildAlgorithmenInterface1::BildEinfuegen(const int* pos, const CI2Matrix* src, CI2Matrix* dst)
{
    if (pos && src && dst)
        GanzAb(pos, src->rows, src->columns, dst->rows, dst->columns).BereichKopierenNach(*src, pos, *dst);
    return 0;
}

int BildAlgorithmenInterface1::BildZentriertEinfuegen(const CI2Matrix* src, CI2Matrix* dst)
{
    if (!src || !dst)
        return 0;
    const int p[2] = {std::max((dst->rows - src->rows) / 2, 0), std::max((dst->columns - src->columns) / 2, 0)};
    return BildEinfuegen(p, src, dst);
}

int BildAlgorithmenInterface1::BildEinfuegenUmPunkt(const int* zentrum, const CI2Matrix* src, CI2Matrix* dst)
{
    if (!zentrum || !src || !dst)
        return 0;
    int p[2];
    UmPunkt(zentrum, src->rows, src->columns, p);
    return BildEinfuegen(p, src, dst);
}

int BildAlgorithmenInterface1::BildInBereichEinfuegen(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst)
{
    if (!bereich || !src || !dst)
        return -1;
    if (bereich->right > dst->columns - 1 || bereich->bottom > dst->rows - 1)
        return -1;
    const int64_t h = std::min<int64_t>({int64_t(bereich->bottom) - bereich->top + 1, src->rows,
                                         int64_t(dst->rows) - bereich->top});
    const int64_t w = std::min<int64_t>({int64_t(bereich->right) - bereich->left + 1, src->columns,
                                         int64_t(dst->columns) - bereich->left});
    CBereich block;
    block.Init(0, 0, int(w - 1), int(h - 1));
    const int p[2] = {bereich->top, bereich->left};
    block.BereichKopierenNach(*src, p, *dst);
    return 0;
}

int BildAlgorithmenInterface1::KreisKopieren(const CKreisBereich* kreis, const CI2Matrix* src, const int* zentrum,
                                            CI2Matrix* dst)
{
    if (kreis && src && zentrum && dst)
        kreis->KreisKopierenNach(*src, zentrum, *dst);
    return 0;
}

int BildAlgorithmenInterface1::BereichKopierenNachPosition(const CBereich* bereich, const CI2Matrix* src,
                                                          const int* pos, CI2Matrix* dst)
{
    if (!bereich || !src || !pos || !dst)
        return 1;
    int left = bereich->left, right = bereich->right, top = bereich->top, bottom = bereich->bottom;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    right = std::min(right, src->columns - 1);
    bottom = std::min(bottom, src->rows - 1);
    left = std::max(left, 0);
    top = std::max(top, 0);
    const int64_t w = std::min<int64_t>(int64_t(right) - left + 1, int64_t(dst->columns) - pos[1]);
    const int64_t h = std::min<int64_t>(int64_t(bottom) - top + 1, int64_t(dst->rows) - pos[0]);
    if (w <= 0 || h <= 0)
        return 1;
    CBereich r;
    r.Init(left, top, int(left + w - 1), int(top + h - 1));
    r.BereichKopierenNach(*src, pos, *dst);
    return 0;
}

int BildAlgorithmenInterface1::BildEinfuegenAbSchwelleRGB(const int* pos, const C3I2Matrizen* src,
                                                         C3I2Matrizen* dst, int t0, int t1, int t2)
{
    if (pos && src && dst)
        GanzAb(pos, src->rows, src->columns, dst->rows, dst->columns)
            .BereichKopierenAbSchwelleRGB(*src, pos, *dst, t0, t1, t2);
    return 0;
}

int BildAlgorithmenInterface1::BildEinfuegenAbSchwelle(const int* pos, const CI2Matrix* src, CI2Matrix* dst, int t)
{
    if (pos && src && dst)
        GanzAb(pos, src->rows, src->columns, dst->rows, dst->columns).BereichKopierenAbSchwelle(*src, pos, *dst, t);
    return 0;
}

int BildAlgorithmenInterface1::BildEinfuegenAbSchwelleRGBUmPunkt(const int* zentrum, const C3I2Matrizen* src,
                                                                C3I2Matrizen* dst, int t0, int t1, int t2)
{
    if (!zentrum || !src || !dst)
        return 0;
    int p[2];
    UmPunkt(zentrum, src->rows, src->columns, p);
    return BildEinfuegenAbSchwelleRGB(p, src, dst, t0, t1, t2);
}

int BildAlgorithmenInterface1::BildEinfuegenAbSchwelleUmPunkt(const int* zentrum, const CI2Matrix* src,
                                                             CI2Matrix* dst, int t)
{
    if (!zentrum || !src || !dst)
        return 0;
    int p[2];
    UmPunkt(zentrum, src->rows, src->columns, p);
    return BildEinfuegenAbSchwelle(p, src, dst, t);
}

int BildAlgorithmenInterface1::BildXorEinfuegen(int, const int* pos, const CI2Matrix* src, CI2Matrix* dst)
{
    if (pos && src && dst)
        GanzAb(pos, src->rows, src->columns, dst->rows, dst->columns).BereichXorKopierenNach(*src, pos, *dst);
    return 0;
}

int BildAlgorithmenInterface1::BildXorEinfuegenUmPunkt(int unbenutzt, const int* zentrum, const CI2Matrix* src,
                                                      CI2Matrix* dst)
{
    if (!zentrum || !src || !dst)
        return 0;
    int p[2];
    UmPunkt(zentrum, src->rows, src->columns, p);
    return BildXorEinfuegen(unbenutzt, p, src, dst);
}

// ---------------------------------------------------- grey-value arithmetic

int BildAlgorithmenInterface1::GrauwertShiftLinksBegrenzt(int s, int max, CI2Matrix* bild)
{
    if (s >= 1 && s <= 31 && BildGueltig(bild))
        JedesPixel(bild, [=](int v) { return std::min(max, Links32(v, s)); });
    return 0;
}

int BildAlgorithmenInterface1::GrauwertShiftLinks(int s, CI2Matrix* bild)
{
    if (s >= 1 && s <= 31 && BildGueltig(bild))
        JedesPixel(bild, [=](int v) { return Links32(v, s); });
    return 0;
}

int BildAlgorithmenInterface1::GrauwertShiftRechts(int s, CI2Matrix* bild, int)
{
    return Rahmen("GrauwertShiftRechts", [&] {
        if (s >= 1 && s <= 31 && BildGueltig(bild))
            JedesPixel(bild, [=](int v) { return v >> s; });
        return 0;
    });
}

int BildAlgorithmenInterface1::GrauwertAdditionRGBBegrenzt(int offset, int max, C3I2Matrizen* bild)
{
    if (Ebenen(bild))
        JedeEbene(bild, [=](int v) { return std::min(std::max(W32(int64_t(v) + offset), 0), max); });
    return 0;
}

int BildAlgorithmenInterface1::GrauwertAddition(int offset, C3I2Matrizen* bild, int)
{
    return Rahmen("GrauwertAddition", [&] {
        if (Ebenen(bild))
            JedeEbene(bild, [=](int v) { return std::max(W32(int64_t(v) + offset), 0); });
        return 0;
    });
}

int BildAlgorithmenInterface1::GrauwertAdditionBegrenzt(int offset, int max, CI2Matrix* bild, int)
{
    if (BildGueltig(bild))
        JedesPixel(bild, [=](int v) { return std::min(std::max(W32(int64_t(v) + offset), 0), max); });
    return 0;
}

int BildAlgorithmenInterface1::GrauwertAdditionGrau(int offset, CI2Matrix* bild)
{
    if (BildGueltig(bild))
        JedesPixel(bild, [=](int v) { return std::max(W32(int64_t(v) + offset), 0); });
    return 0;
}

int BildAlgorithmenInterface1::GrauwertMultiplikation(float faktor, CI2Matrix* bild)
{
    if (bild)
        GrauwertMultiplizieren(faktor, *bild);
    return 0;
}

int BildAlgorithmenInterface1::Invertierung(int m, CI2Matrix* bild)
{
    BildInvertieren(m, bild);
    return 0;
}

int BildAlgorithmenInterface1::PunkteEinzeichnen(int marke, const CPunktWertVektor* punkte, CI2Matrix* bild,
                                                 int typ)
{
    if (!punkte || !BildGueltig(bild))
        return 0;
    // Only the filled entries that the list really holds are read.
    const int count = punkte->entries ? std::max(0, std::min(punkte->count, punkte->capacity)) : 0;
    if (typ == 2) {
        JedesPixel(bild, [&](int v) {
            return v < count ? Begrenzt64(punkte->entries[std::size_t(v)].value, 0, 65535) : 0;
        });
        return 0;
    }
    for (int k = 0; k < count; ++k) {
        const CPunktWert& p = punkte->entries[std::size_t(k)];
        if (p.first < 0 || p.first >= bild->rows || p.second < 0 || p.second >= bild->columns)
            continue;
        uint16_t& px = bild->data[std::size_t(p.first) * std::size_t(bild->columns) + std::size_t(p.second)];
        px = static_cast<uint16_t>(marke < 0 ? p.value : (int(px) ^ marke));
    }
    return 0;
}

int BildAlgorithmenInterface1::BildKonstantSetzen(int wert, CI2Matrix* bild, int)
{
    if (BildGueltig(bild))
        std::fill(bild->data, bild->data + Pixel(bild), static_cast<uint16_t>(std::max(wert, 0)));
    return 0;
}

int BildAlgorithmenInterface1::GrauwertBetragsDifferenz(int ref, C3I2Matrizen* bild)
{
    return Rahmen("GrauwertBetragsDifferenz", [&] {
        if (Ebenen(bild))
            JedeEbene(bild, [=](int v) { return W32(std::llabs(int64_t(v) - ref)); });
        return 0;
    });
}

int BildAlgorithmenInterface1::GrauwertBetragsDifferenzGrau(int ref, CI2Matrix* bild)
{
    if (BildGueltig(bild))
        JedesPixel(bild, [=](int v) { return W32(std::llabs(int64_t(v) - ref)); });
    return 0;
}

int BildAlgorithmenInterface1::DynamikbereichAnpassung(int low, int high, C3I2Matrizen* bild)
{
    return Rahmen("DynamikbereichAnpassung", [&] {
        if (Ebenen(bild))
            DynamikbereichAnpassungRGB(low, high, bild);
        return 0;
    });
}

int BildAlgorithmenInterface1::DynamikbereichAnpassungGrau(int low, int high, CI2Matrix* bild)
{
    return Rahmen("DynamikbereichAnpassung", [&] {
        if (low >= high || !BildGueltig(bild))
            return 0;
        int n = 0;
        while (n < 31 && (int64_t(1) << n) < high)
            ++n;
        const int64_t f = static_cast<int64_t>(double(high) / (double(high) - double(low)) * double(int64_t(1) << n));
        uint16_t* p = bild->data;
        const std::size_t count = Pixel(bild);
        for (std::size_t i = 0; i < count; ++i) {
            const int64_t d = std::max<int64_t>(int64_t(p[i]) - low, 0);
            p[i] = static_cast<uint16_t>(std::min<int64_t>(high, (d * f) >> n));
        }
        return 0;
    });
}

int BildAlgorithmenInterface1::ZeilenRotation(int n, CI2Matrix* bild)
{
    return Rahmen("ZeilenRotation", [&] {
        if (!BildGueltig(bild))
            return 0;
        const int cols = bild->columns;
        const int c = ((n % cols) + cols) % cols;
        if (c == 0)
            return 0;
        std::vector<uint16_t> zeile(static_cast<std::size_t>(cols));
        for (int y = 0; y < bild->rows; ++y) {
            uint16_t* row = bild->data + std::size_t(y) * std::size_t(cols);
            std::copy(row, row + cols, zeile.begin());
            std::copy(zeile.end() - c, zeile.end(), row);
            std::copy(zeile.begin(), zeile.end() - c, row + c);
        }
        return 0;
    });
}

int BildAlgorithmenInterface1::SpaltenRotation(int n, CI2Matrix* bild)
{
    return Rahmen("SpaltenRotation", [&] {
        if (n == 0 || !BildGueltig(bild))
            return 0;
        const int rows = bild->rows;
        const int c = ((n % rows) + rows) % rows;
        if (c == 0)
            return 0;
        const std::size_t cols = std::size_t(bild->columns);
        std::vector<uint16_t> kopie(bild->data, bild->data + Pixel(bild));
        for (int y = 0; y < rows; ++y) {
            const int quelle = (y - c + rows) % rows;
            std::copy(kopie.begin() + std::ptrdiff_t(std::size_t(quelle) * cols),
                      kopie.begin() + std::ptrdiff_t(std::size_t(quelle + 1) * cols),
                      bild->data + std::size_t(y) * cols);
        }
        return 0;
    });
}

int BildAlgorithmenInterface1::KehrwertBildBayer(const int* zaehler, int s, CI2Matrix* bild)
{
    if (!zaehler || !BildGueltig(bild))
        return 0;
    int num[4];
    for (int k = 0; k < 4; ++k)
        num[k] = Links32(zaehler[k], s);
    const int cols = bild->columns;
    for (int y = 0; y + 1 < bild->rows; y += 2)
        for (int dy = 0; dy < 2; ++dy) {
            uint16_t* row = bild->data + std::size_t(y + dy) * std::size_t(cols);
            // A last odd column has no partner in its cell and is left as it is.
            for (int x = 0; x + 1 < cols; x += 2)
                for (int dx = 0; dx < 2; ++dx) {
                    const int v = row[x + dx];
                    const int z = num[2 * dy + dx];
                    row[x + dx] = static_cast<uint16_t>(v > 0 ? z / v : z);
                }
        }
    return 0;
}

int BildAlgorithmenInterface1::KehrwertBild(int zaehler, int s, CI2Matrix* bild, int)
{
    if (BildGueltig(bild))
        KehrwertBild2(*bild, zaehler, s);
    return 0;
}

int BildAlgorithmenInterface1::BildMaximum(const CI2Matrix* a, CI2Matrix* b)
{
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, b, [](int va, int vb) { return std::max(va, vb); });
    return 0;
}

int BildAlgorithmenInterface1::BildMinimum(const CI2Matrix* a, CI2Matrix* b)
{
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, b, [](int va, int vb) { return std::min(va, vb); });
    return 0;
}

int BildAlgorithmenInterface1::BildUnd(const CI2Matrix* a, CI2Matrix* b)
{
    BildUndPixelweise(a, b);
    return 0;
}

int BildAlgorithmenInterface1::BildOder(const CI2Matrix* a, CI2Matrix* b)
{
    BildOderPixelweise(a, b);
    return 0;
}

int BildAlgorithmenInterface1::BildXor(const CI2Matrix* a, CI2Matrix* b)
{
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, b, [](int va, int vb) { return va ^ vb; });
    return 0;
}

// The blends divide by k; a zero k has no meaning and is refused.

int BildAlgorithmenInterface1::BildGewichtetUeberlagern(int k, const CI2Matrix* a, CI2Matrix* b)
{
    if (k != 0 && GleicheBilder(a, b))
        ZweiBilder(a, b, b, [=](int va, int vb) { return W32(int64_t(k - va) * vb + int64_t(va) * va) / k; });
    return 0;
}

int BildAlgorithmenInterface1::BildUeberblenden(int k, const CI2Matrix* a, CI2Matrix* b, const CI2Matrix* w)
{
    if (k == 0 || !GleicheBilder(a, b) || !GleicheBilder(a, w))
        return 0;
    const std::size_t n = Pixel(a);
    for (std::size_t i = 0; i < n; ++i) {
        const int vw = w->data[i];
        b->data[i] = static_cast<uint16_t>(W32(int64_t(k - vw) * b->data[i] + int64_t(vw) * a->data[i]) / k);
    }
    return 0;
}

int BildAlgorithmenInterface1::GewichtetesMittel(int wA, int wB, const CI2Matrix* a, CI2Matrix* b)
{
    GewichtetesMittelBerechnen(wA, wB, a, b, b);
    return 0;
}

int BildAlgorithmenInterface1::BildGewichtetUeberlagernLinks(int k, CI2Matrix* a, const CI2Matrix* b)
{
    if (k != 0 && GleicheBilder(a, b))
        ZweiBilder(a, b, a, [=](int va, int vb) { return W32(int64_t(va) * va + int64_t(k - va) * vb) / k; });
    return 0;
}

int BildAlgorithmenInterface1::BildUeberblendenLinks(int k, CI2Matrix* a, const CI2Matrix* b, const CI2Matrix* w)
{
    if (k == 0 || !GleicheBilder(a, b) || !GleicheBilder(a, w))
        return 0;
    const std::size_t n = Pixel(a);
    for (std::size_t i = 0; i < n; ++i) {
        const int vw = w->data[i];
        a->data[i] = static_cast<uint16_t>(W32(int64_t(k - vw) * b->data[i] + int64_t(vw) * a->data[i]) / k);
    }
    return 0;
}

int BildAlgorithmenInterface1::GewichtetesMittelLinks(int wA, int wB, CI2Matrix* a, const CI2Matrix* b)
{
    GewichtetesMittelBerechnen(wA, wB, a, b, a);
    return 0;
}

int BildAlgorithmenInterface1::BildAddition(int offset, const CI2Matrix* a, CI2Matrix* b, int)
{
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, b, [=](int va, int vb) { return std::max(W32(int64_t(offset) + va + vb), 0); });
    return 0;
}

int BildAlgorithmenInterface1::BildDifferenzMitOffset(int offset, const CI2Matrix* a, CI2Matrix* b, int)
{
    return Rahmen("BildDifferenzMitOffset", [&] {
        if (GleicheBilder(a, b))
            DifferenzMitOffsetBegrenzt2(offset, *a, *b, a->columns);
        return 0;
    });
}

int BildAlgorithmenInterface1::BildDifferenzPlus(const CI2Matrix* a, CI2Matrix* b, int)
{
    if (GleicheBilder(a, b))
        BildDifferenzPositiv(*a, *b, a->columns);
    return 0;
}

int BildAlgorithmenInterface1::BildDifferenzGroesserNull2(int max, const CI2Matrix* a, CI2Matrix* b, int)
{
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, b, [=](int va, int vb) { return std::min(std::max(va - vb, 0), max); });
    return 0;
}

int BildAlgorithmenInterface1::BildBetragsDifferenz(const CI2Matrix* a, CI2Matrix* b, int)
{
    if (GleicheBilder(a, b))
        BildDifferenzBetrag2(*a, *b);
    return 0;
}

int BildAlgorithmenInterface1::GruenDifferenz(int phase, int offset, const CI2Matrix* a, const CI2Matrix* b,
                                              CI2Matrix* c, int typ)
{
    if (typ == 0)
        BMGruenDifferenz(phase, offset, a, b, c);
    else if (typ == 1)
        BMGruenDifferenz1(phase, offset, a, b, c);
    else if (typ == 2)
        BMGruenDifferenz2(phase, offset, a, b, c);
    return 0;
}

int BildAlgorithmenInterface1::BildAdditionLinks(int offset, CI2Matrix* a, const CI2Matrix* b, int)
{
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, a, [=](int va, int vb) { return std::max(W32(int64_t(offset) + va + vb), 0); });
    return 0;
}

int BildAlgorithmenInterface1::BildDifferenzMitOffset_L(int offset, CI2Matrix* a, const CI2Matrix* b)
{
    return Rahmen("BildDifferenzMitOffset_L", [&] {
        if (GleicheBilder(a, b))
            ZweiBilder(a, b, a, [=](int va, int vb) { return Begrenzt64(int64_t(va) + offset - vb, 0, 65535); });
        return 0;
    });
}

int BildAlgorithmenInterface1::BildDifferenzPlus_L(CI2Matrix* a, const CI2Matrix* b)
{
    return Rahmen("BildDifferenzPlus_L", [&] {
        if (GleicheBilder(a, b))
            ZweiBilder(a, b, a, [](int va, int vb) { return std::max(va - vb, 0); });
        return 0;
    });
}

int BildAlgorithmenInterface1::BildDifferenzGroesserNull2_L(int max, CI2Matrix* a, const CI2Matrix* b)
{
    return Rahmen("BildDifferenzGroesserNull2_L", [&] {
        if (GleicheBilder(a, b))
            ZweiBilder(a, b, a, [=](int va, int vb) { return std::min(std::max(va - vb, 0), max); });
        return 0;
    });
}

int BildAlgorithmenInterface1::DetailVerstaerkung(int max, int s, int rauschen, int limit, int gs, int gain,
                                                  CI2Matrix* a, const CI2Matrix* b)
{
    if (max < 0 || s < 0 || s > 30 || !GleicheBilder(a, b))
        return 0;
    int g = 0;
    const std::vector<int> t = SchwellenTabelle(max, s, g);
    const int shift = std::min(std::max(gs, 0), 31);
    ZweiBilder(a, b, a, [&](int va, int vb) {
        const int d = Kern(va - vb, Schwelle(t, rauschen, g, s, vb));
        const int r = std::min(std::max(W32(int64_t(gain) * d) >> shift, -limit), limit);
        return int(Begrenzt64(int64_t(vb) + d + r, 0, max));
    });
    return 0;
}

int BildAlgorithmenInterface1::DetailAddition(int max, int s, int rauschen, int limit, int gs, int gain,
                                              CI2Matrix* a, const CI2Matrix* b)
{
    if (max < 0 || s < 0 || s > 30 || !GleicheBilder(a, b))
        return 0;
    int g = 0;
    const std::vector<int> t = SchwellenTabelle(max, s, g);
    const int shift = std::min(std::max(gs, 0), 31);
    const int mitte = max >> 1;
    ZweiBilder(a, b, a, [&](int va, int vb) {
        const int d = Kern(vb - mitte, Schwelle(t, rauschen, g, s, va));
        const int r = std::min(std::max(W32(int64_t(gain) * d) >> shift, -limit), limit);
        return int(Begrenzt64(int64_t(va) + r, 0, max));
    });
    return 0;
}

int BildAlgorithmenInterface1::BildVerhaeltnis(int k, int o, const CI2Matrix* a, CI2Matrix* b)
{
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, b, [=](int va, int vb) { return Verhaeltnis(va - o, vb - o, k); });
    return 0;
}

int BildAlgorithmenInterface1::BildVerhaeltnisLinks(int k, int o, CI2Matrix* a, const CI2Matrix* b)
{
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, a, [=](int va, int vb) { return Verhaeltnis(vb - o, va - o, k); });
    return 0;
}

int BildAlgorithmenInterface1::BildProdukt(int k, const CI2Matrix* a, CI2Matrix* b)
{
    if (k != 0 && GleicheBilder(a, b))
        ZweiBilder(a, b, b, [=](int va, int vb) { return int(int64_t(va) * vb / k); });
    return 0;
}

int BildAlgorithmenInterface1::BildProduktShift(int s, const CI2Matrix* a, CI2Matrix* b)
{
    // A shift of 32 or more leaves only the sign, as 31 does.
    const int shift = std::min(std::max(s, 0), 31);
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, b, [=](int va, int vb) {
            return static_cast<int>(static_cast<uint32_t>(va) * static_cast<uint32_t>(vb)) >> shift;
        });
    return 0;
}

int BildAlgorithmenInterface1::BildVerstaerkungMitOffset(int max, int o, CI2Matrix* a, const CI2Matrix* b)
{
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, a, [=](int va, int vb) { return std::min(std::max(W32(o + int64_t(va) * (vb - o)), 0), max); });
    return 0;
}

int BildAlgorithmenInterface1::WurzelNormierung(int n, int, const CI2Matrix* a, CI2Matrix* b)
{
    if (n < 0 || !GleicheBilder(a, b))
        return 0;
    const std::vector<int> t = WurzelTabelle(n);
    ZweiBilder(a, b, b, [&](int va, int vb) { return WurzelWert(t, va, vb); });
    return 0;
}

int BildAlgorithmenInterface1::WurzelNormierungLinks(int n, int, CI2Matrix* a, const CI2Matrix* b)
{
    if (n < 0 || !GleicheBilder(a, b))
        return 0;
    const std::vector<int> t = WurzelTabelle(n);
    ZweiBilder(a, b, a, [&](int va, int vb) { return WurzelWert(t, va, vb); });
    return 0;
}

// ------------------------------------------------------------------ misc

CTimeTable* BildAlgorithmenInterface1::GetTimeTable()
{
    return timeTable;
}

int BildAlgorithmenInterface1::GleicheGroesse(const CI2Matrix* a, const CI2Matrix* b)
{
    return a && b && a->rows == b->rows && a->columns == b->columns ? 1 : 0;
}

int BildAlgorithmenInterface1::GleicheGroesse2(const CI2Matrix* a, const CI2Matrix* b)
{
    return GleicheGroesse(a, b);
}
