/*
 * Smooths image planes by running a curvature kernel over them a set number of times. A run
 * registers its planes with SetzeBilder, refuses unequal sizes with 8 and lets LaufBeginn set the
 * working region before the first pass. Wiederholt then plays the planes back and forth through
 * GlaettungBereich, which splits each pass into bands and hands them to the virtual Kern, where
 * the variants choose their kernel. A failing pass throws its code out of the lambda given to
 * Geschuetzt, so the remaining steps are skipped.
 */
#include "RauschfilterKrmGlt000.h"

#include "Algorithmenbeschreibung.h"
#include "BandRunner.h"
#include "BayerFarbebenen.h"
#include "PixelBaender.h"

#include <cstring>

// Builds a filter object for each call, so bands of one pass share no kernel state.
int RauschfilterKrmGlt000::Kern(const CBereich& region, const CI2Matrix* in, CI2Matrix* out)
{
    return CKrmGltFilter002{}.FilterungBereich(&region, in, out);
}

int RauschfilterKrmGlt001::Kern(const CBereich& region, const CI2Matrix* in, CI2Matrix* out)
{
    return CKrmGltFilter006{kernParameter}.FilterungBereich(&region, in, out);
}

int RauschfilterKrmGlt002::Kern(const CBereich& region, const CI2Matrix* in, CI2Matrix* out)
{
    return CKrmGltFilter008{kernParameter}.FilterungBereich(&region, in, out);
}

int RauschfilterKrmGlt000::Glaettung(CI2Matrix* in, CI2Matrix* out)
{
    if (in == nullptr)
        return 0;
    CBereich ganz;
    // CBereich bounds are inclusive: a plane of 4 rows and 6 columns gives bottom 3 and right 5. A
    // plane without rows gives bottom -1, which GlaettungBereich treats as nothing to do.
    ganz.top = 0;
    ganz.left = 0;
    ganz.bottom = in->rows - 1;
    ganz.right = in->columns - 1;
    return GlaettungBereich(&ganz, in, out);
}

int RauschfilterKrmGlt000::GlaettungBereich(const CBereich* region, CI2Matrix* in, CI2Matrix* out)
{
    // Missing arguments and a region without rows end with 0 and write nothing; only a region that
    // does not fit is answered with -1.
    if (!region || !in || !out || !out->data || region->bottom < region->top)
        return 0;
    const int top = region->top, rows = region->bottom - region->top + 1;
    // Each band's kernel sees only its own rows of out, so the whole region
    // is checked here: a band past out's end would write beyond it, and a
    // pass refused after other bands wrote would leave out part smoothed.
    if (!in->data || top < 0 || region->left < 0 || region->right < region->left || region->bottom >= in->rows ||
        region->right >= in->columns || out->rows < rows || out->columns < region->right - region->left + 1)
        return -1;
    // The kernel reads one row beyond its own on either side and writes only
    // its rows, so bands of region rows give the bytes of one whole pass.
    if (const int code = BandRunner{rows, BandHoehe(rows, region->right - region->left + 1), 1}.Run([&](int first, int end) {
        CBereich band;
        band.top = top + first;
        band.bottom = top + end - 1;
        band.left = region->left;
        band.right = region->right;
        // A view into out that owns nothing. The band is counted in rows of in, the view in rows
        // of the region: with top 10 and first 8 the kernel reads from row 18 and writes from row
        // 8 of out. It keeps out's full column count, because that is the row stride.
        CI2Matrix ziel{end - first, out->columns, out->data + std::size_t(first) * std::size_t(out->columns)};
        return Kern(band, in, &ziel);
    }))
        return code;
    return 0;
}

