#include "BMBildEntwicklungC000.h"

#include "Algorithmenbeschreibung.h"
#include "BandRunner.h"
#include "DaempfungsLut000.h"
#include "GaussFilter000.h"
#include "KastenFilter000.h"
#include "SchaerfeFilter000.h"
#include "WurzelLuts000.h"
#include "GrauwertArithmetik.h"
#include "SchachbrettFilter000.h"
#include "SchachbrettKernel.h"
#include "WeissAbgleich.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

namespace {

[[nodiscard]] int Text(const char* name, const char* titel, std::initializer_list<const char*> zeilen, int bufferSize,
         int* length, char* buffer)
{
    const std::string kopf = std::string(name) + "::";
    BeschreibungsZeilen z;
    z.Setze(0, kopf.c_str());
    z.Setze(1, titel);
    z.Setze(2, kBeschreibungTrennlinie);
    int i = 3;
    for (const char* s : zeilen)
        z.Setze(i++, s);
    return z.Erstellen(bufferSize, length, buffer);
}

// The detail d in noise units of the level (through the inverse root),
// damped by the table below its size, and back in grey values.
[[nodiscard]] inline int Daempfen(int d, int level, int max, int inversShift, int wurzelShift, int groesse, const uint16_t* invers,
                    const uint16_t* wurzel, const uint16_t* daempfung)
{
    level = level > max ? max : level;
    level = level < 0 ? 0 : level;
    const int f = int((int64_t(d) * invers[level]) >> inversShift);
    const int af = f < 0 ? -f : f;
    if (af >= groesse)
        return d;
    const int w = int((int64_t(daempfung[af]) * wurzel[level]) >> wurzelShift);
    return f < 0 ? -w : w;
}

// Work planes a finished pipeline leaves for the next one. Hosts make a
// pipeline per frame, and six fresh planes of a 16-MPix frame cost the
// kernel some 200 MB of page mapping and clearing every frame. One set is
// kept per thread, the most recent planes taken first: a frame developed in
// row bands runs one pipeline per band on each of the pool's threads, and a
// single shared set would hand each band the planes of another band's size
// and free the rest. The bands of one frame differ by their margins (the
// first and last have one), and the pool hands a thread another band from
// frame to frame, so a plane holding at least the samples asked for is
// taken and shaped to the size asked for; its holder keeps what it can hold
// and hands that back with it. Every stage writes each sample of a plane
// before it reads it, so what a plane held before does not matter. The
// store never allocates: it is reached from destructors.
struct Arbeitsbildvorrat {
    static constexpr int kPlaetze = 6;
    // Planes a little larger than asked for are taken, much larger ones not:
    // a thread would otherwise keep a whole frame's planes for a band.
    static constexpr std::size_t kUebermass = 8;
    struct Platz {
        OwnedI2Matrix ebene;
        std::size_t kapazitaet = 0;
    };
    Platz ebenen[kPlaetze];
    int anzahl = 0;

