// Development facade: the catalogue of processing functions and the
// function lists.

#include "BildEntwicklungInterface1.h"

#include "BildEntwicklungIntern.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

namespace {

// Maps processing function numbers to names, list kinds and traits, and reads and edits the
// pipeline lists that hold them. A number reaches its list in three steps: FktListenTyp gives the
// kind, ListenTypZuIndex turns the kind into an index, and ListenIndexZuListe returns the list.
// The same index also selects the block id and the entries of PipelineAuswahl and
// PipelineVariante, so these tables have to agree. Results go out through pointer arguments, while
// the return value is a status. Edits by function number load the chosen blocks before they touch
// the list; the list-level methods work on exactly the list they are given.
constexpr int kAnzahlKatalog = 118;
constexpr const char* kKeineFunktion = "IDBE_NO_FUNKTION";
constexpr const char* kProcessingFunktion = "IDBE_PROCESSING_FUNCTION";
constexpr const char* kParallelOpenMp = "IDBE_PARALLEL_FKT_OPEN_MP";
constexpr const char* kKeinParallel = "IDBE_NO_PARALLEL_FUNKTION";

// Catalogue names of the functions 0 .. 117; the gaps 64, 71, 80, 83 and
// 88 carry the name of no function.
constexpr const char* kNamen[kAnzahlKatalog] = {
    "IDBE_BM_RGB_INTERPOLATION_I2", // 0
    "IDBE_BM_BLACK_SHADING", // 1
    "IDBE_BM_WHITE_SHADING", // 2
    "IDBE_BM_BLACK_WHITE_SHADING", // 3
    "IDBE_BM_BLEMISH_KORREKTUR", // 4
    "IDBE_BM_BLINKER_KORREKTUR", // 5
    "IDBE_RGB_NOISE_FILTER", // 6
    "IDBE_RGB_SHARP_FILTER", // 7
    "IDBE_RGB_OFFSET_KORREKTUR", // 8
    "IDBE_RGB_FARBTRANSFORMATION_M", // 9
    "IDBE_RGB_FARBTRANSFORMATION", // 10
    "IDBE_RGB_FARBTRANSFORMATION_RG", // 11
    "IDBE_RGB_FARBTRANSFORMATION_BG", // 12
    "IDBE_RGB_FARBTRANSFORMATION_RB", // 13
    "IDBE_RGB_LUTTRANSFORMATION", // 14
    "IDBE_BM_WHITE_CORRECTION", // 15
    "IDBE_BM_RGB_ABTASTUNG_I2", // 16
    "IDBE_RGB_OFFSET_KORREKTUR2", // 17
    "IDBE_RGB_FARBTRANSFORMATION_MIT_WEISS", // 18
    "IDBE_BM_RGB_BINNING", // 19
    "IDBE_BM_RGB_RIVAVEREZ_VELQ", // 20
    "IDBE_BM_RGB_RIVAVEREZ_VELQ_2x", // 21
    "IDBE_BM_LLIDA_PROCESSING", // 22
    "IDBE_BM_RGB_RIVAVEREZ_ZOBBz2", // 23
    "IDBE_BM_RGB_RIVAVEREZ_ZOBBz2_2x", // 24
    "IDBE_BM_RGB_RIVAVEREZ_ZOBBz8", // 25
    "IDBE_BM_RGB_RIVAVEREZ_ZOBBz8_2x", // 26
    "IDBE_BM_RGB_ABTASTUNG2_I2", // 27
    "IDBE_BM_SHADING_NACH_TYP", // 28
    "IDBE_BM_WHITE_CORRECTION_TINT", // 29
    "IDBE_BM_WHITE_CORRECTION_RGB", // 30
    "IDBE_BM_WHITE_CORRECTION2", // 31
    "IDBE_BMV_RGGB_SCANASSEMBLE", // 32
    "IDBE_RGGB_SCANCOMPLETE", // 33
    "IDBE_RGGB_SCANBALANCE", // 34
    "IDBE_RGGB_RGB_SCANOUT", // 35
    "IDBE_BM_RGB_INTERPOLATION_FAST", // 36
    "IDBE_BM_RGB_INTERPOLATION_FAST2", // 37
    "IDBE_RGB_FT_MIT_WEISS_UND_OFFSET", // 38
    "IDBE_RGB_LUTTRANSFORMATION_VIRTUELL", // 39
    "IDBE_RGB_FT_MIT_WEISS_OFFSET_LUT", // 40
    "IDBE_CHECK_DIM_PROCESSING", // 41
    "IDBE_RGB_OFFSET_KORREKTUR3", // 42
    "IDBE_BM_LUTTRANSFORMATION", // 43
    "IDBE_BM_OFFSET_KORREKTUR", // 44
    "IDBE_RGB_LUTTRANSFORMATION_INVERS", // 45
    "IDBE_BM_ALG_NR_STANDARD", // 46
    "IDBE_BM_RGB_ALG_NR_STANDARD", // 47
    "IDBE_RGB_ALG_NR_STANDARD", // 48
    "IDBE_BM_BILD_TYP_PRM_DEF", // 49
    "IDBE_RGB_RGB3_FT_MIT_WEISS_OFFSET_LUT", // 50
    "IDBE_RGB_RGB3_FT2_MIT_WEISS_OFFSET_LUT", // 51
    "IDBE_RGB_RGB3_SHIFT", // 52
    "IDBE_BM_FT_MIT_WEISS_OFFSET_LUT", // 53
    "IDBE_BM_FT_MIT_WEISS_OFFSET", // 54
    "IDBE_BM_I1I2_FT_MIT_WEISS_OFFSET", // 55
    "IDBE_BM_I1I2_CONVERTIERUNG", // 56
    "IDBE_RGB_RGB3_LUT", // 57
    "IDBE_BM_RGB_RIVAVEREZ_ZOBBz2_FAST2", // 58
    "IDBE_BM_RGB_RIVAVEREZ_ZOBBz2_2x_FAST2", // 59
    "IDBE_BMI1_BLACK_SHADING", // 60
    "IDBE_BMI1_WHITE_SHADING", // 61
    "IDBE_BMI1_BLACK_WHITE_SHADING", // 62
    "IDBE_BMI1_SHADING_NACH_TYP", // 63
    "IDBE_NO_FUNKTION", // 64
    "IDBE_CHECK_LUT_PROCESSING", // 65
    "IDBE_CHECK_LUT2_PROCESSING", // 66
    "IDBE_CHECK_BILD_INOUT_PRM", // 67
    "IDBE_CHECK_BILD_KORREKTUR_PRM", // 68
    "IDBE_BM_FARBTRANSFORMATION_M", // 69
    "IDBE_BM_I1I2_FARBTRANSFORMATION_M", // 70
    "IDBE_NO_FUNKTION", // 71
    "IDBE_RGB_LUTTRANSFORMATION_BLACKBALANCE", // 72
    "IDBE_BM_I2I1_CONVERTIERUNG", // 73
    "IDBE_RGB_HDRI_TRANSFORMATION", // 74
    "IDBE_BM_HDRI_TRANSFORMATION", // 75
    "IDBE_I2_HDRI_TRANSFORMATION", // 76
    "IDBE_RGBC1_HDRI_TRANSFORMATION", // 77
    "IDBE_I1_HDRI_TRANSFORMATION", // 78
    "IDBE_RGB_SHARP_FILTER_SCAN", // 79
    "IDBE_NO_FUNKTION", // 80
    "IDBE_BM_SHARP_FILTER", // 81
    "IDBE_BM_LUTTRANSFORMATION_BLACKBALANCE", // 82
    "IDBE_NO_FUNKTION", // 83
    "IDBE_RGB_NOISE_FILTER_PRESHARP", // 84
    "IDBE_BM_FT_RG_MIT_WEISS_OFFSET", // 85
    "IDBE_RGB_FARBTRANSFORMATION_XYZ", // 86
    "IDBE_RGB_FARBTRANSFORMATION_XYZI", // 87
    "IDBE_NO_FUNKTION", // 88
    "IDBE_RGB_FARBTRANSFORMATION_LIGHT", // 89
    "IDBE_BM_RGB_RIVAVEREZ_TARN", // 90
    "IDBE_BM_RGB_RIVAVEREZ_TARN_2x", // 91
    "IDBE_BM_I1I2_FT_MIT_WLUT_WEISS_OFFSET", // 92
    "IDBE_BM_I1I2_CONVERTIERUNG_MIT_WLUT", // 93
    "IDBE_CHECK_BM_RGB_INTERPOLATION", // 94
    "IDBE_BM_RGB3_SHARP_FILTER_PRM", // 95
    "IDBE_BM_RGB2_SHARP_FILTER_PRM", // 96
    "IDBE_BM_RGB_INTERPOLATION_FAST2_OHNE_RAND", // 97
    "IDBE_BM_RGB_INTERPOLATION_FAST_OHNE_RAND", // 98
    "IDBE_RGB_ZOOM_TRANSFORMATION", // 99
    "IDBE_BM_ZOOM_TRANSFORMATION", // 100
    "IDBE_I2_ZOOM_TRANSFORMATION", // 101
    "IDBE_RGBC1_ZOOM_TRANSFORMATION", // 102
    "IDBE_I1_ZOOM_TRANSFORMATION", // 103
    "IDBE_BM_IMX_MEDIAN_FILTER", // 104
    "IDBE_I2_IMX_MEDIAN_FILTER", // 105
    "IDBE_BM_LNC_TRANSFORMATION_I1", // 106
    "IDBE_BM_LNC_TRANSFORMATION_I2", // 107
    "IDBE_BM_LUTTRANSFORMATION_COLOR_GAMUT", // 108
    "IDBE_RGB_LUTTRANSFORMATION_COLOR_GAMUT", // 109
    "IDBE_RGB_ADD_COLOR_GAMUT", // 110
    "IDBE_RGB_SUB_COLOR_GAMUT", // 111
    "IDBE_BM_FT_MIT_WEISS_OFFSET_GAMUTLUT", // 112
    "IDBE_BM_LUTTRANSFORMATION_COLOR_GAMUT_PRM", // 113
    "IDBE_BM_FT_BG_MIT_WEISS_OFFSET", // 114
    "IDBE_RGB_FARBTRANSFORMATION_PLUS", // 115
    "IDBE_BM_FT_PLUS_MIT_WEISS_OFFSET", // 116
    "IDBE_BM_FT_RB_MIT_WEISS_OFFSET", // 117
};

// The gaps share one name in kNamen, so a name search must skip them: otherwise "IDBE_NO_FUNKTION"
// would resolve to 64 instead of -1.
[[nodiscard]] bool IstLuecke(int fkt)
{
    return fkt == 64 || fkt == 71 || fkt == 80 || fkt == 83 || fkt == 88;
}

// The "IDBE_CHECK_" functions: named, but not reachable by name.
[[nodiscard]] bool IstPruefFkt(int fkt)
{
    return fkt == 41 || (fkt >= 65 && fkt <= 68) || fkt == 94;
}

// List kind of each function: which pipeline list may hold it.
constexpr std::array<signed char, kAnzahlKatalog> kListenTypen = [] {
    // Value initialisation gives every function kind 0, which ListenTypZuIndex maps to
    // PipelineBmI2. A number missing from the calls below, such as 1 or 100, therefore belongs to
    // that list, and so would a newly added one.
    std::array<signed char, kAnzahlKatalog> t{};
    const auto setze = [&t](int typ, std::initializer_list<int> fkts) {
        // The table is built in a constant expression, so a number outside the catalogue fails to
        // compile. A number named under two kinds would quietly keep the later one.
        for (int f : fkts)
            t[std::size_t(f)] = static_cast<signed char>(typ);
    };
    setze(1, {0, 16, 19, 20, 21, 23, 24, 25, 26, 27, 47, 90, 91});
    setze(2, {6,  7,  8,  9,  10, 11, 12, 13, 14, 17, 18, 38, 39,  40,  42,
              45, 48, 72, 74, 79, 84, 86, 87, 89, 99, 109, 110, 111, 115});
    setze(3, {32});
    setze(4, {33, 34});
    setze(5, {35});
    setze(6, {36, 96, 98});
    setze(7, {37, 58, 59, 95, 97});
    // Kinds 4, 5, 8, 12, 13 and 16 have no list index, so access by function number answers 4 for
    // them; kind -1, for numbers outside the catalogue, answers 2.
    setze(8, {41, 65, 66, 67, 68, 94});
    setze(9, {50, 51, 52, 57});
    setze(10, {55, 56, 70, 92, 93});
    setze(11, {60, 61, 62, 63, 78, 103, 106});
    setze(12, {64, 83});
    setze(13, {71, 88});
    setze(14, {73});
    setze(15, {77, 102});
    setze(16, {80});
    return t;
}();

[[nodiscard]] bool HatStaerkeTabelle(int fkt)
{
    for (int f : {5, 6, 7, 9, 10, 11, 12, 13, 14, 22, 43, 72, 79, 89, 104, 109, 115})
        if (f == fkt)
            return true;
    return false;
}

// These noise, sharpening and tone-mapping entries write a partner image and then swap it with
// their input. The line-noise entries 106 and 107 are absent because that compensation works in
// place.
[[nodiscard]] bool BrauchtZweitbild(int fkt)
{
    for (int f : {6, 7, 74, 75, 76, 77, 78, 79, 81, 84})
        if (f == fkt)
            return true;
    return false;
}

[[nodiscard]] bool IstZoom(int fkt)
{
    return fkt >= 99 && fkt <= 103;
}

// The entries in use; a count outside the room is never stored, and the
// walk keeps to the room regardless.
[[nodiscard]] int Laenge(const FunktionsListe& liste)
{
    return std::clamp(int(liste.Anzahl), 0, int(FunktionsListe::kMaxRaum));
}

// Returns a reference, so reading and writing share one mapping from field number to member. Every
// number other than 1 to 3 lands on Aus, which is why the callers refuse anything outside 1 to 4
// beforehand.
int32_t& Feld(FktEintrag& e, int feld)
{
    switch (feld) {
    case 1: return e.Funktion;
    case 2: return e.PrmVariante;
    case 3: return e.Argument;
    default: return e.Aus;
    }
}

// Block ids of the list indices 0 .. 12 (-1 for 3 and 4).
constexpr int kListenIds[] = {1000, 2000, 3000, -1, -1, 10000, 12000, 13000, 14000, 1001, 1002, 1003, 2001};

} // namespace