// Each round of the loop makes two passes and leaves its result in P. A count of 5 makes two
// rounds and a last pass into Q; a count of 4 ends in P and needs the copy. With 0 or less no pass
// runs and the copy hands on the input.
void RauschfilterKrmGlt000::Wiederholt(int count, const CBereich* region, CI2Matrix* P, CI2Matrix* Q,
                                       const char* pass, const char* copy)
{
    // A plane the kernel refuses (one without samples) is refused as planes
    // of other sizes are: the run must not pass for a smoothed one.
    auto glaetten = [&](CI2Matrix* von, CI2Matrix* nach) {
        if (const int code = GlaettungBereich(region, von, nach); code != 0)
            throw code == -1 ? 8 : code;
    };
    for (int i = 0; i < count / 2; ++i) {
        glaetten(P, Q);
        LogSchritt(pass, 0, 0);
        glaetten(Q, P);
        LogSchritt(pass, 0, 0);
    }
    if (count > 0 && count % 2 == 1) {
        glaetten(P, Q);
        LogSchritt(pass, 0, 0);
    } else {
        // The copy needs Q to have room for all of P, and is pointless when both share one buffer.
        if (GleicheGroesse(P, Q) && P->data != Q->data)
            EbeneKopieren(*P, Q->data);
        LogSchritt(copy, 0, 0);
    }
}

bool RauschfilterKrmGlt000::GleicheEbenen(int count) const
{
    // Starts at 0, so whatever GleicheGroesse demands of a single plane is also asked of the first
    // one.
    for (int i = 0; i < count; ++i)
        if (!GleicheGroesse(bild[0], bild[i]))
            return false;
    return true;
}

void RauschfilterKrmGlt000::LaufBeginn()
{
    if (ablaufUeberwachung != nullptr)
        static_cast<void>(ablaufUeberwachung->SetTeiler(kEinheitenProSchritt));  // cannot fail
    schrittZaehler = 0;
    // Written before the region is set, so it carries the previous run's.
    static_cast<void>(LogText("Start Filterung"));  // logging has no failure to answer
    SetArbeitsbereich();
}

int RauschfilterKrmGlt000::Filterung(CI2Matrix* in, CI2Matrix* out)
{
    // Has to come first: GleicheEbenen compares the entries of bild, not the arguments.
    SetzeBilder(in, out);
    if (!GleicheEbenen(2))
        return 8;
    return Geschuetzt([&] {
        LaufBeginn();
        Wiederholt(anzahlRot, &arbeitsbereich, in, out, "KrmGltFilter_Rot", "SchnelleBildCopy_Rot");
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    });
}

int RauschfilterKrmGlt000::FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue,
                                        CI2Matrix* outRed, CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    SetzeBilder(inRed, inGreen, inBlue, outRed, outGreen, outBlue);
    if (!GleicheEbenen(6))
        return 8;
    return Geschuetzt([&] {
        LaufBeginn();
        CBereich_Offset bereich;
        static_cast<void>(bereich.Kopieren(arbeitsbereich));  // cannot fail
        // The differences have to be taken before green is smoothed, because Wiederholt overwrites
        // inGreen from a count of 2 on.
        bereich.DifferenzZurReferenz(*inRed, *inGreen, *inBlue, gwMax);
        LogSchritt("FarbDifferenzenPur", gwMax, 0);
        Wiederholt(anzahlGruen, &arbeitsbereich, inGreen, outGreen, "KrmGltFilter_Gruen", "SchnelleBildCopy");
        Wiederholt(anzahlRot, &arbeitsbereich, inRed, outRed, "KrmGltFilter_Rot", "SchnelleBildCopy_Rot");
        Wiederholt(anzahlBlau, &arbeitsbereich, inBlue, outBlue, "KrmGltFilter_Blau", "SchnelleBildCopy_Blau");
        // Adds the smoothed green back, so it has to wait until all three output planes are
        // finished.
        bereich.SummeMitReferenz(*outRed, *outGreen, *outBlue, gwMax);
        LogSchritt("FarbSummenPurMitGrenze", gwMax, 0);
    });
}

