/*
 * Develops a raw mosaic into a full-size colour image through half-size planes, with one shared
 * pipeline for all variants. Variante turns a number into a set of stages, Lauf bundles these with
 * the object's images and parameters into an Auftrag, and Entwickeln checks the sizes and then
 * runs balance, green filter, extraction, colour step, tone table and doubling in that order. The
 * colour and tone steps work in place on the half-size planes. Images and parameters must be set
 * before a run; BMBildEntwicklung000 uses the same pipeline but allocates its work images itself
 * in Einstellen.
 */
#include "BMBildEntwicklungA000.h"

#include "Algorithmenbeschreibung.h"
#include "BildVerdopplung.h"
#include "ExtractRGBAusBayermatrix.h"
#include "FarbTransformationKernel.h"
#include "SchachbrettKernel.h"
#include "Tonkurven.h"
#include "WeissAbgleich.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

using Stufen = BMBildEntwicklungA000::Stufen;
using Extraktion = BMBildEntwicklungA000::Extraktion;
using Farbe = BMBildEntwicklungA000::Farbe;

[[nodiscard]] bool HatEbenen(const C3I2Matrizen& e)
{
    return e.planes[0] && e.planes[1] && e.planes[2];
}

// Everything one run works with.
struct Auftrag {
    // The references point at the caller's objects, so an Auftrag must not outlive the run it was
    // built for.
    const Stufen& s;
    const EntwicklungsParameter& prm;
    CI2Matrix* mosaik;
    CI2Matrix* arbeitsbild;
    C3I2Matrizen& halb;
    uint16_t* lut;
    // Read only by the Grenzen kernels; a variant that picks them needs a class whose Grenzen()
    // returns three values.
    const int* grenzen;
    // A non-null aus16 selects the 16-bit output; aus8 is looked at only when aus16 is null.
    C3I2Matrizen* aus16;
    C3I1Matrix* aus8;
    bool filterProtokoll;
};

// Checks pointers and sizes before anything is written, since the later stages rely on them
// without testing again.
[[nodiscard]] bool Passend(const Auftrag& a)
{
    const CI2Matrix* m = a.mosaik;
    if (!m || !m->data || m->rows < 2 || m->columns < 2)
        return false;
    if (!HatEbenen(a.halb) || a.halb.rows < m->rows / 2 || a.halb.columns < m->columns / 2)
        return false;
    // The work image is needed if the filter writes it or the extraction reads it. Variants 2, 3
    // and 4 do neither and run without one.
    const bool gruenBild = a.s.gruenfilter || a.s.extraktion != Extraktion::Einfach;
    if (gruenBild && (!a.arbeitsbild || !a.arbeitsbild->data || a.arbeitsbild->rows != m->rows ||
                      a.arbeitsbild->columns != m->columns))
        return false;
    // The output is measured against the view, not the mosaic: a mosaic of 101 rows with a view of
    // 50 needs an output of exactly 100 rows.
    const int rows = 2 * a.halb.rows, columns = 2 * a.halb.columns;
    if (a.aus16)
        return HatEbenen(*a.aus16) && a.aus16->rows == rows && a.aus16->columns == columns;
    return a.aus8 && a.aus8->data && a.aus8->rows == rows && a.aus8->columns == columns;
}

