/*
 * Develops a Bayer mosaic in stages: a green image, its offset difference to the mosaic, optional
 * sharpening of the green, and a colour kernel that writes through a tone table. E001 to E007
 * describe their stages in a Plan that Lauf carries out; E008 to E011 pass a kernel through Lauf8
 * or Lauf16 to Abschluss, which calls Vorverarbeitung first. Both paths overwrite the lent work
 * image with green and plane 0 with the difference, and may use plane 1 for detail. Parameters and
 * images must be set first, and the 8-bit table must fit the current maximum.
 */
#include "BMBildEntwicklungE000.h"

#include "Algorithmenbeschreibung.h"
#include "BayerFarbebenen.h"
#include "GrossePuffer.h"
#include "SchachbrettFarbDifferenz.h"
#include "SchachbrettKernel.h"
#include "SchaerfeFilter000.h"
#include "SkalierteDifferenz.h"

#include <initializer_list>
#include <string>

namespace {

constexpr const char* kGM = "GM                      : Schachbrettfilter(BM)";
constexpr const char* kBMGM = "BM_GM = BM-GM + GwMax   : BildDifferenzVerschoben";
constexpr const char* kZaehler = "Verstaerkungzaehler >0  : ";
constexpr const char* kGMGM = " - GM_GM        : Schachbrettfilter(BM_GM) ";
// With this formula a Verstaerkungzaehler of 3 and a Verstaerkungshift of 2 add three quarters of
// the filtered difference to the green.
constexpr const char* kSumme = " - GM = GM + (Verstaerkungzaehler*GM_GM)>>Verstaerkungshift";
constexpr const char* kZusammen = "zusammengefasst";
constexpr const char* kSchaerfeTitel = "Schachbrettfilter<BM> + Schaerfefilter + FarbDifferenzInterpolation";
constexpr const char* kRGB01 = "RGB :  SchachbrettFarbDifferenzInterpolation01( BM_GM, GM,  )";
constexpr const char* kRGB02 = "RGB :  SchachbrettFarbDifferenzInterpolation02( BM_GM, GM,  )";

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

// Takes a reference, so callers test the matrix pointer for null beforehand; the data pointer is
// tested here.
[[nodiscard]] bool GleicheGroesse(const CI2Matrix& a, int rows, int cols) { return a.data && a.rows == rows && a.columns == cols; }

using Plan = BMBildEntwicklungE001::Plan;
using Gruenstufe = BMBildEntwicklungE001::Gruenstufe;
using Schaerfung = BMBildEntwicklungE001::Schaerfung;

// Sets kern8 alone, so such a plan belongs to a run with an 8-bit output. Without a name the plan
// keeps its default kernName for the log.
Plan Plan8(Gruenstufe g, Schaerfung s, BMBildEntwicklungE001::Kern8 k, const char* name = nullptr)
{
    Plan p;
    p.gruen = g;
    p.schaerfung = s;
    p.kern8 = k;
    if (name)
        p.kernName = name;
    return p;
}

// The counterpart for 16-bit output: kern8 stays unset, and the log name is the plan's default.
Plan Plan16(Gruenstufe g, Schaerfung s, BMBildEntwicklungE001::Kern16 k)
{
    Plan p;
    p.gruen = g;
    p.schaerfung = s;
    p.kern16 = k;
    return p;
}

} // namespace

BMBildEntwicklungE000::BMBildEntwicklungE000() : zeitTabelle(std::make_unique<CTimeTable>()) {}

BMBildEntwicklungE000::~BMBildEntwicklungE000() = default;

// The pointer stays valid as long as the pipeline; the log in it is that of the latest run.
CTimeTable* BMBildEntwicklungE000::GetTimeTable()
{
    return zeitTabelle.get();
}

int BMBildEntwicklungE000::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return BasisklassenBeschreibung("BildEntwicklung", "BMBildEntwicklungE000", false, bufferSize, length, buffer);
}

// ---------------------------------------------------------------- E001 state

int BMBildEntwicklungE001::SetBilder(BildEntwicklungBilder* bilder)
{
    // The images are borrowed, not copied, and serve as scratch space: a run overwrites their
    // contents. Null is accepted here and refused by the run.
    gruen = bilder->arbeitsbild;
    ebenen = bilder->ebenen;
    lut16 = bilder->lut16;
    // Without a 16-bit table the 8-bit one stays as the last table left it;
    // lending answers 0 either way, and a run checks the table's size.
    static_cast<void>(Lut8Berechnung());
    return 0;
}

int BMBildEntwicklungE001::GetBilder(BildEntwicklungBilder* bilder)
{
    // bilder->lut8 is left alone, because this family keeps its 8-bit table in a vector of its
    // own.
    bilder->arbeitsbild = gruen;
    bilder->ebenen = ebenen;
    bilder->lut16 = lut16;
    return 0;
}

