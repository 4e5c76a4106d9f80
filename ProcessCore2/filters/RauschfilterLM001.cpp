/*
 * Blends input and smoothed samples by a detail map that is itself low-passed first, which takes
 * one more work plane, arbeit4. RauschfilterLM001 does this with the low-passes of its base class.
 * RauschfilterLM002 filters along rows only: each filter step ends by transposing its result, and
 * a second round then treats the former columns and turns the image back. Between the rounds the
 * rows and columns of inputs and work planes have to be swapped too, since the low-passes and
 * blends refuse planes of different shape. Failures travel as thrown int codes.
 */
#include "RauschfilterLM001.h"

#include "Algorithmenbeschreibung.h"
#include "BandRunner.h"
#include "BayerFarbebenen.h"
#include "CBereich.h"
#include "GaussFilter000.h"
#include "KastenBinomialKernel.h"
#include "PixelBaender.h"
#include "ZeilenFilter000.h"

#include <cstring>
#include <utility>

namespace {

void Kopie(const CI2Matrix* from, CI2Matrix* to)
{
    if (from->data == to->data)
        return;
    // Neither compares nor changes sizes, so the buffer of to has to hold as many samples as from.
    EbeneKopieren(*from, to->data);
}

// Row filters of the ZeilenFilter000 family on every row, in bands of rows;
// the whole image is checked once first, so a refusal writes nothing.
template <class Filter>
[[nodiscard]] int Zeilenweise(int n, CI2Matrix* in, CI2Matrix* out)
{
    try {
        // The probe gets the same planes and length as the band filters below, so what Init
        // refuses is known before a row is written. Its thrown code becomes the return value.
        Filter probe;
        probe.eingabe = in;
        probe.ausgabe = out;
        probe.halbeLaenge = n;
        static_cast<void>(probe.Init());  // refusals are thrown
    } catch (int code) {
        return code;
    }
    const std::size_t C = std::size_t(in->columns);
    return BandRunner{in->rows, BandHoehe(in->rows, in->columns)}.Run([&](int first, int end) {
        // Each band has its own filter, because zeileEin and zeileAus change with every row and a
        // shared object would mix up the bands.
        Filter f;
        f.eingabe = in;
        f.ausgabe = out;
        f.halbeLaenge = n;
        static_cast<void>(f.Init());  // the probe above has passed
        for (int r = first; r < end; ++r) {
            // Row r starts r * C samples into the plane, row 3 of a 640 wide image at 1920. The
            // product is formed in size_t, so large images do not overflow an int.
            f.zeileEin = in->data + std::size_t(r) * C;
            f.zeileAus = out->data + std::size_t(r) * C;
            static_cast<void>(f.Zeile());  // answers 1
        }
        return 0;
    });
}

[[nodiscard]] int GaussZeilen(int n, CI2Matrix* in, CI2Matrix* out)
{
    // Maps the filter's answers to the codes used here: 1 is success, -1 becomes 8, and the rest
    // become 7.
    const auto code = [](int k) { return k == 1 ? 0 : (k == -1 ? 8 : 7); };
    {
        GaussZeilenFilter000 probe;
        // The row range from 0 to 0 is empty: the call brings up the filter's refusal for this
        // length and these planes before a band starts.
        const int k = probe.RunRowsZeilen(n, in, out, 0, 0);
        if (k != 1)
            return code(k);
    }
    return BandRunner{in->rows, BandHoehe(in->rows, in->columns)}.Run([&](int first, int end) {
        GaussZeilenFilter000 g;
        return code(g.RunRowsZeilen(n, in, out, first, end));
    });
}

void Tauschen(CI2Matrix* m)
{
    // Changes only the shape, not the samples: a 4 x 6 plane becomes 6 x 4 with its 24 values in
    // the old order. That suits work planes about to be overwritten; an image whose content counts
    // needs BildSpiegelung.
    std::swap(m->rows, m->columns);
}

using Tiefpassfunktion = void (*)(int type, int size, CI2Matrix* in, CI2Matrix* out);

// The chain both weightings start from: in through the first low pass into
// scratch, that through the second into out, and the absolute difference of
// the two through the second again into the detail map W. The low passes
// are logged under `namen`.
void Detailkarte(RauschfilterLM000& filter, Tiefpassfunktion tiefpass, void (*differenz)(CI2Matrix*, CI2Matrix*),
                 const char* const (&namen)[3], CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* scratch,
                 int typeA, int sizeA, int typeB, int sizeB)
{
    tiefpass(typeA, sizeA, in, scratch);
    filter.LogSchritt(namen[0], typeA, sizeA);
    tiefpass(typeB, sizeB, scratch, out);
    filter.LogSchritt(namen[1], typeB, sizeB);
    // The difference goes into scratch, the second argument, and out keeps the second low-pass
    // that the callers blend with.
    differenz(out, scratch);
    filter.LogSchritt("BildDifferenzAbsolut", 0, 0);
    // Smooths the map with the settings of the second low-pass, so single noisy samples count less
    // as detail. Afterwards scratch is free again.
    tiefpass(typeB, sizeB, scratch, W);
    filter.LogSchritt(namen[2], typeB, sizeB);
}

} // namespace