[[nodiscard]] int Entwickeln(const Auftrag& a, EntwicklungsProtokoll& log)
{
    if (!Passend(a))
        return 1;
    const EntwicklungsParameter& prm = a.prm;
    // A local descriptor, so pointing its data at the balanced copy below leaves the caller's
    // mosaic descriptor unchanged.
    CI2Matrix quelle = *a.mosaik;

    // The balanced copy lives only until the colours are extracted.
    std::unique_ptr<uint16_t[]> kopie;
    if (a.s.weissabgleich) {
        // The nothrow form yields null when memory runs out, which becomes return code 2 instead
        // of an exception.
        kopie.reset(new (std::nothrow) uint16_t[quelle.Pixels()]);
        if (!kopie)
            return 2;
        std::memcpy(kopie.get(), quelle.data, quelle.Pixels() * sizeof(uint16_t));
        quelle.data = kopie.get();
        log.Schritt("BM2 Create");
        WeissAbgleichBayermatrix(prm.maximum, prm.g, prm.phase, prm.schwarz, quelle);
        log.Schritt("WeissAbgleich01");
    }

    // Planes lent larger than the frame give a view larger than half the
    // mosaic, and the extraction fills only half the mosaic of it: the rest
    // would carry what the caller's planes held into the output. It starts
    // cleared instead.
    if (a.halb.rows > quelle.rows / 2 || a.halb.columns > quelle.columns / 2)
        for (uint16_t* e : a.halb.planes)
            std::fill_n(e, std::size_t(a.halb.rows) * std::size_t(a.halb.columns), uint16_t(0));

    // The filter reads quelle, so it has to follow the white balance to see balanced samples. Its
    // green goes to the work image, from which the extraction takes it.
    if (a.s.gruenfilter) {
        // A frame too narrow for the filter's 3 x 3 keeps its green as the
        // mosaic has it: the extraction reads the work image whole, and what
        // the caller's scratch held must not reach the output.
        if (SchachbrettFilter00(quelle, *a.arbeitsbild, GruenParitaet(prm.phase)) != 0 &&
            a.arbeitsbild->data != quelle.data)
            std::copy_n(quelle.data, quelle.Pixels(), a.arbeitsbild->data);
        if (a.filterProtokoll)
            log.Schritt("SchachbrettFilter00");
    }

    // Gruen and MitGruen take the work image as well as the mosaic; Einfach works from the mosaic
    // alone.
    switch (a.s.extraktion) {
    case Extraktion::Gruen:
        ExtractRGBAusBayermatrix(prm.phase, quelle, *a.arbeitsbild, a.halb);
        break;
    case Extraktion::MitGruen:
        ExtractRGBAusBayermatrixMitGruen(prm.phase, quelle, *a.arbeitsbild, a.halb);
        break;
    case Extraktion::Einfach:
        ExtractRGBAusBayermatrixEinfach(prm.phase, quelle, a.halb);
        break;
    }
    log.Schritt("ExtractRGBAusBayermatrix");
    // The samples now live in the half-size planes, so the copy's memory is released before the
    // colour step. After this quelle must not be read, as its data pointer may refer to the
    // released copy.
    if (kopie) {
        kopie.reset();
        log.Schritt("BM2 Clear");
    }

    // The white balance of a balanced copy is already in the samples.
    const double* matrix = (a.s.weissabgleich ? prm.m : prm.e).data.data();
    const int rows = a.halb.rows, columns = a.halb.columns;
    uint16_t* const* p = a.halb.planes;
    // True only when a table exists and is not a step of its own, so the table is applied at most
    // once. Without a table the plain kernels run and no tone curve is applied.
    const bool tabelleImFarbschritt = !a.s.lutSchritt && a.lut;
    int farbe = 0;
    switch (a.s.farbe) {
    case Farbe::Int:
    case Farbe::IntLut:
        if (a.s.farbe == Farbe::IntLut && tabelleImFarbschritt)
            farbe = FarbTransformationInt_3x3Lut(prm.maximum, matrix, columns, rows, p[0], p[1], p[2], a.lut);
        else
            farbe = FarbTransformationInt_3x3(prm.maximum, matrix, columns, rows, p[0], p[1], p[2]);
        break;
    case Farbe::Grenzen:
        if (tabelleImFarbschritt)
            farbe = FarbTransformationInt_3x3mGLut(a.grenzen, matrix, columns, rows, p[0], p[1], p[2], a.lut);
        else
            farbe = FarbTransformationInt_3x3mG(a.grenzen, matrix, columns, rows, p[0], p[1], p[2]);
        break;
    }
    // A maximum the matrix cannot be scaled to leaves the colours
    // untransformed: refused before the output is written.
    if (farbe != 0)
        return 1;
    log.Schritt("FarbTransformationInt_3x3");

    // Runs after the matrix because the table is applied to the transformed colours, indexed in
    // the same range up to prm.maximum.
    if (a.s.lutSchritt && a.lut) {
        LutAnwendenRGB(rows, columns, p[0], p[1], p[2], prm.maximum, a.lut);
        log.Schritt("LookUpTransformation");
    }

    if (a.aus16) {
        for (int i = 0; i < 3; ++i) {
            // Each plane is doubled separately, and Passend has already ensured that the target
            // has exactly twice the rows and columns.
            const CI2Matrix von{rows, columns, p[i]};
            CI2Matrix nach{a.aus16->rows, a.aus16->columns, a.aus16->planes[i]};
            if (a.s.diagonalPaar)
                PixelVerdopplungBilinear2(von, nach);
            else
                PixelVerdopplungBilinear(von, nach);
        }
    } else {
        // The 8-bit path doubles and interleaves in one call with a shift derived from
        // prm.maximum; diagonalPaar has no effect here.
        BildVerdopplungRGB888(a.halb, *a.aus8, AusgabeShift(prm.maximum));
    }
    log.Schritt("BildVerdopplung");
    return 0;
}