// ---- catalogue ----

int BildEntwicklungInterface1::FktNummerZuName(int fkt, char* name)
{
    // A null buffer is accepted and simply gets nothing. Otherwise the copy is unbounded: the
    // longest catalogue names have 41 characters, so the caller must provide at least 42 bytes.
    if (!name)
        return 0;
    const char* n = kKeineFunktion;
    // -1 has a name of its own, while a gap or a number outside the catalogue gives the name of no
    // function.
    if (fkt == -1)
        n = kProcessingFunktion;
    else if (fkt >= 0 && fkt < kAnzahlKatalog)
        n = kNamen[fkt];
    std::strcpy(name, n);
    return 0;
}

// Reverses FktNummerZuName by a linear, case-sensitive search. Unknown names, gap names and check
// names all leave -1, and so does "IDBE_PROCESSING_FUNCTION", which matches its number. The status
// is 0 even without a match, so callers have to test the number.
int BildEntwicklungInterface1::FktNameZuNummer(int* fkt, const char* name)
{
    if (!fkt)
        return 0;
    *fkt = -1;
    if (!name)
        return 0;
    for (int f = 0; f < kAnzahlKatalog; ++f)
        if (!IstLuecke(f) && !IstPruefFkt(f) && std::strcmp(kNamen[f], name) == 0) {
            *fkt = f;
            break;
        }
    return 0;
}

