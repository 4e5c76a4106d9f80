/*
 * Binds each pipeline variant to its one-pass demosaicing class and supplies the variant's
 * description text. A caller lends the tables through SetBilder and the values through
 * SetParameter, may derive the 8-bit table with Lut8Berechnung, and then calls Entwicklung. Every
 * Entwicklung goes through the template Lauf, which checks the buffers, sets up the class and logs
 * the step. SetBilder replaces both table pointers, so a table meant to come from Lut8Berechnung
 * has to be built after it.
 */
#include "BMBildEntwicklungD000.h"

#include "Algorithmenbeschreibung.h"
#include "BMRGB888Farbinterpolation000.h"
#include "CBereich.h"

#include <string>

namespace {

constexpr const char* kLut = "Lut              : Kontrast Lut ";
constexpr const char* kFarbeDifferenz = "Farbe            : Mittelung von Farbe - Gruen ";
constexpr const char* kRichtungGruen = "Gruen            : Richtungsinterpolation Gruendifferenz  ";
constexpr const char* kAuswahl = "Bemerkung        : 017 Abweichung :: Richtungsauswahl ";
constexpr const char* kMittelung = "Farbe            : Mittelung ";
constexpr const char* kGruenMittelung = "Gruen            : Mittelung  ";
constexpr const char* kM9 = "Bemerkung        : M9 Pendant ";
constexpr const char* kM9Titel = "Gruenmittelung<M9> + Farbmittelung";

[[nodiscard]] int Text(const char* name, const char* titel, const char* gruen, const char* farbe, const char* bemerkung,
         int bufferSize, int* length, char* buffer)
{
    // The named string keeps the characters behind c_str() alive until Erstellen has run.
    const std::string kopf = std::string(name) + "::";
    BeschreibungsZeilen z;
    z.Setze(0, kopf.c_str());
    z.Setze(1, titel);
    z.Setze(2, kBeschreibungTrennlinie);
    z.Setze(3, gruen);
    z.Setze(4, farbe);
    z.Setze(5, kLut);
    z.Setze(6, bemerkung);
    return z.Erstellen(bufferSize, length, buffer);
}

} // namespace

BMBildEntwicklungD000::BMBildEntwicklungD000() : zeitTabelle(std::make_unique<CTimeTable>()) {}

BMBildEntwicklungD000::~BMBildEntwicklungD000() = default;

// The table stays owned by the pipeline, and the next run writes its log into the same object.
CTimeTable* BMBildEntwicklungD000::GetTimeTable()
{
    return zeitTabelle.get();
}

int BMBildEntwicklungD000::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return BasisklassenBeschreibung("BildEntwicklung", "BMBildEntwicklungD000", false, bufferSize, length, buffer);
}

// Stores the pointers only, so the lent tables must outlive the runs that use them. A lut8 of null
// also drops a table built earlier by Lut8Berechnung, and runs are refused until there is one
// again.
int BMBildEntwicklungD001::SetBilder(BildEntwicklungBilder* bilder)
{
    lut16 = bilder->lut16;
    lut8 = bilder->lut8;
    return 0;
}

// After Lut8Berechnung the lut8 handed out points into the pipeline's own vector, so it ends with
// the pipeline or with the next rebuild. Other fields of bilder stay untouched.
int BMBildEntwicklungD001::GetBilder(BildEntwicklungBilder* bilder)
{
    bilder->lut16 = lut16;
    bilder->lut8 = lut8;
    return 0;
}

// No table is rebuilt here: a new maximum reaches the 8-bit table only through another
// Lut8Berechnung.
int BMBildEntwicklungD001::SetParameter(int* ints, double* doubles)
{
    prm.Setzen(ints, doubles);
    randModus = ints[3];
    return 0;
}

int BMBildEntwicklungD001::GetParameter(int* ints, double* doubles)
{
    prm.Lesen(ints, doubles);
    // Written after prm.Lesen, so that slot 3 holds the border mode whatever Lesen puts there.
    ints[3] = randModus;
    return 0;
}

int BMBildEntwicklungD001::GetParameterAnzahl(int* ints, int* doubles)
{
    *ints = kEntwicklungInts;
    *doubles = kEntwicklungDoubles;
    return 0;
}

int BMBildEntwicklungD001::Lut8Berechnung()
{
    if (!lut16)
        return 1;
    if (prm.maximum <= 0)
        return 0;
    const int r = Lut8Berechnen(prm.maximum, lut16, eigeneLut8);
    // Set again after each success because filling the vector may move its storage; on a failure
    // lut8 keeps its old value.
    if (r == 0)
        lut8 = eigeneLut8.data();
    return r;
}