// Scales the maximum by g / gmax and truncates: g 1.5, gmax 2 and maximum 16383 give 12287.25,
// hence 12287. A gmax that is not positive gives the maximum itself, which avoids the division.
[[nodiscard]] int Grenze(double g, int maximum, double gmax)
{
    if (!(gmax > 0))
        return maximum;
    const double v = g * double(maximum) / gmax;
    // Converting a double outside the int range is undefined, so such values are clamped first.
    // The lowest int is written as a difference because 2147483648 does not fit an int.
    return v >= 2147483647.0 ? 2147483647 : v <= -2147483648.0 ? -2147483647 - 1 : static_cast<int>(v);
}

// Each case states only what differs from the defaults in Stufen. Number 1, like any number
// without a case, gets those defaults: filtered green, integer matrix and a separate tone step.
Stufen Variante(int nummer)
{
    Stufen s;
    switch (nummer) {
    case 2:
        s.gruenfilter = false;
        s.extraktion = Extraktion::Einfach;
        break;
    case 3:
        s.gruenfilter = false;
        s.extraktion = Extraktion::Einfach;
        s.farbe = Farbe::IntLut;
        s.lutSchritt = false;
        break;
    // The limits and the tone table are both handled in the colour kernel. The diagonal pair
    // changes only the 16-bit doubling.
    case 4:
        s.gruenfilter = false;
        s.extraktion = Extraktion::Einfach;
        s.farbe = Farbe::Grenzen;
        s.lutSchritt = false;
        s.diagonalPaar = true;
        break;
    case 5:
        s.extraktion = Extraktion::MitGruen;
        break;
    // Needs the channel limits, which BMBildEntwicklungA006 inherits from BMBildEntwicklungA004.
    case 6:
        s.extraktion = Extraktion::MitGruen;
        s.farbe = Farbe::Grenzen;
        s.lutSchritt = false;
        break;
    // The balance is applied to the samples, so Entwickeln picks prm.m over prm.e; using the
    // folded matrix here would balance twice.
    case 7:
        s.weissabgleich = true;
        s.extraktion = Extraktion::MitGruen;
        s.farbe = Farbe::IntLut;
        s.lutSchritt = false;
        break;
    default:
        break;
    }
    return s;
}

} // namespace

BMBildEntwicklungA000::BMBildEntwicklungA000() : zeitTabelle(std::make_unique<CTimeTable>()) {}

BMBildEntwicklungA000::~BMBildEntwicklungA000() = default;

CTimeTable* BMBildEntwicklungA000::GetTimeTable()
{
    return zeitTabelle.get();
}

int BMBildEntwicklungA000::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return StandardBeschreibung("BMBildEntwicklungA000", bufferSize, length, buffer);
}

// Grenzen() is virtual, so the same code hands over null for classes without limits and the
// current array for those derived from BMBildEntwicklungA004.
int BMBildEntwicklungA001::Lauf(const Stufen& s, CI2Matrix* mosaik, C3I2Matrizen* ausgabe16, C3I1Matrix* ausgabe8)
{
    EntwicklungsProtokoll log(*zeitTabelle);
    const Auftrag a{s, prm, mosaik, arbeitsbild, halb, lut16, Grenzen(), ausgabe16, ausgabe8, true};
    return Entwickeln(a, log);
}

// Keeps the pointers it is given, so the images must stay alive for later runs.
int BMBildEntwicklungA001::SetBilder(BildEntwicklungBilder* bilder)
{
    arbeitsbild = bilder->arbeitsbild;
    ebenen = bilder->ebenen;
    lut16 = bilder->lut16;
    // The view is computed here: planes of 3000 x 4000 give 1500 x 2000 over the same buffers. If
    // the lent sizes change later, SetBilder must be called again. Without planes the view is
    // empty and Passend refuses the run.
    if (ebenen)
        halb.Init(ebenen->rows / 2, ebenen->columns / 2, ebenen->planes[0], ebenen->planes[1], ebenen->planes[2]);
    else
        halb.Init(0, 0, nullptr, nullptr, nullptr);
    return 0;
}

int BMBildEntwicklungA001::SetParameter(int* ints, double* doubles)
{
    prm.Setzen(ints, doubles);
    return 0;
}