// Numbers outside the catalogue give -1, which HoleFktWert and SetzeFktWert use as their test for
// an unknown function. Gaps still get a kind of their own, for example 12 for 64.
int BildEntwicklungInterface1::FktListenTyp(int fkt, int* typ)
{
    if (typ)
        *typ = fkt >= 0 && fkt < kAnzahlKatalog ? kListenTypen[std::size_t(fkt)] : -1;
    return 0;
}

// The negative answer is -1 rather than 0, unlike FktBrauchtZweitbild and FktIstZoom, so a plain
// truth test on the result would take both answers as yes.
int BildEntwicklungInterface1::FktHatStaerkeTabelle(int fkt, int* hat)
{
    if (hat)
        *hat = HatStaerkeTabelle(fkt) ? 1 : -1;
    return 0;
}

// Mode 0 alone means OpenMP; every other value gets the name for no parallel function. Both names
// have 25 characters, so the buffer needs 26 bytes.
int BildEntwicklungInterface1::ParallelModusZuName(int modus, char* name)
{
    if (name)
        std::strcpy(name, modus == 0 ? kParallelOpenMp : kKeinParallel);
    return 0;
}

// A null or unknown name falls back to -1, the same value ParallelModusNormieren gives to every
// mode other than 0.
int BildEntwicklungInterface1::ParallelNameZuModus(int* modus, const char* name)
{
    if (modus)
        *modus = name && std::strcmp(name, kParallelOpenMp) == 0 ? 0 : -1;
    return 0;
}