// Klasse needs no common base, just the members used below. A new object for each run means that
// no state passes from one image to the next.
template <class Klasse>
int BMBildEntwicklungD001::Lauf(CI2Matrix* mosaik, C3I1Matrix* ausgabe)
{
    EntwicklungsProtokoll log(*zeitTabelle);
    // The class writes through the table and fills the output's every row:
    // without a table, or with an output of another size, it would read or
    // write outside them.
    if (!lut8 || !mosaik || !ausgabe || ausgabe->rows != mosaik->rows || ausgabe->columns != mosaik->columns)
        return 1;
    Klasse k;
    k.untereKlemme = 0;
    // The upper clamp is the last index of a table built by Lut8Berechnung: a maximum of 4095
    // gives 4096 entries, 0 to 4095.
    k.obereKlemme = prm.maximum;
    k.randGlaettung = randModus;
    CBereich_Offset bereich;
    // The corners are inclusive, hence the -1: a mosaic of 4000 columns and 3000 rows spans 0, 0
    // to 3999, 2999.
    static_cast<void>(bereich.InitMitOffset(0, 0, mosaik->columns - 1, mosaik->rows - 1, prm.phase));  // cannot fail
    const int r = k.Farbinterpolation(&bereich, mosaik, ausgabe, lut8);
    // Logged whatever the class returned, so the entry alone does not prove success; the result in
    // r does.
    log.Schritt("Farbinterpolation");
    return r;
}

// The number of the class is 16 above that of the variant: D001 runs 017 and D007 runs 023, while
// the variants ending in f take the f classes.
int BMBildEntwicklungD001::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf<BMRGB888Farbinterpolation017>(m, a);
}
int BMBildEntwicklungD002::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf<BMRGB888Farbinterpolation018>(m, a);
}
int BMBildEntwicklungD003::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf<BMRGB888Farbinterpolation019>(m, a);
}
int BMBildEntwicklungD004::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf<BMRGB888Farbinterpolation020>(m, a);
}
int BMBildEntwicklungD005::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf<BMRGB888Farbinterpolation021>(m, a);
}
int BMBildEntwicklungD006::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf<BMRGB888Farbinterpolation022>(m, a);
}
int BMBildEntwicklungD006f::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf<BMRGB888Farbinterpolation022f>(m, a);
}
int BMBildEntwicklungD007::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf<BMRGB888Farbinterpolation023>(m, a);
}
int BMBildEntwicklungD007f::Entwicklung(CI2Matrix* m, C3I1Matrix* a)
{
    return Lauf<BMRGB888Farbinterpolation023f>(m, a);
}

int BMBildEntwicklungD001::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungD001", "Richtungsinterpolation<Farbkruemmung>",
                "Gruen            : Richtungsinterpolation nach Farbkruemmung  ", kFarbeDifferenz,
                "Bemerkung        : 017 Pendant ", n, l, b);
}
int BMBildEntwicklungD002::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungD002", "Richtungsinterpolation<Gruendifferenz>", kRichtungGruen, kFarbeDifferenz,
                kAuswahl, n, l, b);
}
int BMBildEntwicklungD003::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungD003", "Richtungsinterpolation<Gruendifferenz>", kRichtungGruen,
                "Farbe            : Mittelung der Farbe ", kAuswahl, n, l, b);
}
int BMBildEntwicklungD004::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungD004", "Richtungsinterpolation<017>",
                "Gruen            : Richtungsinterpolation, einmal fuer zwei Gruen ", kMittelung,
                "Bemerkung        : reduzierte 017 ", n, l, b);
}
int BMBildEntwicklungD005::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungD005", "ABS-Interpolation<Mittelung+Abtastung>",
                "Gruen            : Mittelung + Abtastung ", kMittelung, "Bemerkung        : ABS Pendant ", n, l, b);
}
int BMBildEntwicklungD006::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungD006", "Gruenmittelung + Farbmittelung", kGruenMittelung, kMittelung, kM9, n, l,
                b);
}
// Title and body match those of D007 and D007f, so the class name in the first line is what tells
// the three apart.
int BMBildEntwicklungD006f::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungD006f", kM9Titel, kGruenMittelung, kMittelung, kM9, n, l, b);
}
int BMBildEntwicklungD007::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungD007", kM9Titel, kGruenMittelung, kMittelung, kM9, n, l, b);
}
int BMBildEntwicklungD007f::Beschreibung(int n, int* l, char* b)
{
    return Text("BMBildEntwicklungD007f", kM9Titel, kGruenMittelung, kMittelung, kM9, n, l, b);
}