int BMBildEntwicklungE001::SetParameter(int* ints, double* doubles)
{
    // The 8-bit table is not rebuilt here. After a change of the maximum from 1023 to 4095 the old
    // table has the wrong length, and 8-bit runs return 1 until SetBilder or Lut8Berechnung has
    // built a new one.
    prm.Setzen(ints, doubles);
    return 0;
}

int BMBildEntwicklungE001::GetParameter(int* ints, double* doubles)
{
    prm.Lesen(ints, doubles);
    return 0;
}

int BMBildEntwicklungE001::GetParameterAnzahl(int* ints, int* doubles)
{
    *ints = kEntwicklungInts;
    *doubles = kEntwicklungDoubles;
    return 0;
}

int BMBildEntwicklungE001::Lut8Berechnung()
{
    return Lut8Berechnen(prm.maximum, lut16, lut8);
}

// Builds a table in three equal parts: the first value repeated, the real table, the last value
// repeated. A kernel that gets a pointer to the middle part can look up values somewhat below 0 or
// above the maximum without clamping them. For a maximum of 255 there are 768 entries and the
// middle starts at 256; index -1 then reads the first value, index 256 the last one, and indices
// -256 to 511 stay inside.
int BMBildEntwicklungE002::Lut8Berechnung()
{
    if (!lut16)
        return 1;
    const int max = prm.maximum;
    if (max <= 0)
        return 0;
    std::vector<uint16_t> mitte;
    // With a table and a maximum above 0 there is nothing to refuse.
    static_cast<void>(Lut8Berechnen(max, lut16, mitte));
    // Widened before the addition, so the + 1 cannot overflow an int.
    const std::size_t n = std::size_t(max) + 1;
    // assign discards the old contents, so repeated calls do not make the table grow.
    lut8.assign(n, mitte.front());
    lut8.insert(lut8.end(), mitte.begin(), mitte.end());
    lut8.insert(lut8.end(), n, mitte.back());
    return 0;
}

// ---------------------------------------------------------------- the run