int BildEntwicklungInterface1::ParallelModusNormieren(int modus, int* normiert)
{
    if (normiert)
        *normiert = modus == 0 ? 0 : -1;
    return 0;
}

// Derives the image type from the entry at position 0 of PipelineBmRgbI2. With function 24 there,
// for instance, the type is 3; an empty list yields -1 from the lookup and so keeps the default of
// 1.
int BildEntwicklungInterface1::BildTypAusDemosaik(int* typ)
{
    int fkt = -1;
    // Looking up in a list the facade holds cannot fail.
    static_cast<void>(HoleListenFkt(&fkt, 0, &PipelineBmRgbI2));
    int t = 1;
    switch (fkt) {
    case 19: t = 5; break;
    case 20:
    case 21: t = 2; break;
    case 23:
    case 24: t = 3; break;
    case 25:
    case 26: t = 4; break;
    case 90:
    case 91: t = 8; break;
    default: break;
    }
    if (typ)
        *typ = t;
    return 0;
}

// The counterpart for PipelineBmRgbCI1, where just 58 and 59 lead to a type other than 1.
int BildEntwicklungInterface1::BildTypAusDemosaikCI1(int* typ)
{
    int fkt = -1;
    // Looking up in a list the facade holds cannot fail.
    static_cast<void>(HoleListenFkt(&fkt, 0, &PipelineBmRgbCI1));
    if (typ)
        *typ = fkt == 58 || fkt == 59 ? 3 : 1;
    return 0;
}