    // Drops place i, moving the newer ones down.
    void Entfernen(int i)
    {
        for (; i + 1 < anzahl; ++i)
            ebenen[i] = std::move(ebenen[i + 1]);
        ebenen[--anzahl] = Platz{};
    }
    [[nodiscard]] bool Nehmen(int rows, int columns, OwnedI2Matrix& ziel, std::size_t& kapazitaet)
    {
        const std::size_t n = std::size_t(rows) * std::size_t(columns);
        for (int i = anzahl - 1; i >= 0; --i) {
            Platz& p = ebenen[i];
            if (p.kapazitaet < n || p.kapazitaet - n > n / kUebermass)
                continue;
            ziel = std::move(p.ebene);
            ziel->rows = rows;
            ziel->columns = columns;
            kapazitaet = p.kapazitaet;
            Entfernen(i);
            return true;
        }
        return false;
    }
    void Ablegen(OwnedI2Matrix& ebene, std::size_t kapazitaet)
    {
        if (!ebene->data)
            return;
        const std::size_t haelt = std::max(kapazitaet, ebene->Pixels());
        if (anzahl == kPlaetze)
            Entfernen(0);
        ebenen[anzahl++] = Platz{std::move(ebene), haelt};
    }
};

Arbeitsbildvorrat& Vorrat()
{
    thread_local Arbeitsbildvorrat v;
    return v;
}

constexpr const char* kTitel = "Schachbrettfilter(Gruen) + Kantenentsaettigung(Gruen-Gruen) ";
constexpr const char* kMemcpy = "BM               : memcpy";
constexpr const char* kWeiss = "BM               : Weissabgleich";
constexpr const char* kGruen000 = "Gruen            : SchachbrettFilter000 = G+dG (=GG )";
constexpr const char* kGruen003 = "Gruen            : SchachbrettFilter003 = G+dG (=GG )";
constexpr const char* kGruen00 = "Gruen            : SchachbrettFilter00 = G (einfache Mittelung)";
constexpr const char* kDiff00 = "BM   - GG        : SchachbrettDifferenz00 ";
constexpr const char* kFarbe002 = "Farbe   - Gruen  : SchachbrettFilter002 = F - GG ";
constexpr const char* kFarbe004 = "Farbe   - Gruen  : SchachbrettFilter004 = F - GG ";
constexpr const char* kFarbe02 = "Farbe   - Gruen  : SchachbrettFilter02 + SchachbrettFilter00 = F - GG ";
constexpr const char* kDetail002 = "BMGruen - Gruen  : SchachbrettFilter002 = G - GG (normaler Mittelwert) ";
constexpr const char* kDetail00 = "BMGruen - Gruen  : SchachbrettFilter00 = G - GG (normaler Mittelwert) ";
constexpr const char* kDetailBetrag = "BMGruen - Gruen  : SchachbrettFilter00 (Betrag dG) = G_GM ";
constexpr const char* kFarbe1 = "Farbe     1      : Farbdifferenz  + Gruen (- G_GM)";
constexpr const char* kFarbe2 = "Farbe     2      : Transformation + LUT ";

// A fixed-point colour coefficient (x 2^10). Coefficients beyond +-2^30,
// which no sound colour matrix gives, are held there so that their
// products with the samples and the black level stay inside 64 bits; an
// undefined one counts as 0.
int64_t Koeffizient(double v)
{
    constexpr double kGrenze = double(1 << 30);
    if (!(v == v))
        return 0;
    return static_cast<int64_t>(std::clamp(v, -kGrenze, kGrenze));
}

} // namespace

BMBildEntwicklungC000::BMBildEntwicklungC000() : zeitTabelle(std::make_unique<CTimeTable>()) {}

BMBildEntwicklungC000::~BMBildEntwicklungC000() = default;

CTimeTable* BMBildEntwicklungC000::GetTimeTable()
{
    return zeitTabelle.get();
}

int BMBildEntwicklungC000::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return BasisklassenBeschreibung("BildEntwicklung", "BMBildEntwicklungC000", false, bufferSize, length, buffer);
}

BMBildEntwicklungC001::BMBildEntwicklungC001()
{
    const double y[9] = {0.299, 0.587, 0.114, 0.5, -0.419, -0.081, -0.169, -0.331, 0.5};
    for (int i = 0; i < 9; ++i)
        yuv.data[std::size_t(i)] = y[i];
}

BMBildEntwicklungC001::~BMBildEntwicklungC001()
{
    OwnedI2Matrix* ebenen[] = {&kopie, &gruen, &differenz, &rot, &detail, &blau};
    for (int k = 0; k < 6; ++k)
        Vorrat().Ablegen(*ebenen[k], kapazitaet[k]);
}

int BMBildEntwicklungC001::SetBilder(BildEntwicklungBilder* bilder)
{
    lut16 = bilder->lut16;
    // Without a 16-bit table the 8-bit one stays as the last table left it;
    // lending answers 0 either way, and a run checks the table's size.
    static_cast<void>(Lut8Berechnung());
    return 0;
}

int BMBildEntwicklungC001::GetBilder(BildEntwicklungBilder* bilder)
{
    bilder->lut16 = lut16;
    return 0;
}

int BMBildEntwicklungC001::SetParameter(int* ints, double* doubles)
{
    prm.Setzen(ints, doubles);
    return 0;
}

int BMBildEntwicklungC001::GetParameter(int* ints, double* doubles)
{
    prm.Lesen(ints, doubles);
    return 0;
}

int BMBildEntwicklungC001::GetParameterAnzahl(int* ints, int* doubles)
{
    *ints = kEntwicklungInts;
    *doubles = kEntwicklungDoubles;
    return 0;
}