// Hands back the planes as they were lent, at their full size, not the halved view.
int BMBildEntwicklungA001::GetBilder(BildEntwicklungBilder* bilder)
{
    bilder->arbeitsbild = arbeitsbild;
    bilder->ebenen = ebenen;
    bilder->lut16 = lut16;
    return 0;
}

int BMBildEntwicklungA001::GetParameter(int* ints, double* doubles)
{
    prm.Lesen(ints, doubles);
    return 0;
}

int BMBildEntwicklungA001::GetParameterAnzahl(int* ints, int* doubles)
{
    *ints = kEntwicklungInts;
    *doubles = kEntwicklungDoubles;
    return 0;
}

int BMBildEntwicklungA004::SetParameter(int* ints, double* doubles)
{
    static_cast<void>(BMBildEntwicklungA001::SetParameter(ints, doubles));   // only stores and folds the values
    // The limits depend on the values just stored, so the base call has to come first. They are
    // recomputed only here; writing prm directly leaves them as they were.
    for (int i = 0; i < 3; ++i)
        grenzen[i] = Grenze(prm.g[i], prm.maximum, prm.GMax());
    return 0;
}

// Generates both entry points of a class from one variant number. Each passes null for the other
// target, which is how Passend and Entwickeln tell 16-bit from 8-bit output.
#define A_VARIANTE(klasse, nummer)                                                                                \
    int klasse::Entwicklung(CI2Matrix* mosaik, C3I2Matrizen* ausgabe)                                             \
    {                                                                                                             \
        return Lauf(Variante(nummer), mosaik, ausgabe, nullptr);                                                  \
    }                                                                                                             \
    int klasse::EntwicklungRGB8(CI2Matrix* mosaik, C3I1Matrix* ausgabe)                                           \
    {                                                                                                             \
        return Lauf(Variante(nummer), mosaik, nullptr, ausgabe);                                                  \
    }

A_VARIANTE(BMBildEntwicklungA001, 1)
A_VARIANTE(BMBildEntwicklungA002, 2)
A_VARIANTE(BMBildEntwicklungA003, 3)
A_VARIANTE(BMBildEntwicklungA004, 4)
A_VARIANTE(BMBildEntwicklungA005, 5)
A_VARIANTE(BMBildEntwicklungA006, 6)
A_VARIANTE(BMBildEntwicklungA007, 7)

#undef A_VARIANTE

BMBildEntwicklung000::BMBildEntwicklung000() : zeitTabelle(std::make_unique<CTimeTable>()) {}

BMBildEntwicklung000::~BMBildEntwicklung000()
{
    halb.Freigeben();
}

// Parameters, table pointer and reserved value are stored before the allocation, so they are
// already replaced when this returns an error.
int BMBildEntwicklung000::Einstellen(double g0, double g1, double g2, const DMatrix& m, int rows, int columns,
                                     uint16_t* lut, int phase, int reserviertWert, int maximum)
{
    const int ints[3] = {0, maximum, phase};
    // The gains fill places 0 to 2 and the matrix 3 to 11. A matrix with fewer than nine values
    // leaves the remaining places zero.
    double doubles[kEntwicklungDoubles] = {g0, g1, g2};
    for (int i = 0; i < 9 && std::size_t(i) < m.data.size(); ++i)
        doubles[3 + i] = m.data[std::size_t(i)];
    prm.Setzen(ints, doubles);
    lut16 = lut;
    reserviert = reserviertWert;
    // Allokieren reports failure by throwing an int, which is turned into the return code here so
    // that it does not leave the method as an exception.
    try {
        arbeitsbild.Allokieren(rows, columns);
    } catch (int code) {
        halb.Freigeben();
        return code;
    }
    // Both images are released if the planes fail, so the work image is not kept without them.
    if (halb.Allokieren(rows / 2, columns / 2) != 0 || !HatEbenen(halb)) {
        arbeitsbild.Freigeben();
        halb.Freigeben();
        return 2;
    }
    return 0;
}

// Runs variant 1 on the images from Einstellen. It needs no limits, and the false at the end keeps
// the green filter out of the time log though the filter still runs.
int BMBildEntwicklung000::Entwicklung(CI2Matrix* mosaik, C3I2Matrizen* ausgabe)
{
    EntwicklungsProtokoll log(*zeitTabelle);
    const Stufen s = Variante(1);
    const Auftrag a{s, prm, mosaik, arbeitsbild.get(), halb, lut16, nullptr, ausgabe, nullptr, false};
    return Entwickeln(a, log);
}