int BMBildEntwicklungE001::Lauf(const Plan& plan, int zaehler, int shift, CI2Matrix* mosaik, C3I1Matrix* aus8,
                                C3I2Matrizen* aus16)
{
    // Created before the checks, so that a refused run has its log too.
    EntwicklungsProtokoll log(*zeitTabelle);
    const int max = prm.maximum;
    // Only planes 0 and 1 are used as work space, so a missing third plane is no reason to refuse.
    if (!mosaik || !mosaik->data || !gruen || !ebenen || !ebenen->planes[0] || !ebenen->planes[1])
        return 1;
    const int rows = mosaik->rows, cols = mosaik->columns;
    if (!GleicheGroesse(*gruen, rows, cols) || ebenen->rows != rows || ebenen->columns != cols || max <= 0)
        return 1;
    // A size the kernel refuses would leave the output stale after the
    // green and difference images were rebuilt.
    if (!SchachbrettFarbDifferenzMassePassen(rows, cols, max))
        return 1;
    // For a maximum of 4095 this is 4096 entries for the plain table and 12288 for the three-part
    // one. The exact comparison below also catches a table left over from another maximum.
    const std::size_t tabelle = plan.dreiteilig ? 3 * (std::size_t(max) + 1) : std::size_t(max) + 1;
    if (aus8 && (!aus8->data || aus8->rows != rows || aus8->columns != cols ||
                 (aus8->farbFormat != 0 && aus8->farbFormat != 1) || lut8.size() != tabelle))
        return 1;
    // The 16-bit output depends on lut16 alone, so the size of the 8-bit table is not tested for
    // it. lut16 is a bare pointer whose length cannot be tested; the caller has to lend one that
    // suits the maximum.
    if (aus16 && (!lut16 || aus16->rows != rows || aus16->columns != cols || !aus16->planes[0] ||
                  !aus16->planes[1] || !aus16->planes[2]))
        return 1;

    // One parity, derived from the Bayer phase, goes to every checkerboard stage, so that all of
    // them agree on which cells are green.
    const int g = GruenParitaet(prm.phase);
    // Views onto the lent planes, with nothing allocated: what the stages write here is still in
    // the caller's planes after the run.
    CI2Matrix differenz{rows, cols, ebenen->planes[0]};
    CI2Matrix detail{rows, cols, ebenen->planes[1]};

    switch (plan.gruen) {
    case Gruenstufe::Filter:
        // The green must be complete before the difference is formed, since the difference is
        // taken against it. The difference carries an offset because unsigned samples cannot hold
        // negative values.
        SchachbrettFilter00(*mosaik, *gruen, g);
        log.Schritt("Gruenfilterung");
        DifferenzMitOffsetBegrenzt(max, *mosaik, *gruen, differenz, cols);
        log.Schritt("BildDifferenzVerschoben");
        break;
    case Gruenstufe::FilterLutDifferenz:
        SchachbrettFilter00(*mosaik, *gruen, g);
        log.Schritt("Gruenfilterung");
        BildDifferenzMitOffsetLut(max, *mosaik, *gruen, differenz);
        log.Schritt("BildDifferenzVerschoben");
        break;
    case Gruenstufe::Zusammen:
        // Produces green and difference in a single call, which is why the log gets one entry here
        // instead of two.
        SchachbrettTiefpassUndDifferenz(max, *mosaik, *gruen, differenz, g);
        log.Schritt("SchachbrettFilter00_PlusDifferenz");
        break;
    }

    // A zaehler of 0 or less turns sharpening off whatever the plan says; E001 and E002 pass 0.
    if (zaehler > 0) {
        switch (plan.schaerfung) {
        case Schaerfung::Keine:
            break;
        case Schaerfung::Einfach:
        case Schaerfung::EinfachLut:
            // Filters the difference into the detail plane and then adds the scaled detail to the
            // green in place. The difference itself is not recomputed, so the kernel combines a
            // sharpened green with a difference taken against the unsharpened one.
            SchachbrettFilter00(differenz, detail, g);
            log.Schritt("GruenfilterungPlus");
            (plan.schaerfung == Schaerfung::Einfach ? SkalierteDifferenzAddieren : SkalierteDifferenzAddierenLut)(
                max, max, detail, *gruen, zaehler, shift);
            log.Schritt("BildSummeVerschobenPlus");
            break;
        case Schaerfung::Schachbrett:
            // Filters and adds in one call straight from the difference, so the detail plane is
            // not written in this case.
            SkalierteDifferenzAddierenSchachbrett(max, max, differenz, *gruen, g, zaehler, shift);
            log.Schritt("SchachbrettFilter00_PlusDifferenzSub");
            break;
        case Schaerfung::Filter5x5:
        case Schaerfung::Filter7x7:
            (plan.schaerfung == Schaerfung::Filter5x5 ? SchachbrettFilter5x5 : SchachbrettFilter7x7)(differenz, detail,
                                                                                                    g);
            log.Schritt("GruenfilterungPlus");
            SkalierteDifferenzAddieren(max, max, detail, *gruen, zaehler, shift);
            log.Schritt("BildSummeVerschobenPlus");
            break;
        case Schaerfung::Filter5x5Temporaer: {
            // The detail comes from a 5 x 5 green of its own; the kernel still
            // takes the difference image of the first stage.
            const std::size_t n = std::size_t(rows) * std::size_t(cols);
            // The size is in bytes, two per sample: 4000 x 3000 pixels need 24,000,000 bytes for
            // each of the two buffers.
            GrossPuffer<uint16_t> t1(static_cast<uint16_t*>(GrossAllokieren(n * 2)));
            GrossPuffer<uint16_t> t2(static_cast<uint16_t*>(GrossAllokieren(n * 2)));
            // By now the green and the difference have been rebuilt, but the output has not been
            // touched.
            if (!t1 || !t2)
                return 2;
            CI2Matrix v1{rows, cols, t1.get()}, v2{rows, cols, t2.get()};
            SchachbrettFilter5x5(*mosaik, v1, g);
            log.Schritt("SchachbrettFilter5x5_mitZeilenFiltern");
            DifferenzMitOffsetBegrenzt(max, *mosaik, v1, v2, cols);
            log.Schritt("BildDifferenzVerschoben");
            // Only this result outlives the block: v1 and v2 are intermediate, and the green that
            // gets sharpened is still the one from the first stage.
            SchachbrettFilter5x5(v2, detail, g);
            log.Schritt("GruenfilterungPlus");
            SkalierteDifferenzAddieren(max, max, detail, *gruen, zaehler, shift);
            log.Schritt("BildSummeVerschobenPlus");
            break;
        }
        }
    }

    // Skips the first of the three parts, so that index 0 of the pointer is the entry for value 0.
    // With a maximum of 4095 that is entry 4096 of the vector.
    const uint16_t* tabelle8 = plan.dreiteilig ? lut8.data() + max + 1 : lut8.data();
    const int status = aus8 ? plan.kern8(differenz, *gruen, *aus8, prm.phase, max, tabelle8)
                            : plan.kern16(differenz, *gruen, *aus16, prm.phase, max, lut16);
    // The kernel's name is logged only after success, so a log that ends before it shows that the
    // kernel refused or failed.
    if (status != 0)
        return status;
    log.Schritt(plan.kernName);
    return 0;
}