int BMBildEntwicklungC001::Lut8Berechnung()
{
    return Lut8Berechnen(prm.maximum, lut16, lut8);
}

int BMBildEntwicklungC001::ArbeitsbilderAllokieren(int rows, int columns)
{
    int fehler = 0;
    OwnedI2Matrix* ebenen[] = {&kopie, &gruen, &differenz, &rot, &detail, &blau};
    for (int k = 0; k < 6; ++k) {
        OwnedI2Matrix& p = *ebenen[k];
        if (p->data && p->rows == rows && p->columns == columns)
            continue;
        // A plane of another size goes back to the store (another pipeline,
        // or this one, may take it) before one is taken for this size.
        Vorrat().Ablegen(p, kapazitaet[k]);
        p.Freigeben();
        kapazitaet[k] = 0;
        if (rows > 0 && columns > 0 && Vorrat().Nehmen(rows, columns, p, kapazitaet[k]))
            continue;
        try {
            p.Allokieren(rows, columns);
            kapazitaet[k] = p->Pixels();
        } catch (int) {
            ++fehler;
        }
    }
    return fehler;
}

bool BMBildEntwicklungC001::Passt(const CI2Matrix* mosaik, const C3I1Matrix* ausgabe) const
{
    // The assembly reads the table at every clamped result and writes every
    // pixel of the output: without either it would leave their bounds.
    return mosaik && mosaik->data && ausgabe && ausgabe->data && ausgabe->rows == mosaik->rows &&
           ausgabe->columns == mosaik->columns && prm.maximum > 0 &&
           lut8.size() == std::size_t(prm.maximum) + 1 && mosaik->rows > 0 && mosaik->columns > 0;
}

int BMBildEntwicklungC001::Stufen(EntwicklungsProtokoll& log, Gruen gruenArt, Farben farben, CI2Matrix* mosaik)
{
    const int rows = mosaik->rows, cols = mosaik->columns;
    if (ArbeitsbilderAllokieren(rows, cols) != 0)
        return 2;
    log.Schritt("Create");
    {
        // In bands, so that each core also takes the first touch of its
        // share of the fresh copy plane.
        const uint16_t* von = mosaik->data;
        uint16_t* nach = kopie->data;
        const std::size_t C = std::size_t(cols);
        if (const int code = BandRunner{rows, BandRunner::HeightFor(rows), 0}.Run([&](int y0, int y1) {
            std::memcpy(nach + std::size_t(y0) * C, von + std::size_t(y0) * C, std::size_t(y1 - y0) * C * sizeof(uint16_t));
            return 0;
        }))
            return code;
    }
    log.Schritt("Copy");
    WeissAbgleichBayermatrix(prm.maximum, prm.g, prm.phase, prm.schwarz, *kopie);
    log.Schritt("WeissAbgleich01");

    const int phase = prm.phase, g = GruenParitaet(phase), max = prm.maximum;
    // A filter refuses a frame below its reach and leaves its plane as it
    // was; the assembly would read that plane, so the run refuses instead.
    // The white balance stays out: with unusable values it leaves the copy
    // and the run goes on.
    int verweigert = 0;
    switch (gruenArt) {
    case Gruen::Filter000: {
        SchachbrettFilter000 f;
        static_cast<void>(f.SetFilterTyp(0));   // a known type: nothing to refuse
        verweigert |= f.Filterung(g, kopie.get(), gruen.get());
        break;
    }
    case Gruen::Filter003: {
        SchachbrettFilter003 f;
        static_cast<void>(f.SetFilterTyp(0));   // a known type: nothing to refuse
        verweigert |= f.Filterung(g, kopie.get(), gruen.get());
        break;
    }
    case Gruen::Mittel:
        verweigert |= SchachbrettFilter00(*kopie, *gruen, g);
        break;
    }
    if (verweigert)
        return 1;
    log.Schritt("Gruenfilterung");

    switch (farben) {
    case Farben::Filter002:
    case Farben::Filter002Detail00:
    case Farben::Filter004: {
        verweigert |= BMGruenDifferenz(g, max, kopie.get(), gruen.get(), differenz.get());
        log.Schritt("BM-Gruen-Differenzen");
        std::unique_ptr<SchachbrettFilter002> f;
        if (farben == Farben::Filter004) {
            f = std::make_unique<SchachbrettFilter004>();
        } else {
            f = std::make_unique<SchachbrettFilter002>();
            static_cast<void>(f->SetKoeffizienten5x5());   // fixed coefficients: nothing to refuse
        }
        verweigert |= f->Filterung(phase, differenz.get(), rot.get());
        verweigert |= f->Filterung(3 - phase, differenz.get(), blau.get());
        log.Schritt("RB-Gruen-Mittelungen");
        if (farben == Farben::Filter002)
            verweigert |= f->Filterung(g, differenz.get(), detail.get());
        else
            verweigert |= SchachbrettFilter00(*differenz, *detail, g);
        log.Schritt("G-Gruen-Mittelungen");
        break;
    }
    case Farben::MethodeB:
        verweigert |= BMGruenDifferenz(g, max, kopie.get(), gruen.get(), differenz.get());
        log.Schritt("BM-Gruen-Differenzen");
        verweigert |= SchachbrettFilter00(*differenz, *detail, g);
        log.Schritt("G-Gruen-Mittelungen");
        // Blue on a copy, red in place, in this order.
        std::memcpy(kopie->data, differenz->data, mosaik->Pixels() * sizeof(uint16_t));
        SchachbrettInterpolieren(*kopie, 3 - phase);
        verweigert |= SchachbrettFilter00(*kopie, *blau, 1 - g);
        log.Schritt("B-Gruen-Mittelungen");
        SchachbrettInterpolieren(*differenz, phase);
        verweigert |= SchachbrettFilter00(*differenz, *rot, 1 - g);
        log.Schritt("R-Gruen-Mittelungen");
        break;
    case Farben::MethodeC: {
        verweigert |= BMGruenDifferenz(g, max, kopie.get(), gruen.get(), rot.get());
        log.Schritt("BM-Gruen-Differenzen");
        verweigert |= SchachbrettFilter00(*rot, *detail, g);
        log.Schritt("G-Gruen-Mittelungen");
        verweigert |= BMGruenDifferenz1(g, max, rot.get(), detail.get(), differenz.get());
        log.Schritt("BM-Gruen-Differenzen1");
        verweigert |= SchachbrettPikfilter(*differenz, 1 - g, max / 4);
        log.Schritt("BM-Gruen-SchachbrettPikfilter00");
        SchachbrettFilter004 f;
        verweigert |= f.Filterung(phase, differenz.get(), rot.get());
        verweigert |= f.Filterung(3 - phase, differenz.get(), blau.get());
        log.Schritt("RB-Gruen-Mittelungen");
        break;
    }
    }
    return verweigert ? 1 : 0;
}