[[nodiscard]] int ZeilenTiefpassFilterung(int type, int length, CI2Matrix* in, CI2Matrix* out)
{
    if (!GleicheGroesse(in, out))
        return 8;
    if (length <= 0) {
        Kopie(in, out);
        return 0;
    }
    // Type 2 has a row filter of its own here, whereas TiefpassFilterung treats it as a box mean
    // like the other types besides 1.
    switch (type) {
    case 1:
        return GaussZeilen(length, in, out);
    case 2:
        return Zeilenweise<ZeilenFilter001>(length, in, out);
    default:
        return Zeilenweise<ZeilenFilter000>(length, in, out);
    }
}

bool RauschfilterLM001::GleicheEbenen(int count) const
{
    for (int i = 1; i < count; ++i)
        if (!GleicheGroesse(bild[0], bild[i]))
            return false;
    // Compares the first plane with itself, so that GleicheGroesse's demands on a single plane
    // hold even for a count of 1.
    return GleicheGroesse(bild[0], bild[0]);
}

int RauschfilterLM001::FilterA2(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* scratch, int threshold,
                                int type1, int size1, int type2, int size2)
{
    Detailkarte(*this, &Tiefpass, &DifferenzBetrag, {"TP1", "TP2", "TP2W"}, in, out, W, scratch, type1, size1, type2,
                size2);
    if (WichtungsFilterA(in, out, W, threshold) != 0)
        throw 8;  // a plane of another size than the input
    // Remembered for a later FilterB2. The pointer does not own the map, so a caller that reuses W
    // has to copy the map and set the pointer anew.
    ersteDetailKarte = W;
    LogSchritt("WichtungsFilterA", threshold, 0);
    return 0;
}

int RauschfilterLM001::FilterB2(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* scratch, int thresholdA,
                                int thresholdB, int type3, int size3, int type4, int size4)
{
    Detailkarte(*this, &Tiefpass, &DifferenzBetrag, {"TP3", "TP4", "TP4W"}, in, out, W, scratch, type3, size3, type4,
                size4);
    // Needs ersteDetailKarte from an earlier FilterA2, with the size of in. thresholdA belongs to
    // that map, thresholdB to W.
    if (WichtungsFilterB(in, out, ersteDetailKarte, thresholdA, W, thresholdB) != 0)
        throw 8;  // a plane of another size than the input
    LogSchritt("WichtungsFilterB", thresholdA, thresholdB);
    return 0;
}

int RauschfilterLM001::Filterung(CI2Matrix* in, CI2Matrix* out)
{
    SetzeBilder(in, out);
    return GeschuetzterLauf(2, [&] {
        arbeit1.Allokieren(in->rows, in->columns);
        arbeit4.Allokieren(in->rows, in->columns);
        // Failures are thrown.
        static_cast<void>(FilterA2(in, out, arbeit1.get(), arbeit4.get(), schwelleGruen, P1, P2, P3, P4));
    });
}

int RauschfilterLM001::FilterungBM(CI2Matrix* in, CI2Matrix* out)
{
    SetzeBilder(in, out);
    return GeschuetzterLauf(2, [&] {
        const int r = in->rows / 2, c = in->columns / 2;
        // arbeit2 takes the extracted colour plane, arbeit3 its result, arbeit1 the detail map and
        // arbeit4 the scratch data. All have half the mosaic's sides, rounded down.
        for (OwnedI2Matrix* m : {&arbeit1, &arbeit4, &arbeit2, &arbeit3})
            m->Allokieren(r, c);
        const int schwelle[4] = {schwelleRot, schwelleGruen, schwelleGruen, schwelleBlau};
        for (int p = 0; p < 4; ++p) {
            ExtractFarbebeneAusBayermatrix(p, *in, *arbeit2);
            // Failures are thrown.
            static_cast<void>(FilterA2(arbeit2.get(), arbeit3.get(), arbeit1.get(), arbeit4.get(), schwelle[p], P1, P2,
                                       P3, P4));
            InsertFarbebeneInBayermatrix(p, *arbeit3, *out);
        }
        UngeradeRaenderDurchreichen(in, out);
    });
}