int BMBildEntwicklungE001::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    Plan p = Plan8(Gruenstufe::Filter, Schaerfung::Keine, SchachbrettFarbDifferenzInterpolation00RGB8LutEinfach);
    // This class builds the plain table of maximum + 1 entries, so the three-part layout must be
    // switched off for both the size check and the table pointer.
    p.dreiteilig = false;
    return Lauf(p, 0, 0, m, a, nullptr);
}

int BMBildEntwicklungE002::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    // Needs the three-part table that this class's Lut8Berechnung builds; a plain one fails the
    // size check in Lauf.
    return Lauf(Plan8(Gruenstufe::Filter, Schaerfung::Keine, SchachbrettFarbDifferenzInterpolation00RGB8Lut), 0, 0,
                m, a, nullptr);
}

int BMBildEntwicklungE003::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf(Plan8(Gruenstufe::Filter, Schaerfung::Einfach, SchachbrettFarbDifferenzInterpolation00RGB8Lut),
                verstaerkungZaehler, verstaerkungShift, m, a, nullptr);
}

int BMBildEntwicklungE003::Entwicklung16(CI2Matrix* m, C3I2Matrizen* a)
{
    return Lauf(Plan16(Gruenstufe::Filter, Schaerfung::Einfach, SchachbrettFarbDifferenzInterpolation00RGB16LutV2),
                verstaerkungZaehler, verstaerkungShift, m, nullptr, a);
}

// Returns 1 on every call, unlike SetParameter, which returns 0; a caller must not read the 1 as a
// failure.
int BMBildEntwicklungE003::SetZusatzParameter(SchaerfeFilterPrm* p)
{
    verstaerkungZaehler = p->Verstaerkung_Zaehler;
    // A negative shift count is undefined in C++, so -2 is stored as 0. The zaehler is kept as
    // given, since 0 or less has a meaning: no sharpening.
    verstaerkungShift = p->Verstaerkung_Shift < 0 ? 0 : p->Verstaerkung_Shift;
    return 1;
}

// Hands back the stored values, so a negative shift set earlier is read back as 0.
int BMBildEntwicklungE003::GetZusatzParameter(SchaerfeFilterPrm* p)
{
    p->Verstaerkung_Zaehler = verstaerkungZaehler;
    p->Verstaerkung_Shift = verstaerkungShift;
    return 1;
}

int BMBildEntwicklungE004::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    // The kernel name is passed explicitly because this kernel differs from the one that the
    // plan's default name stands for.
    return Lauf(Plan8(Gruenstufe::FilterLutDifferenz, Schaerfung::EinfachLut,
                      SchachbrettFarbDifferenzInterpolation02RGB8Lut, "SchachbrettFarbDifferenzInterpolation02"),
                verstaerkungZaehler, verstaerkungShift, m, a, nullptr);
}

int BMBildEntwicklungE004::Entwicklung16(CI2Matrix* m, C3I2Matrizen* a)
{
    // The 16-bit run does not mirror the 8-bit one: it takes the plain difference and the plain
    // addition, not the Lut forms.
    return Lauf(Plan16(Gruenstufe::Filter, Schaerfung::Einfach, SchachbrettFarbDifferenzInterpolation00RGB16Lut),
                verstaerkungZaehler, verstaerkungShift, m, nullptr, a);
}

int BMBildEntwicklungE005::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    // Same sharpening and kernel as E003, but green and difference come from the combined first
    // stage.
    return Lauf(Plan8(Gruenstufe::Zusammen, Schaerfung::Einfach, SchachbrettFarbDifferenzInterpolation00RGB8Lut),
                verstaerkungZaehler, verstaerkungShift, m, a, nullptr);
}

int BMBildEntwicklungE005::Entwicklung16(CI2Matrix* m, C3I2Matrizen* a)
{
    return Lauf(Plan16(Gruenstufe::Zusammen, Schaerfung::Einfach, SchachbrettFarbDifferenzInterpolation00RGB16LutV2),
                verstaerkungZaehler, verstaerkungShift, m, nullptr, a);
}

int BMBildEntwicklungE006::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    // Goes one step beyond E005: filtering the difference and adding it to the green are combined
    // as well.
    return Lauf(Plan8(Gruenstufe::Zusammen, Schaerfung::Schachbrett, SchachbrettFarbDifferenzInterpolation00RGB8Lut),
                verstaerkungZaehler, verstaerkungShift, m, a, nullptr);
}

int BMBildEntwicklungE006::Entwicklung16(CI2Matrix* m, C3I2Matrizen* a)
{
    return Lauf(
        Plan16(Gruenstufe::Zusammen, Schaerfung::Schachbrett, SchachbrettFarbDifferenzInterpolation00RGB16LutV2),
        verstaerkungZaehler, verstaerkungShift, m, nullptr, a);
}