int BMBildEntwicklungC001::Lauf(Gruen gruenArt, Farben farben, CI2Matrix* mosaik, C3I1Matrix* ausgabe, int schwelle)
{
    EntwicklungsProtokoll log(*zeitTabelle);
    if (!Passt(mosaik, ausgabe))
        return 1;
    const int r = Stufen(log, gruenArt, farben, mosaik);
    if (r != 0)
        return r;
    if (const int e = schwelle >= 0 ? FarbausgabeMitSchwelle(ausgabe, schwelle) : Farbausgabe(ausgabe))
        return e;
    log.Schritt("RGBEntwicklung");
    return 0;
}

// ---------------------------------------------------------------- assembly

int BMBildEntwicklungC001::Farbausgabe(C3I1Matrix* ausgabe)
{
    return ausgabe->farbFormat == 11 ? FarbausgabeYUV422(ausgabe) : FarbausgabeRGB(ausgabe);
}

int BMBildEntwicklungC001::FarbausgabeRGB(C3I1Matrix* ausgabe)
{
    ausgabe->farbFormat = 0;
    return Ausgabe(ausgabe, 0, 0);
}

int BMBildEntwicklungC001::FarbausgabeYUV422(C3I1Matrix* ausgabe)
{
    ausgabe->farbFormat = 11;
    return Ausgabe(ausgabe, 1, 0);
}

int BMBildEntwicklungC001::FarbausgabeMitSchwelle(C3I1Matrix* ausgabe, int schwelle)
{
    return Ausgabe(ausgabe, 2, schwelle);
}