int BildEntwicklungInterface1::FktBrauchtZweitbild(int* ja, int fkt)
{
    if (ja)
        *ja = BrauchtZweitbild(fkt) ? 1 : 0;
    return 0;
}

int BildEntwicklungInterface1::FktIstZoom(int* ja, int fkt)
{
    if (ja)
        *ja = IstZoom(fkt) ? 1 : 0;
    return 0;
}

// ---- function lists ----

int BildEntwicklungInterface1::ErsteDemosaikFkt(int* fkt)
{
    // The output is set to -1 first, so it holds a defined value on both early returns.
    if (fkt)
        *fkt = -1;
    const bool bm = PipelineAuswahl[2] >= 0;
    const bool ci1 = PipelineAuswahl[7] >= 0;
    // Exactly one of the two choices may be set (0 or higher). If both or neither are, the source
    // list is ambiguous and the answer is 2.
    if (bm == ci1)
        return 2;
    FunktionsListe* liste = bm ? &PipelineBmRgbI2 : &PipelineBmRgbCI1;
    int aktiv = 0;
    // Looking up in a list the facade holds cannot fail.
    static_cast<void>(AnzahlAktiveFkt(&aktiv, liste));
    // A list whose entries are all switched off counts as having no function and answers 1.
    if (aktiv < 1)
        return 1;
    int erste = -1;
    static_cast<void>(HoleListenFkt(&erste, 0, liste));
    if (fkt)
        *fkt = erste;
    return 0;
}