BMBildEntwicklungE001::Plan BMBildEntwicklungE007::Modusplan(bool sechzehn) const
{
    // Modes 1, 2 and 3 stand for the combined checkerboard filter, the 5 x 5 and the 7 x 7 filter.
    // In mode 2 the 16-bit run derives its detail from temporary images, so it can return 2 for
    // lack of memory where the 8-bit run allocates nothing in Lauf.
    const Schaerfung s = modus <= 1   ? Schaerfung::Schachbrett
                         : modus == 2 ? (sechzehn ? Schaerfung::Filter5x5Temporaer : Schaerfung::Filter5x5)
                                      : Schaerfung::Filter7x7;
    return sechzehn ? Plan16(Gruenstufe::Zusammen, s, SchachbrettFarbDifferenzInterpolation00RGB16LutV2)
                    : Plan8(Gruenstufe::Zusammen, s, SchachbrettFarbDifferenzInterpolation00RGB8Lut);
}

int BMBildEntwicklungE007::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf(Modusplan(false), verstaerkungZaehler, verstaerkungShift, m, a, nullptr);
}

int BMBildEntwicklungE007::Entwicklung16(CI2Matrix* m, C3I2Matrizen* a)
{
    return Lauf(Modusplan(true), verstaerkungZaehler, verstaerkungShift, m, nullptr, a);
}

int BMBildEntwicklungE007::SetZusatzParameter(SchaerfeFilterPrm* p)
{
    static_cast<void>(BMBildEntwicklungE003::SetZusatzParameter(p));   // only stores the values
    // Limits the mode to 1 to 3: -1 and 0 become 1, 2 stays, 9 becomes 3. Modusplan relies on
    // this, as it takes everything above 2 as the 7 x 7 case.
    modus = p->FilterLen <= 0 ? 1 : (p->FilterLen > 3 ? 3 : p->FilterLen);
    return 1;
}

int BMBildEntwicklungE007::GetZusatzParameter(SchaerfeFilterPrm* p)
{
    static_cast<void>(BMBildEntwicklungE003::GetZusatzParameter(p));   // only copies the values
    p->FilterLen = modus;
    return 1;
}

// ---------------------------------------------------------------- descriptions

int BMBildEntwicklungE001::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungE001", "Schachbrettfilter<BM> + SchachbrettFarbDifferenzInterpolation",
                {kGM, kBMGM, "RGB :  SchachbrettFarbDifferenzInterpolation00( BM_GM, GM,  )"}, n, l, b);
}

int BMBildEntwicklungE002::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungE002", "Schachbrettfilter<BM> + SchachbrettFarbDifferenzInterpolation",
                {kGM, kBMGM, kRGB01}, n, l, b);
}

int BMBildEntwicklungE003::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungE003", kSchaerfeTitel, {kGM, kBMGM, kZaehler, kGMGM, kSumme, kRGB01}, n, l, b);
}

int BMBildEntwicklungE004::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungE004", kSchaerfeTitel, {kGM, kBMGM, kZaehler, kGMGM, kSumme, kRGB02}, n, l, b);
}

int BMBildEntwicklungE005::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungE005", kSchaerfeTitel, {kGM, kBMGM, kZusammen, kZaehler, kGMGM, kSumme, kRGB02}, n,
                l, b);
}

int BMBildEntwicklungE006::Beschreibung(int n, int* l, char* b)
{
    // The second "zusammengefasst" follows the sum line and marks the sharpening, too, as one
    // combined step; E005 has just the first.
    return Text("BMBildEntwicklungE006", kSchaerfeTitel,
                {kGM, kBMGM, kZusammen, kZaehler, kGMGM, kSumme, kZusammen, kRGB02}, n, l, b);
}

int BMBildEntwicklungE007::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungE007", kSchaerfeTitel,
                {kGM, kBMGM, kZusammen, kZaehler, kGMGM, kSumme, kZusammen, kRGB02}, n, l, b);
}

// ---------------------------------------------------------------- E008 to E011

int BMBildEntwicklungE008::SetParameter(int* ints, double* doubles)
{
    static_cast<void>(BMBildEntwicklungE001::SetParameter(ints, doubles));   // only stores the values
    // The two band steps are stored unchecked. Abschluss tests them, and only for runs whose
    // kernel uses bands, so odd values do not stop the others.
    schritte[0] = ints[4];
    schritte[1] = ints[5];
    return 0;
}

int BMBildEntwicklungE008::GetParameter(int* ints, double* doubles)
{
    static_cast<void>(BMBildEntwicklungE001::GetParameter(ints, doubles));   // only copies the values
    ints[4] = schritte[0];
    ints[5] = schritte[1];
    return 0;
}