int RauschfilterLM001::FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                    CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    SetzeBilder(inRed, inGreen, inBlue, outRed, outGreen, outBlue);
    return GeschuetzterLauf(6, [&] {
        CBereich_Offset bereich;
        static_cast<void>(bereich.Kopieren(arbeitsbereich));  // cannot fail
        bereich.DifferenzZurReferenz(*inRed, *inGreen, *inBlue, gwMax);
        LogSchritt("FarbDifferenzenPur", gwMax, 0);
        // The only extra plane of the run. The detail maps lie in planes that are free at the
        // time: green's in outRed, red's in outBlue, blue's in inRed.
        arbeit1.Allokieren(inRed->rows, inRed->columns);

        // Failures are thrown.
        static_cast<void>(FilterA2(inGreen, outGreen, outRed, arbeit1.get(), schwelleGruen, P1, P2, P3, P4));
        // Green's smoothed detail map moves into green's input, which is free
        // now, so outRed can take the red result.
        Kopie(outRed, inGreen);
        // FilterA2 left this pointing to outRed, which the red pass is about to overwrite.
        ersteDetailKarte = inGreen;
        LogSchritt("SchnelleBildCopy", 0, 0);
        // The passes throw their failures.
        static_cast<void>(FilterB2(inRed, outRed, outBlue, arbeit1.get(), schwelleGruen,
                                   KombinierteSchwelle(schwelleRot), P5, P6, P7, P8));
        // Has to follow the red pass, because it uses inRed for its map and overwrites outBlue,
        // where red's map was.
        static_cast<void>(FilterB2(inBlue, outBlue, inRed, arbeit1.get(), schwelleGruen,
                                   KombinierteSchwelle(schwelleBlau), P9, P10, P11, P12));

        bereich.SummeMitReferenz(*outRed, *outGreen, *outBlue, gwMax);
        LogSchritt("FarbSummenPur", gwMax, 0);
    });
}

int RauschfilterLM001::FreigabeSpeicher()
{
    // The base releases its three planes; only arbeit4 is added here.
    RauschfilterLM000::FreigabeSpeicher();
    arbeit4.Freigeben();
    return 0;
}

int RauschfilterLM001::Beschreibung(int bufferSize, int* length, char* buffer)
{
    const BeschreibungsZeilen z{"RauschfilterLM001::",
                                "Glaettung + Wichtung( Original, Glaettung)",
                                kBeschreibungTrennlinie,
                                "FarbDifferenzenPur",
                                "FilterA2",
                                "FilterB2",
                                "FilterB2",
                                "FarbSummenPurMitGrenze"};
    return z.Erstellen(bufferSize, length, buffer);
}

void RauschfilterLM002::ZeilenTiefpass(int type, int size, CI2Matrix* in, CI2Matrix* out)
{
    // Has the signature of Tiefpass, so Detailkarte can take either one, and throws so that no
    // later step reads an unwritten plane.
    const int k = ZeilenTiefpassFilterung(type, size, in, out);
    if (k != 0)
        throw k;
}

int RauschfilterLM002::BildSpiegelung(CI2Matrix* in, CI2Matrix* out)
{
    if (!in || !out || !in->data || !out->data)
        return -1;
    // Rows become columns: a 4 x 6 image goes into out as 6 x 4, with the same number of samples.
    // in and out have to be different planes, because setting out's sizes would otherwise change
    // in before it is read. Missing planes or data give -1 and leave out as it was.
    out->rows = in->columns;
    out->columns = in->rows;
    BildTransponieren(*in, *out);
    return 0;
}

int RauschfilterLM002::DimensionenTauschen(CI2Matrix* image)
{
    if (image)
        Tauschen(image);
    return 0;
}