int BildEntwicklungInterface1::HoleFktArgument(int fkt, int* wert)
{
    return HoleFktWert(fkt, wert, 3);
}

int BildEntwicklungInterface1::HoleFktAus(int fkt, int* wert)
{
    return HoleFktWert(fkt, wert, 4);
}

int BildEntwicklungInterface1::SetzeFktArgument(int fkt, int wert, bool speichern)
{
    return SetzeFktWert(fkt, wert, 3, speichern);
}

int BildEntwicklungInterface1::SetzeFktAus(int fkt, int wert, bool speichern)
{
    return SetzeFktWert(fkt, wert, 4, speichern);
}

// Resets the variant noted for a function to -1, which no variant number from 0 up can equal.
// Numbers outside 0 to kAnzahlFkt - 1 are ignored, which keeps the write inside the array.
int BildEntwicklungInterface1::FktPrmVerwerfen(int fkt)
{
    if (fkt >= 0 && fkt < kAnzahlFkt)
        FktVariante[fkt] = -1;
    return 0;
}

// Indices 3 and 4 and those outside the table give -1. Each index for which ListenIndexZuListe
// returns a list has a real id here, so SetzeFktWert, which checks the list first, never works
// with -1.
int BildEntwicklungInterface1::ListenIndexZuPrmId(int index)
{
    return index >= 0 && index < int(std::size(kListenIds)) ? kListenIds[index] : -1;
}

int BildEntwicklungInterface1::AnzahlZoomFkt(int* anzahl)
{
    int summe = 0;
    // These are the lists that the kinds of the zoom functions lead to: 103 goes to PipelineBmI1,
    // 100 and 101 to PipelineBmI2, 99 to PipelineRgbI2 and 102 to PipelineRgbCI1. A zoom function
    // of another kind would need its list added here.
    for (FunktionsListe* liste : {&PipelineBmI1, &PipelineBmI2, &PipelineRgbI2, &PipelineRgbCI1}) {
        int n = 0;
        // Looking up in a list the facade holds cannot fail.
        static_cast<void>(AnzahlZoomFktInListe(&n, liste));
        summe += n;
    }
    if (anzahl)
        *anzahl = summe;
    return 0;
}

// Searches the whole list instead of stopping at the first hit, so that duplicates are noticed.
// With two entries for the same function the value comes from the last one and the status is 10;
// no hit, an empty list or a bad field number gives 2 and leaves the output untouched.
int BildEntwicklungInterface1::HoleListenWert(FunktionsListe* liste, int fkt, int* wert, int feld)
{
    if (!liste || Laenge(*liste) <= 0 || feld < 1 || feld > 4)
        return 2;
    int treffer = 0;
    int gefunden = 0;
    for (int k = 0; k < Laenge(*liste); ++k)
        if (liste->Eintraege[k].Funktion == fkt) {
            gefunden = Feld(liste->Eintraege[k], feld);
            ++treffer;
        }
    if (treffer == 0)
        return 2;
    if (wert)
        *wert = gefunden;
    return treffer == 1 ? 0 : 10;
}

// Resolves the function number to its list and reads the list as currently held, without loading a
// block first as SetzeFktWert does. Status 2 means the number is unknown or not in its list, 4
// that its kind has no list.
int BildEntwicklungInterface1::HoleFktWert(int fkt, int* wert, int feld)
{
    int typ = -1;
    // A function of no list leaves typ at -1.
    static_cast<void>(FktListenTyp(fkt, &typ));
    if (typ < 0)
        return 2;
    FunktionsListe* liste = ListenIndexZuListe(ListenTypZuIndex(typ));
    if (!liste)
        return 4;
    return HoleListenWert(liste, fkt, wert, feld);
}