// Does the work ahead of the kernel: it starts the log, builds green and difference, and sharpens
// the green if asked to. It returns 1 before writing any image when a buffer is missing or has the
// wrong size. schrittZaehler goes on counting in Abschluss, which adds the kernel's entry.
int BMBildEntwicklungE008::Vorverarbeitung(CI2Matrix* mosaik)
{
    schrittZaehler = 0;
    static_cast<void>(zeitTabelle->Reset());  // cannot fail
    static_cast<void>(zeitTabelle->AddEntry(schrittZaehler++, "Start"));  // a full log drops entries; never fails
    const int max = prm.maximum;
    if (!mosaik || !mosaik->data || !gruen || !ebenen || !ebenen->planes[0] || !ebenen->planes[1] || max <= 0)
        return 1;
    const int rows = mosaik->rows, cols = mosaik->columns;
    if (!GleicheGroesse(*gruen, rows, cols) || ebenen->rows != rows || ebenen->columns != cols)
        return 1;
    const int g = GruenParitaet(prm.phase);
    CI2Matrix differenz{rows, cols, ebenen->planes[0]};
    CI2Matrix detail{rows, cols, ebenen->planes[1]};
    // The stronger smoothing applies only when sharpening is on and the mode is 2 or 3. The detail
    // plane then holds the 3 x 3 result for a moment, and the Gauss filter writes the final green
    // from it. Otherwise the combined call makes both images.
    if (verstaerkungZaehler > 0 && modus >= 2) {
        SchachbrettFilter3x3(*mosaik, detail, g);
        (modus == 2 ? GaussFilterSchachbrett1 : GaussFilterSchachbrett)(detail, *gruen);
        BildDifferenzMitOffsetLut(max, *mosaik, *gruen, differenz);
    } else {
        SchachbrettTiefpassUndDifferenz(max, *mosaik, *gruen, differenz, g);
    }
    // A full log drops entries; never fails.
    static_cast<void>(zeitTabelle->AddEntry(schrittZaehler++, "Gruenfilterung"));
    if (verstaerkungZaehler > 0) {
        // May overwrite the detail plane, because its earlier content has already gone into the
        // green.
        SchachbrettFilter3x3(differenz, detail, g);
        // A full log drops entries; never fails.
        static_cast<void>(zeitTabelle->AddEntry(schrittZaehler++, "GruenfilterungPlus"));
        // Changes the green in place, after the difference has been formed from the unsharpened
        // version.
        SkalierteDifferenzAddierenLut(max, max, detail, *gruen, verstaerkungZaehler, verstaerkungShift);
        // A full log drops entries; never fails.
        static_cast<void>(zeitTabelle->AddEntry(schrittZaehler++, "BildSummeVerschobenPlus"));
    }
    return 0;
}

// The common end of all runs of E008 to E011. passt must be false when mosaik is null: the
// short-circuit && keeps the size test from reading the mosaic in that case.
int BMBildEntwicklungE008::Abschluss(CI2Matrix* mosaik, bool passt, Baender baender, const char* name,
                                     const Kern& kern)
{
    // What the kernel would refuse is refused before the first stage writes
    // green, difference and detail images.
    passt = passt && SchachbrettFarbDifferenzMassePassen(mosaik->rows, mosaik->columns, prm.maximum) &&
            (baender == Baender::Keine ||
             SchachbrettFarbDifferenzBandPasst(schritte[0], schritte[1], baender == Baender::Familie03));
    if (!passt) {
        // A refused run leaves a log with "Start" alone, not the steps of the run before it.
        static_cast<void>(zeitTabelle->Reset());  // cannot fail
        static_cast<void>(zeitTabelle->AddEntry(0, "Start"));  // a full log drops entries; never fails
        return 1;
    }
    // The lent work images are checked in there, so a run whose output and sizes fit can still be
    // refused at this point.
    if (Vorverarbeitung(mosaik) != 0)
        return 1;
    const int rows = mosaik->rows, cols = mosaik->columns;
    // The kernel gets the difference from plane 0 and the finished green. Any status other than 0
    // is passed on, and the kernel's name is then not logged.
    if (const int status = kern(CI2Matrix{rows, cols, ebenen->planes[0]}, *gruen); status != 0)
        return status;
    static_cast<void>(zeitTabelle->AddEntry(schrittZaehler++, name));  // a full log drops entries; never fails
    return 0;
}

int BMBildEntwicklungE008::Lauf8(CI2Matrix* mosaik, C3I1Matrix* a, Baender baender, const char* name,
                                 const Kern& kern)
{
    const int max = prm.maximum;
    // The maximum is tested before the table size, so a negative value is not turned into a huge
    // size_t. For 1023 the table must have exactly 3072 entries.
    const bool passt = mosaik && a && a->data && a->rows == mosaik->rows && a->columns == mosaik->columns &&
                       (a->farbFormat == 0 || a->farbFormat == 1) && max > 0 &&
                       lut8.size() == 3 * (std::size_t(max) + 1);
    return Abschluss(mosaik, passt, baender, name, kern);
}