int RauschfilterKrmGlt000::FilterungBM(CI2Matrix* in, CI2Matrix* out)
{
    SetzeBilder(in, out);
    if (!GleicheEbenen(2))
        return 8;
    return Geschuetzt([&] {
        LaufBeginn();
        // Halving drops an odd last row or column: a 7 x 9 mosaic gives planes of 3 x 4.
        const int r = in->rows / 2, c = in->columns / 2;
        arbeitA.Allokieren(r, c);
        arbeitB.Allokieren(r, c);
        // The passes run on half-size planes, so they get a region of that size; one reaching
        // beyond them would be refused by GlaettungBereich and end the run with 8.
        CBereich ganz;
        ganz.top = 0;
        ganz.left = 0;
        ganz.bottom = r - 1;
        ganz.right = c - 1;
        for (int p = 0; p < 4; ++p) {
            // arbeitA is filled anew for each colour plane, since Wiederholt uses it as its second
            // buffer. All four planes take their count from anzahlRot.
            ExtractFarbebeneAusBayermatrix(p, *in, *arbeitA);
            Wiederholt(anzahlRot, &ganz, arbeitA.get(), arbeitB.get(), "KrmGltFilter_Rot", "SchnelleBildCopy_Rot");
            InsertFarbebeneInBayermatrix(p, *arbeitB, *out);
        }
        UngeradeRaenderDurchreichen(in, out);
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    });
}

int RauschfilterKrmGlt000::FreigabeSpeicher()
{
    arbeitA.Freigeben();
    arbeitB.Freigeben();
    return 0;
}

int RauschfilterKrmGlt000::AnzahlSchritteRGB()
{
    const auto mindestens1 = [](int n) { return n < 1 ? 1 : n; };
    // The 2 stands for the logged difference and sum steps. A count below 1 still logs its copy
    // and so counts as 1: green 3, red 0 and blue 1 give 2 + 3 + 1 + 1 = 7.
    return 2 + mindestens1(anzahlGruen) + mindestens1(anzahlRot) + mindestens1(anzahlBlau);
}

int RauschfilterKrmGlt000::AnzahlSchritte()
{
    return anzahlRot < 1 ? 1 : anzahlRot;
}

int RauschfilterKrmGlt000::SetParameter(const RauschfilterLMParameter* p)
{
    // A null record keeps the current counts and still answers 1. Counts are stored as they come;
    // Wiederholt treats 0 and negative ones as a plain copy.
    if (p != nullptr) {
        anzahlGruen = p->wert[31];
        anzahlRot = p->wert[32];
        anzahlBlau = p->wert[33];
    }
    return 1;
}

int RauschfilterKrmGlt000::GetParameter(RauschfilterLMParameter* p)
{
    if (p != nullptr) {
        p->wert[31] = anzahlGruen;
        p->wert[32] = anzahlRot;
        p->wert[33] = anzahlBlau;
    }
    return 1;
}

int RauschfilterKrmGlt001::SetParameter(const RauschfilterLMParameter* p)
{
    // The base reads the three counts first; int 34 is added here and also serves
    // RauschfilterKrmGlt002, which inherits this method.
    RauschfilterKrmGlt000::SetParameter(p);
    if (p != nullptr)
        kernParameter = p->wert[34];
    return 1;
}

int RauschfilterKrmGlt001::GetParameter(RauschfilterLMParameter* p)
{
    RauschfilterKrmGlt000::GetParameter(p);
    if (p != nullptr)
        p->wert[34] = kernParameter;
    return 1;
}

int RauschfilterKrmGlt000::Beschreibung(int bufferSize, int* length, char* buffer)
{
    // Name() is virtual, so the variants share this text under their own heading.
    const BeschreibungsZeilen z{Name(), "Kruemmungsglaettung Iterativ", kBeschreibungTrennlinie, "xxx"};
    return z.Erstellen(bufferSize, length, buffer);
}