int RauschfilterLM002::SchnelleBildCopy(CI2Matrix* in, CI2Matrix* out)
{
    if (!in || !out || !in->data || !out->data)
        return 0;
    // Takes over the shape along with the samples, unlike Kopie, so a turned image arrives with
    // its turned sizes. out's buffer has to be large enough, which holds for a plane of the same
    // image in either orientation.
    out->rows = in->rows;
    out->columns = in->columns;
    Kopie(in, out);
    return 0;
}

int RauschfilterLM002::SpiegelungHinRGB()
{
    // Makes the three turned results, bild[3] to bild[5], the inputs of the second round, sizes
    // included. This also replaces the work data that the first round left in the input planes.
    for (int k = 0; k < 3; ++k)
        SchnelleBildCopy(bild[3 + k], bild[k]);
    // arbeit4 holds nothing that is still needed, so swapping its sides is enough to match the
    // turned planes.
    Tauschen(arbeit4.get());
    LogSchritt("SpiegelungHin", 0, 0);
    return 0;
}

int RauschfilterLM002::SpiegelungHin()
{
    SchnelleBildCopy(bild[1], bild[0]);
    // Both work planes are rewritten in the next round and only need the new shape; otherwise the
    // first low-pass would refuse arbeit4 with 8 unless the image is square.
    Tauschen(arbeit1.get());
    Tauschen(arbeit4.get());
    LogSchritt("SpiegelungHin", 0, 0);
    return 0;
}

int RauschfilterLM002::FilterA2Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* scratch, int threshold,
                                 int type1, int size1, int type2, int size2)
{
    Detailkarte(*this, &ZeilenTiefpass, &DifferenzBetrag, {"TP1", "TP2", "TP2W"}, in, out, W, scratch, type1, size1,
                type2, size2);
    // The blend is made in scratch, because BildSpiegelung needs a source apart from out. The
    // second low-pass moves there and is then overwritten with the weighted result.
    SchnelleBildCopy(out, scratch);
    LogSchritt("SchnelleBildCopy", threshold, 0);
    if (WichtungsFilterA(in, scratch, W, threshold) != 0)
        throw 8;  // a plane of another size than the input
    LogSchritt("WichtungsFilterA", threshold, 0);
    // Leaves out with rows and columns swapped against in. A caller has to run the filter a second
    // time on the turned image to get the original orientation back.
    BildSpiegelung(scratch, out);
    LogSchritt("BildSpiegelung", threshold, 0);
    return 0;
}

int RauschfilterLM002::FilterB2Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* scratch, int thresholdA,
                                 int thresholdB, int type3, int size3, int type4, int size4)
{
    Detailkarte(*this, &ZeilenTiefpass, &DifferenzBetrag, {"TP3", "TP4", "TP4W"}, in, out, W, scratch, type3, size3,
                type4, size4);
    SchnelleBildCopy(out, scratch);
    LogSchritt("SchnelleBildCopy", 0, 0);
    // ersteDetailKarte must lie in the same orientation as in; the size check would not notice a
    // wrong one on a square image.
    if (WichtungsFilterB(in, scratch, ersteDetailKarte, thresholdA, W, thresholdB) != 0)
        throw 8;  // a plane of another size than the input
    LogSchritt("WichtungsFilterBT", thresholdA, thresholdB);
    BildSpiegelung(scratch, out);
    LogSchritt("BildSpiegelung", thresholdB, 0);
    return 0;
}

int RauschfilterLM002::Filterung(CI2Matrix* in, CI2Matrix* out)
{
    SetzeBilder(in, out);
    return GeschuetzterLauf(2, [&] {
        arbeit1.Allokieren(in->rows, in->columns);
        arbeit4.Allokieren(in->rows, in->columns);
        // The passes throw their failures; mirroring cannot fail.
        static_cast<void>(FilterA2Z(in, out, arbeit1.get(), arbeit4.get(), schwelleGruen, P1, P2, P3, P4));
        static_cast<void>(SpiegelungHin());
        // Filters along the former columns with the same settings and transposes again. A 4 x 6
        // image leaves the first round as 6 x 4 and this one as 4 x 6.
        static_cast<void>(FilterA2Z(in, out, arbeit1.get(), arbeit4.get(), schwelleGruen, P1, P2, P3, P4));
    });
}