// art 0 RGB, 1 YUV 4:2:2, 2 RGB shrinking only above the threshold.
int BMBildEntwicklungC001::Ausgabe(C3I1Matrix* ausgabe, int art, int schwelle)
{
    const int rows = gruen->rows, cols = gruen->columns, max = prm.maximum, schwarz = prm.schwarz;
    if (!ausgabe || !ausgabe->data || !gruen->data || ausgabe->rows != rows || ausgabe->columns != cols ||
        lut8.size() != std::size_t(max) + 1)
        return 0;
    // The range above the black level in 64 bits: a black level near the
    // smallest int would wrap the difference.
    const long long spanne = static_cast<long long>(max) - schwarz;
    const double s = spanne > 0 ? 1024.0 * max / double(spanne) : 1024.0;
    int64_t c[9];
    for (int i = 0; i < 9; ++i)
        c[i] = Koeffizient(s * prm.m.data[std::size_t(i)]);
    const uint16_t* L = lut8.data();
    const int bytes = art == 1 ? 2 : 3;
    // The planes are read through local pointers: the byte stores may alias
    // anything reached through the members, which would reload every plane
    // pointer and coefficient at every pixel. The kind of output is fixed
    // per pass, outside the pixel loop.
    const uint16_t* __restrict Gp = gruen->data;
    const uint16_t* __restrict Dp = detail->data;
    const uint16_t* __restrict Rp = rot->data;
    const uint16_t* __restrict Bp = blau->data;
    uint8_t* const aus = ausgabe->data;
    auto lauf = [&](auto artKonstante) {
        constexpr int A = decltype(artKonstante)::value;
        // The bands only compute from the planes into the output the caller
        // holds: nothing in them can fail.
        static_cast<void>(BandRunner{rows, BandRunner::HeightFor(rows), 0}.Run([&](int y0, int y1) {
            const int64_t c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3], c4 = c[4], c5 = c[5], c6 = c[6], c7 = c[7],
                          c8 = c[8];
            // The black level enters the sums in 64 bits, like the coefficients.
            const int mx = max, sch = schwelle, C = cols, n = bytes;
            const int64_t sw = schwarz;
            const uint16_t* __restrict Gz = Gp;
            const uint16_t* __restrict Dz = Dp;
            const uint16_t* __restrict Rz = Rp;
            const uint16_t* __restrict Bz = Bp;
            const uint16_t* __restrict Lz = L;
            auto klemme = [mx](int64_t t) { return int(t < 0 ? 0 : t > mx ? mx : t); };
            for (int y = y0; y < y1; ++y) {
                const std::size_t o = std::size_t(y) * C;
                uint8_t* __restrict p = aus + o * n;
                for (int x = 0; x < C; ++x) {
                    const std::size_t i = o + x;
                    const int G = Gz[i], d = Dz[i];
                    int r = Rz[i], b = Bz[i];
                    if (A != 2 || d > sch) {
                        // Toward the offset (no colour), never past it.
                        r = r > mx ? std::max(r - d, mx) : std::min(r + d, mx);
                        b = b > mx ? std::max(b - d, mx) : std::min(b + d, mx);
                    }
                    const int64_t in0 = G + r - mx - sw, in1 = G - sw, in2 = G + b - mx - sw;
                    const int v0 = klemme((c0 * in0 + c1 * in1 + c2 * in2) >> 10);
                    const int v1 = klemme((c3 * in0 + c4 * in1 + c5 * in2) >> 10);
                    const int v2 = klemme((c6 * in0 + c7 * in1 + c8 * in2) >> 10);
                    if constexpr (A == 1) {
                        const int R8 = uint8_t(Lz[v0]), G8 = uint8_t(Lz[v1]), B8 = uint8_t(Lz[v2]);
                        const int luma = std::clamp((306 * R8 + 601 * G8 + 116 * B8) >> 10, 0, 255);
                        const int chroma = (i & 1) == 0 ? (-173 * R8 - 338 * G8 + 512 * B8) >> 10
                                                        : (512 * R8 - 429 * G8 - 82 * B8) >> 10;
                        p[2 * x] = uint8_t(std::clamp(chroma + 128, 0, 255));
                        p[2 * x + 1] = uint8_t(luma);
                    } else {
                        p[3 * x] = uint8_t(Lz[v0]);
                        p[3 * x + 1] = uint8_t(Lz[v1]);
                        p[3 * x + 2] = uint8_t(Lz[v2]);
                    }
                }
            }
            return 0;
        }));
    };
    if (art == 1)
        lauf(std::integral_constant<int, 1>{});
    else if (art == 2)
        lauf(std::integral_constant<int, 2>{});
    else
        lauf(std::integral_constant<int, 0>{});
    return 0;
}