// Writes the last matching entry, the same one HoleListenWert reads, so a value set here is read
// back even with duplicates. Status 2 means written although the function occurs more than once; 1
// means nothing was written.
int BildEntwicklungInterface1::SetzeListenWert(FunktionsListe* liste, int fkt, int wert, int feld)
{
    if (!liste || Laenge(*liste) <= 0 || feld < 1 || feld > 4)
        return 1;
    FktEintrag* letzter = nullptr;
    int treffer = 0;
    for (int k = 0; k < Laenge(*liste); ++k)
        if (liste->Eintraege[k].Funktion == fkt) {
            letzter = &liste->Eintraege[k];
            ++treffer;
        }
    if (!letzter)
        return 1;
    Feld(*letzter, feld) = wert;
    return treffer == 1 ? 0 : 2;
}

// Runs the load, the change and the optional save as one sequence inside PrmSchutz. Status 4 marks
// a kind without a list; 2 arises for an unknown number and also, passed on from SetzeListenWert,
// for a change made among duplicates.
int BildEntwicklungInterface1::SetzeFktWert(int fkt, int wert, int feld, bool speichern)
{
    int typ = -1;
    // A function of no list leaves typ at -1.
    static_cast<void>(FktListenTyp(fkt, &typ));
    if (typ < 0)
        return 2;
    const int index = ListenTypZuIndex(typ);
    FunktionsListe* liste = ListenIndexZuListe(index);
    if (!liste)
        return 4;
    return PrmSchutz([&] {
        // The change goes into the list the calls chose: a choice made before
        // it is loaded first, or the next frame would load the chosen variant
        // over the change, and a save would write the list held before the
        // choice into the chosen variant's place.
        bildentwicklung::BlockLaden(*this, 5000, PipelineAuswahl2[0], AuswahlVariante[0]);
        const int id = ListenIndexZuPrmId(index);
        // Has to follow the load of block 5000, because the entries of PipelineAuswahl and
        // PipelineVariante are read only at this point.
        bildentwicklung::BlockLaden(*this, id, PipelineAuswahl[index], PipelineVariante[index]);
        const int ergebnis = SetzeListenWert(liste, fkt, wert, feld);
        // The save's own answer is not the change's (the list is written
        // whatever the change found); a failure of its memory is thrown.
        if (speichern)
            (void)SchreibePrmBlockInPrmListe(id, PipelineAuswahl[index]);
        return ergebnis;
    });
}

// Kinds and indices are numbered differently: kind 1 is index 2, kind 2 is index 1 and kind 9 is
// index 8. The result must go through this mapping before it is used with PipelineAuswahl or
// ListenIndexZuPrmId.
int BildEntwicklungInterface1::ListenTypZuIndex(int typ)
{
    switch (typ) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 1;
    case 3: return 5;
    case 6: return 6;
    case 7: return 7;
    case 9: return 8;
    case 10: return 9;
    case 11: return 10;
    case 14: return 11;
    case 15: return 12;
    default: return -1;
    }
}

// Returns a pointer to a member of the facade, so the caller must not free it and changes through
// it act on the live list. Indices 3, 4 and unknown ones give null.
FunktionsListe* BildEntwicklungInterface1::ListenIndexZuListe(int index)
{
    switch (index) {
    case 0: return &PipelineBmI2;
    case 1: return &PipelineRgbI2;
    case 2: return &PipelineBmRgbI2;
    case 5: return &PipelineScanI2;
    case 6: return &PipelineBmRgbCI2;
    case 7: return &PipelineBmRgbCI1;
    case 8: return &PipelineRgbRgbCI1;
    case 9: return &PipelineBmI1I2;
    case 10: return &PipelineBmI1;
    case 11: return &PipelineBmI2I1;
    case 12: return &PipelineRgbCI1;
    default: return nullptr;
    }
}