int RauschfilterLM002::FilterungBM(CI2Matrix* in, CI2Matrix* out)
{
    SetzeBilder(in, out);
    return GeschuetzterLauf(2, [&] {
        const int r = in->rows / 2, c = in->columns / 2;
        for (OwnedI2Matrix* m : {&arbeit1, &arbeit4, &arbeit2, &arbeit3})
            m->Allokieren(r, c);
        const int schwelle[4] = {schwelleRot, schwelleGruen, schwelleGruen, schwelleBlau};
        for (int p = 0; p < 4; ++p) {
            // Every plane starts with all work planes in its orientation.
            for (OwnedI2Matrix* m : {&arbeit1, &arbeit4, &arbeit2, &arbeit3}) {
                (*m)->rows = r;
                (*m)->columns = c;
            }
            ExtractFarbebeneAusBayermatrix(p, *in, *arbeit2);
            // Failures are thrown.
            static_cast<void>(FilterA2Z(arbeit2.get(), arbeit3.get(), arbeit1.get(), arbeit4.get(), schwelle[p], P1, P2,
                                        P3, P4));
            // The turned result becomes the input of the second round. For a 6 x 8 mosaic the
            // planes are 3 x 4 and go into that round as 4 x 3; the two swaps below bring the work
            // planes into the same shape.
            SchnelleBildCopy(arbeit3.get(), arbeit2.get());
            Tauschen(arbeit1.get());
            Tauschen(arbeit4.get());
            // Failures are thrown.
            static_cast<void>(FilterA2Z(arbeit2.get(), arbeit3.get(), arbeit1.get(), arbeit4.get(), schwelle[p], P1, P2,
                                        P3, P4));
            // arbeit3 has been transposed twice and is upright again, as the mosaic needs it. The
            // other three are still turned, which is why each plane begins by resetting the sizes.
            InsertFarbebeneInBayermatrix(p, *arbeit3, *out);
        }
        UngeradeRaenderDurchreichen(in, out);
    });
}

int RauschfilterLM002::FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                    CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    SetzeBilder(inRed, inGreen, inBlue, outRed, outGreen, outBlue);
    return GeschuetzterLauf(6, [&] {
        CBereich_Offset bereich;
        static_cast<void>(bereich.Kopieren(arbeitsbereich));  // cannot fail
        bereich.DifferenzZurReferenz(*inRed, *inGreen, *inBlue, gwMax);
        LogSchritt("FarbDifferenzenPur", gwMax, 0);
        arbeit4.Allokieren(inRed->rows, inRed->columns);
        const int tR = KombinierteSchwelle(schwelleRot), tB = KombinierteSchwelle(schwelleBlau);
        // The first round filters along rows, the second along the former columns. Differences and
        // sum stay outside the loop, so red and blue remain differences to green through both
        // rounds.
        for (int pass = 0; pass < 2; ++pass) {
            // Failures are thrown.
            static_cast<void>(FilterA2Z(inGreen, outGreen, outRed, arbeit4.get(), schwelleGruen, P1, P2, P3, P4));
            // Saves green's map before the red pass overwrites outRed. It is copied with its sizes
            // in each round, so the map has the orientation of the red and blue planes compared
            // with it.
            SchnelleBildCopy(outRed, inGreen);
            ersteDetailKarte = inGreen;
            LogSchritt("SchnelleBildCopy", 0, 0);
            // The passes throw their failures.
            static_cast<void>(FilterB2Z(inRed, outRed, outBlue, arbeit4.get(), schwelleGruen, tR, P5, P6, P7, P8));
            static_cast<void>(FilterB2Z(inBlue, outBlue, inRed, arbeit4.get(), schwelleGruen, tB, P9, P10, P11, P12));
            // Only between the rounds: after the second one the outputs are upright again and go
            // straight into the sum.
            if (pass == 0)
                static_cast<void>(SpiegelungHinRGB());  // cannot fail
        }
        bereich.SummeMitReferenz(*outRed, *outGreen, *outBlue, gwMax);
        LogSchritt("FarbSummenPur", gwMax, 0);
    });
}

int RauschfilterLM002::Beschreibung(int bufferSize, int* length, char* buffer)
{
    const BeschreibungsZeilen z{"RauschfilterLM002::",
                                "Glaettung + Wichtung( Original, Glaettung) Zeilenvaiante",
                                kBeschreibungTrennlinie,
                                "FarbDifferenzenPur",
                                "FilterA2Z",
                                "FilterB2Z",
                                "FilterB2Z",
                                "SpiegelungHinRGB",
                                "FilterA2Z",
                                "FilterB2Z",
                                "FilterB2Z",
                                "FarbSummenPurMitGrenze"};
    return z.Erstellen(bufferSize, length, buffer);
}