// ---------------------------------------------------------------- variants

int BMBildEntwicklungC001::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf(Gruen::Filter000, Farben::Filter002, m, a);
}
int BMBildEntwicklungC002::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf(Gruen::Filter000, Farben::Filter002Detail00, m, a);
}
int BMBildEntwicklungC003::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf(Gruen::Filter003, Farben::Filter002Detail00, m, a);
}
int BMBildEntwicklungC004::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf(Gruen::Filter003, Farben::Filter004, m, a);
}
int BMBildEntwicklungC005::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf(Gruen::Filter003, Farben::MethodeB, m, a);
}
int BMBildEntwicklungC006::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf(Gruen::Mittel, Farben::MethodeB, m, a);
}
int BMBildEntwicklungC007::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf(Gruen::Mittel, Farben::MethodeB, m, a, prm.maximum >> schwellenShift);
}
int BMBildEntwicklungC008::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf(Gruen::Filter003, Farben::MethodeC, m, a);
}

int BMBildEntwicklungC001::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungC001", kTitel,
                {kMemcpy, kWeiss, kGruen000, kDiff00, kFarbe002, kDetail002, kFarbe1, kFarbe2}, n, l, b);
}
int BMBildEntwicklungC002::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungC002", kTitel,
                {kMemcpy, kWeiss, kGruen000, kDiff00, kFarbe002, kDetail00, kFarbe1, kFarbe2}, n, l, b);
}
int BMBildEntwicklungC003::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungC003", kTitel,
                {kMemcpy, kWeiss, kGruen003, kDiff00, kFarbe002, kDetail00, kFarbe1, kFarbe2}, n, l, b);
}
int BMBildEntwicklungC004::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungC004", kTitel,
                {kMemcpy, kWeiss, kGruen003, kDiff00, kFarbe004, kDetailBetrag, kFarbe1, kFarbe2}, n, l, b);
}
int BMBildEntwicklungC005::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungC005", kTitel,
                {kMemcpy, kWeiss, kGruen003, kDiff00, kFarbe02, kDetailBetrag, kFarbe1, kFarbe2}, n, l, b);
}
int BMBildEntwicklungC006::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungC006", kTitel,
                {kMemcpy, kWeiss, kGruen00, kDiff00, kFarbe02, kDetailBetrag, kFarbe1, kFarbe2}, n, l, b);
}
int BMBildEntwicklungC007::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungC007", kTitel,
                {kMemcpy, kWeiss, kGruen00, kDiff00, kFarbe02, kDetailBetrag,
                 "Farbe     1      : Farbdifferenz  + Gruen (- G_GM, wenn groesser als Rausch-swl", kFarbe2},
                n, l, b);
}
int BMBildEntwicklungC008::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungC008", kTitel,
                {kMemcpy, kWeiss, kGruen003, kDiff00, "BM   - GG        : SchachbrettFilter00 ",
                 "BM   - GG        : SchachbrettDifferenz01 ", "BM   - GG        : SchachbrettPikfilter00 ", kFarbe004,
                 kFarbe1, kFarbe2},
                n, l, b);
}

// ---------------------------------------------------------------- C009

BMBildEntwicklungC009::BMBildEntwicklungC009() = default;

int BMBildEntwicklungC009::Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe)
{
    EntwicklungsProtokoll log(*zeitTabelle);
    if (!Passt(mosaik, ausgabe))
        return 1;
    // Lent tables that cannot be had for the settings refuse the run before
    // any output, rather than develop unsharpened or with an older table.
    // Without lent objects the image is assembled unsharpened as before.
    if (daempfungsObjekt || wurzelObjekt) {
        // A refused table is left unset, which the check below answers.
        static_cast<void>(DaempfungsLutAktualisieren());
        static_cast<void>(WurzelLutsAktualisieren());
        if (!TabellenBereit())
            return 7;
    }
    const int r = Stufen(log, Gruen::Filter003, Farben::MethodeC, mosaik);
    if (r != 0)
        return r;
    // A mean the filter refuses for its length leaves the plane as it was
    // and the run goes on as for any other filter result; one that finds no
    // memory ends the run before the output is written, since the run
    // without the failure would have sharpened with it.
    int mittel = 0;
    try {
        if (mittelungsArt != 0) {
            GaussFilter000::FilterungInBaendern(kastenLaenge, gruen.get(), differenz.get());
        } else {
            KastenFilter000 f;
            mittel = f.Filterung(kastenLaenge, gruen.get(), differenz.get());
        }
    } catch (int code) {
        mittel = code;
    }
    if (mittel == 2)
        return 2;
    log.Schritt("KastenMittelung0");
    // Without lent tables the pass answers 7 and the image is assembled
    // unsharpened; with them the check above made sure the pass runs.
    static_cast<void>(SchaerfungPlusEntsaettigung());
    log.Schritt("SchaerfungPlusEntsaettigung");
    if (const int e = Farbausgabe(ausgabe))
        return e;
    log.Schritt("RGBEntwicklung");
    return 0;
}