int BMBildEntwicklungE008::Lauf16(CI2Matrix* mosaik, C3I2Matrizen* a, Baender baender, const char* name,
                                  const Kern& kern)
{
    // Does not look at the maximum itself; a value of 0 or less is refused by Vorverarbeitung at
    // the latest, before any image is written.
    const bool passt = mosaik && a && lut16 && a->rows == mosaik->rows && a->columns == mosaik->columns &&
                       a->planes[0] && a->planes[1] && a->planes[2];
    return Abschluss(mosaik, passt, baender, name, kern);
}

namespace {
constexpr const char* k00 = "SchachbrettFarbDifferenzInterpolation00";
constexpr const char* k02 = "SchachbrettFarbDifferenzInterpolation02";
constexpr const char* k03 = "SchachbrettFarbDifferenzInterpolation03";
constexpr const char* k03Plus = "SchachbrettFarbDifferenzInterpolation03Plus";
constexpr const char* k03aPlus = "SchachbrettFarbDifferenzInterpolation03aPlus";
// Phases 0 and 3 take the Teil2 kernels, every other phase the Teil1 kernels.
[[nodiscard]] bool Teil2(int phase) { return phase == 0 || phase == 3; }
} // namespace

int BMBildEntwicklungE008::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    // The lambda runs only after all checks have passed, so *a is not evaluated for a null output.
    // Inside it, d is the difference image and g the green image, not the parity.
    return Lauf8(m, a, Baender::Keine, k02, [&](const CI2Matrix& d, const CI2Matrix& g) {
        return SchachbrettFarbDifferenzInterpolation02RGB8Lut(d, g, *a, prm.phase, prm.maximum, Mitte());
    });
}

int BMBildEntwicklungE008::Entwicklung16(CI2Matrix* m, C3I2Matrizen* a)
{
    return Lauf16(m, a, Baender::Keine, k00, [&](const CI2Matrix& d, const CI2Matrix& g) {
        return SchachbrettFarbDifferenzInterpolation00RGB16Lut(d, g, *a, prm.phase, prm.maximum, lut16);
    });
}

int BMBildEntwicklungE008::Entwicklung16Alternativ(CI2Matrix* m, C3I2Matrizen* a)
{
    // Baender::Allgemein makes Abschluss test the two steps that this kernel takes as its last
    // arguments.
    return Lauf16(m, a, Baender::Allgemein, k00, [&](const CI2Matrix& d, const CI2Matrix& g) {
        return SchachbrettFarbDifferenzInterpolation00PlusRGB16Lut(d, g, *a, prm.phase, prm.maximum, lut16,
                                                                   schritte[0], schritte[1]);
    });
}

int BMBildEntwicklungE008::EntwicklungAlternativ(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf8(m, a, Baender::Allgemein, k02, [&](const CI2Matrix& d, const CI2Matrix& g) {
        return SchachbrettFarbDifferenzInterpolation02PlusRGB8Lut(d, g, *a, prm.phase, prm.maximum, Mitte(),
                                                                  schritte[0], schritte[1]);
    });
}

int BMBildEntwicklungE009::Entwicklung16Alternativ(CI2Matrix* m, C3I2Matrizen* a)
{
    // Differs from the E008 run only in the kernel: Plus2 in place of Plus.
    return Lauf16(m, a, Baender::Allgemein, k00, [&](const CI2Matrix& d, const CI2Matrix& g) {
        return SchachbrettFarbDifferenzInterpolation00Plus2RGB16Lut(d, g, *a, prm.phase, prm.maximum, lut16,
                                                                    schritte[0], schritte[1]);
    });
}

int BMBildEntwicklungE009::EntwicklungAlternativ(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf8(m, a, Baender::Allgemein, k02, [&](const CI2Matrix& d, const CI2Matrix& g) {
        return SchachbrettFarbDifferenzInterpolation02Plus2RGB8Lut(d, g, *a, prm.phase, prm.maximum, Mitte(),
                                                                   schritte[0], schritte[1]);
    });
}

int BMBildEntwicklungE010::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    // The kernel comes in two halves by phase, and the choice is made at the call. Both halves
    // must share one signature for the conditional to compile.
    return Lauf8(m, a, Baender::Keine, k03, [&](const CI2Matrix& d, const CI2Matrix& g) {
        return (Teil2(prm.phase) ? SchachbrettFarbDifferenzInterpolation03RGB8LutTeil2
                                 : SchachbrettFarbDifferenzInterpolation03RGB8LutTeil1)(d, g, *a, prm.phase,
                                                                                        prm.maximum, Mitte());
    });
}