// Splits the entries into parallel arrays, the reverse of ListePacken. Each array may be null and
// is then skipped, but one that is passed needs room for every entry in use. A null list answers 0
// and leaves all outputs as they were.
int BildEntwicklungInterface1::ListeAuspacken(FunktionsListe* liste, int* anzahl, int* fkt, int* variante,
                                              int* argument, int* aus)
{
    if (!liste)
        return 0;
    const int n = Laenge(*liste);
    if (anzahl)
        *anzahl = liste->Anzahl;
    for (int k = 0; k < n; ++k) {
        const FktEintrag& e = liste->Eintraege[k];
        if (fkt)
            fkt[k] = e.Funktion;
        if (variante)
            variante[k] = e.PrmVariante;
        if (argument)
            argument[k] = e.Argument;
        if (aus)
            aus[k] = e.Aus;
    }
    return 0;
}

// Replaces the list's content from parallel arrays. A count of 0 empties the list and permits null
// arrays. The checks come before the first write, so a refused call leaves the list unchanged.
int BildEntwicklungInterface1::ListePacken(FunktionsListe* liste, int anzahl, const int* fkt, const int* variante,
                                           const int* argument, const int* aus)
{
    // A count outside the list's room, or entries without their fields,
    // would write past the list or read past the arrays: refused.
    if (!liste || anzahl < 0 || anzahl > liste->Raum ||
        (anzahl > 0 && (!fkt || !variante || !argument || !aus)))
        return 2;
    for (int k = 0; k < anzahl; ++k)
        liste->Eintraege[k] = FktEintrag{fkt[k], variante[k], argument[k], aus[k]};
    // Entries beyond the new count keep their old content; the count alone decides what is in use.
    liste->Anzahl = anzahl;
    return 0;
}

// Counts the entries that are switched on (Aus equal to 0) and need a partner image. A null list
// counts as empty.
int BildEntwicklungInterface1::AnzahlBandFkt(int* anzahl, FunktionsListe* liste)
{
    int n = 0;
    if (liste)
        for (int k = 0; k < Laenge(*liste); ++k)
            if (liste->Eintraege[k].Aus == 0 && BrauchtZweitbild(liste->Eintraege[k].Funktion))
                ++n;
    if (anzahl)
        *anzahl = n;
    return 0;
}

int BildEntwicklungInterface1::AnzahlZoomFktInListe(int* anzahl, FunktionsListe* liste)
{
    int n = 0;
    if (liste)
        for (int k = 0; k < Laenge(*liste); ++k)
            if (liste->Eintraege[k].Aus == 0 && IstZoom(liste->Eintraege[k].Funktion))
                ++n;
    if (anzahl)
        *anzahl = n;
    return 0;
}

// Reports the stored count, switched-off entries included, whereas AnzahlAktiveFkt leaves those
// out.
int BildEntwicklungInterface1::ListenLaenge(int* anzahl, FunktionsListe* liste)
{
    if (anzahl)
        *anzahl = liste ? liste->Anzahl : 0;
    return 0;
}

int BildEntwicklungInterface1::AnzahlAktiveFkt(int* anzahl, FunktionsListe* liste)
{
    int n = 0;
    if (liste)
        for (int k = 0; k < Laenge(*liste); ++k)
            if (liste->Eintraege[k].Aus == 0)
                ++n;
    if (anzahl)
        *anzahl = n;
    return 0;
}

// The position counts stored entries, whether switched on or off, so it is not an index among the
// active ones. The status is 0 in every case, and -1 in the output is the sole sign that nothing
// was found.
int BildEntwicklungInterface1::HoleListenFkt(int* fkt, int position, FunktionsListe* liste)
{
    if (!fkt)
        return 0;
    // A position past the count gives -1 as an empty list does.
    *fkt = liste && position >= 0 && position < Laenge(*liste) ? liste->Eintraege[position].Funktion : -1;
    return 0;
}