bool BMBildEntwicklungC009::TabellenBereit() const
{
    return daempfung && wurzel && invers && daempfungsObjekt && wurzelObjekt &&
           daempfungsObjekt->groesster >= daempfungsGroesse && wurzelObjekt->groesster >= prm.maximum &&
           daempfungsObjekt->tabelle.get() == daempfung && wurzelObjekt->wurzel.get() == wurzel &&
           wurzelObjekt->invers.get() == invers;
}

int BMBildEntwicklungC009::SchaerfungPlusEntsaettigung()
{
    // A refused table is left unset, which the check below answers.
    static_cast<void>(DaempfungsLutAktualisieren());
    static_cast<void>(WurzelLutsAktualisieren());
    const int max = prm.maximum;
    if (!TabellenBereit() || !gruen->data || !rot->data || !blau->data || !differenz->data || max <= 0)
        return 7;
    const int rows = gruen->rows, cols = gruen->columns;
    // Shifts beyond the width of the products would be undefined.
    auto schub = [](int s) { return s > 62 ? 62 : s; };
    const int es = schub(entsaettigungShift), ss = schub(schaerfeShift);
    // Everything the pixel loop reads is held locally: the plane stores
    // could alias the members, which would reload each of them per pixel.
    const int is = std::min(inversShift, 62), ws = std::min(wurzelShift, 62), dg = daempfungsGroesse;
    const int64_t ez = entsaettigungZaehler, sz = schaerfeZaehler;
    const uint16_t* __restrict Ti = invers;
    const uint16_t* __restrict Tw = wurzel;
    const uint16_t* __restrict Td = daempfung;
    uint16_t* __restrict Gp = gruen->data;
    const uint16_t* __restrict Sp = differenz->data;
    uint16_t* __restrict Rp = rot->data;
    uint16_t* __restrict Bp = blau->data;
    if (const int code = BandRunner{rows, BandRunner::HeightFor(rows), 0}.Run([&](int y0, int y1) {
        const std::size_t e = std::size_t(y1) * cols;
        for (std::size_t i = std::size_t(y0) * cols; i < e; ++i) {
            const int G = Gp[i], S = Sp[i];
            const int dd = Daempfen(G - S, S, max, is, ws, dg, Ti, Tw, Td);
            const int64_t p = int64_t(dd) * ez;
            const int a = int((p < 0 ? -p : p) >> es);
            const int r = Rp[i], b = Bp[i];
            Rp[i] = uint16_t(r > max ? std::max(r - a, max) : std::min(r + a, max));
            Bp[i] = uint16_t(b > max ? std::max(b - a, max) : std::min(b + a, max));
            const int64_t g = G + ((int64_t(dd) * sz) >> ss);
            Gp[i] = uint16_t(g < 0 ? 0 : g > max ? max : g);
        }
        return 0;
    }))
        return code;
    return 0;
}

int BMBildEntwicklungC009::DetailDaempfung(int d, int level)
{
    return Daempfen(d, level, prm.maximum, std::min(inversShift, 62), std::min(wurzelShift, 62), daempfungsGroesse,
                    invers, wurzel, daempfung);
}

int BMBildEntwicklungC009::SetDaempfungsLut(DaempfungsLut000* lut)
{
    daempfungsObjekt = lut;
    // A refused table is left unset; the run checks before it sharpens.
    if (lut)
        static_cast<void>(DaempfungsLutAktualisieren());
    return 0;
}