int BMBildEntwicklungE010::Entwicklung16Alternativ(CI2Matrix* m, C3I2Matrizen* a)
{
    // Baender::Familie03 has the steps tested by the rule for the 03 kernels, not by the general
    // one.
    return Lauf16(m, a, Baender::Familie03, k03aPlus, [&](const CI2Matrix& d, const CI2Matrix& g) {
        return (Teil2(prm.phase) ? SchachbrettFarbDifferenzInterpolation03aPlusRGB16LutTeil2
                                 : SchachbrettFarbDifferenzInterpolation03aPlusRGB16LutTeil1)(
            d, g, *a, prm.phase, prm.maximum, lut16, schritte[0], schritte[1]);
    });
}

int BMBildEntwicklungE010::EntwicklungAlternativ(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf8(m, a, Baender::Familie03, k03Plus, [&](const CI2Matrix& d, const CI2Matrix& g) {
        return (Teil2(prm.phase) ? SchachbrettFarbDifferenzInterpolation03PlusRGB8LutTeil2
                                 : SchachbrettFarbDifferenzInterpolation03PlusRGB8LutTeil1)(
            d, g, *a, prm.phase, prm.maximum, Mitte(), schritte[0], schritte[1]);
    });
}

// Stores the values as E008 does and then prepares the colour matrix for the matrix kernel. It
// returns 0 even when the matrix cannot be set up; that is kept in koeffizientenGesetzt and
// refused only in EntwicklungAlternativ, so runs without the matrix still work.
int BMBildEntwicklungE011::SetParameter(int* ints, double* doubles)
{
    static_cast<void>(BMBildEntwicklungE008::SetParameter(ints, doubles));   // only stores the values
    double gmax = prm.GMax();
    // Written as a negation so that NaN is caught along with 0 and negative values; 1.0 then
    // avoids a division by zero.
    if (!(gmax > 0))
        gmax = 1.0;
    for (int i = 0; i < 3; ++i)
        grenzen[i] = static_cast<int>(double(prm.maximum) * prm.g[i] * (1.0 / gmax));
    // prm.e is M with column i scaled by gmax / g_i for every g_i above 0.
    koeffizientenGesetzt = koeffizienten.InitMitKanalgrenzen(prm.schwarz, grenzen, prm.e.data.data()) == 0;
    return 0;
}

int BMBildEntwicklungE011::Entwicklung16Alternativ(CI2Matrix* m, C3I2Matrizen* a)
{
    // Runs the same kernel as E009 and does not use the matrix, so koeffizientenGesetzt is not
    // consulted.
    return Lauf16(m, a, Baender::Allgemein, k00, [&](const CI2Matrix& d, const CI2Matrix& g) {
        return SchachbrettFarbDifferenzInterpolation00Plus2RGB16Lut(d, g, *a, prm.phase, prm.maximum, lut16,
                                                                    schritte[0], schritte[1]);
    });
}

// The refusal goes through Abschluss with passt false, so its log looks like that of any other
// refused run; the empty kernel passed along is not called.
int BMBildEntwicklungE011::EntwicklungAlternativ(CI2Matrix* m, C3I1Matrix* a)
{
    // Without a matrix for these parameters the run would apply the last
    // one (or none): refused like parameters the kernel cannot take.
    if (!koeffizientenGesetzt)
        return Abschluss(m, false, Baender::Familie03, k03Plus, {});
    return Lauf8(m, a, Baender::Familie03, k03Plus, [&](const CI2Matrix& d, const CI2Matrix& g) {
        // The plain table: the matrix result is clamped before the look-up.
        return (Teil2(prm.phase) ? SchachbrettFarbDifferenzInterpolation03PlusKoeffRGB8LutTeil2
                                 : SchachbrettFarbDifferenzInterpolation03PlusKoeffRGB8LutTeil1)(
            d, g, *a, prm.phase, prm.maximum, Mitte(), schritte[0], schritte[1], koeffizienten);
    });
}

// The body is shared by E008 to E011, whose descriptions therefore differ in the class name alone.
int BMBildEntwicklungE008::Name(const char* klasse, int n, int* l, char* b)
{
    return Text(klasse, "Schachbrettinterpolation", {kGM, kBMGM, kZaehler, kGMGM, kSumme, kRGB02}, n, l, b);
}

int BMBildEntwicklungE008::Beschreibung(int n, int* l, char* b) { return Name("BMBildEntwicklungE008", n, l, b); }
int BMBildEntwicklungE009::Beschreibung(int n, int* l, char* b) { return Name("BMBildEntwicklungE009", n, l, b); }
int BMBildEntwicklungE010::Beschreibung(int n, int* l, char* b) { return Name("BMBildEntwicklungE010", n, l, b); }
int BMBildEntwicklungE011::Beschreibung(int n, int* l, char* b) { return Name("BMBildEntwicklungE011", n, l, b); }