int BMBildEntwicklungC009::DaempfungsLutAktualisieren()
{
    if (!daempfungsObjekt)
        return 1;
    // A size the table refuses leaves no table rather than the one of an
    // earlier size; a negative size damps nothing.
    if ((daempfungsObjekt->groesster != daempfungsGroesse || !daempfungsObjekt->tabelle) &&
        daempfungsObjekt->Init(daempfungsGroesse) != 0 && daempfungsGroesse >= 0) {
        daempfung = nullptr;
        return 1;
    }
    daempfung = daempfungsObjekt->tabelle.get();
    return 0;
}

int BMBildEntwicklungC009::SetWurzelLuts(WurzelLuts000* luts)
{
    wurzelObjekt = luts;
    // Refused tables are left unset; the run checks before it sharpens.
    static_cast<void>(WurzelLutsAktualisieren());
    return 0;
}

int BMBildEntwicklungC009::WurzelLutsAktualisieren()
{
    if (!wurzelObjekt)
        return 1;
    WurzelLuts000& w = *wurzelObjekt;
    // Refused settings keep the tables of earlier ones, which would sharpen
    // with another knee or shift: no tables then, as for a refused damping.
    if ((w.knee != wurzelKnie || w.wurzelShift != wurzelShift || w.inversShift != inversShift ||
         w.groesster != prm.maximum || !w.wurzel || !w.invers) &&
        w.Init(wurzelKnie, wurzelShift, inversShift, prm.maximum) != 0) {
        wurzel = nullptr;
        invers = nullptr;
        return 1;
    }
    wurzel = w.wurzel.get();
    invers = w.invers.get();
    return 0;
}

int BMBildEntwicklungC009::SetSchaerfeParameter(SchaerfeFilterPrm* p)
{
    kastenLaenge = p->FilterLen <= 0 ? 1 : p->FilterLen;
    schaerfeZaehler = p->Verstaerkung_Zaehler;
    schaerfeShift = p->Verstaerkung_Shift < 0 ? 0 : p->Verstaerkung_Shift;
    entsaettigungZaehler = p->Entsaettigung_Zaehler;
    entsaettigungShift = p->Entsaettigung_Shift < 0 ? 0 : p->Entsaettigung_Shift;
    weitere[0] = p->FilterLenGruen;
    weitere[1] = p->vorfilterArtGruen;
    weitere[2] = p->FilterLenRotBlau;
    weitere[3] = p->vorfilterArtRotBlau;
    mittelungsArt = p->mittelungsArt;
    daempfungsGroesse = p->LutDaempfungSwl;
    wurzelKnie = p->wurzelReferenz;
    wurzelShift = p->LutWurzelShift;
    inversShift = p->LutWurzelInversShift;
    // Refused tables are left unset; the run checks before it sharpens.
    if (daempfungsObjekt && daempfungsObjekt->groesster != daempfungsGroesse)
        static_cast<void>(DaempfungsLutAktualisieren());
    static_cast<void>(WurzelLutsAktualisieren());
    return 1;
}

int BMBildEntwicklungC009::GetSchaerfeParameter(SchaerfeFilterPrm* p)
{
    p->FilterLen = kastenLaenge;
    p->Verstaerkung_Zaehler = schaerfeZaehler;
    p->Verstaerkung_Shift = schaerfeShift;
    p->Entsaettigung_Zaehler = entsaettigungZaehler;
    p->Entsaettigung_Shift = entsaettigungShift;
    p->FilterLenGruen = weitere[0];
    p->vorfilterArtGruen = weitere[1];
    p->FilterLenRotBlau = weitere[2];
    p->vorfilterArtRotBlau = weitere[3];
    p->mittelungsArt = mittelungsArt;
    p->LutDaempfungSwl = daempfungsGroesse;
    p->wurzelReferenz = wurzelKnie;
    p->LutWurzelShift = wurzelShift;
    p->LutWurzelInversShift = inversShift;
    return 1;
}

int BMBildEntwicklungC009::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungC009", kTitel,
                {kMemcpy, kWeiss, kGruen003, kDiff00, "BM   - GG        : SchachbrettFilter00 ",
                 "BM   - GG        : SchachbrettDifferenz01 ", "BM   - GG        : SchachbrettPikfilter00 ", kFarbe004,
                 kFarbe1, kFarbe2},
                n, l, b);
}
