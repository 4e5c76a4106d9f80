/*
 * Edge-fringe filters that rework red and blue with green as the guide. A FilterungRGB run checks
 * the planes, and the mean length where it takes means, before KantenLauf starts the steps. In
 * most variants FarbDifferenzen first turns the input planes into differences in place, and
 * FarbSummen turns the outputs back into colours at the end. In between, the output planes double
 * as work memory: a mean lies in the plane that its result later overwrites, and green's output
 * holds green's mean or gradient until GruenKopie replaces it. The order of the steps is therefore
 * fixed.
 */
#include "KantenGlaettung000.h"

#include "CBereich.h"
#include "GradientKernel.h"
#include "PixelBaender.h"
#include "RauschfilterLM000.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

int64_t Betrag(int64_t v)
{
    return v < 0 ? -v : v;
}

// Pixel-wise over the first plane's samples; 8 unless every plane has its size.
template <class F>
[[nodiscard]] int Pixelweise(std::initializer_list<const CI2Matrix*> ebenen, F&& f)
{
    // The list needs at least one plane. Sizes are compared before f touches a sample, because the
    // kernels index all their planes with the same i.
    const CI2Matrix* erste = *ebenen.begin();
    for (const CI2Matrix* e : ebenen)
        if (!GleicheGroesse(erste, e))
            return 8;
    // Each range runs from a up to but not including e. The kernels read and write only index i,
    // so the result does not depend on how the plane is split.
    PixelBaender(*erste, [&](std::size_t a, std::size_t e) {
        for (std::size_t i = a; i < e; ++i)
            f(i);
    });
    return 0;
}

// D |D| / (|D| + w): a difference small against the weight fades.
int64_t Schrumpfen(int64_t D, int64_t w)
{
    // With D = -30 and w = 10 this gives -30 * 30 / 40 = -22, truncated toward zero. A weight of 0
    // returns D unchanged, and the test for a zero sum avoids dividing by 0. For weights of 0 or
    // more the result keeps its sign or becomes 0 and is never larger than D in magnitude.
    const int64_t a = Betrag(D);
    return a + w == 0 ? D : D * a / (a + w);
}

} // namespace

int KantenGlaettung000::PruefeRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                  CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    // The planes are stored before they are checked, since the later steps reach them through
    // bild: 0 to 2 are the red, green and blue inputs, 3 to 5 the outputs in the same order.
    SetzeBilder(inRed, inGreen, inBlue, outRed, outGreen, outBlue);
    for (int i = 1; i < 6; ++i)
        if (!GleicheGroesse(bild[0], bild[i]))
            return 8;
    return 0;
}

int KantenGlaettung000::MittelPruefung(const CI2Matrix* in, const CI2Matrix* out) const
{
    // Any kind other than 0 is checked as kind 1, in line with the two labels in Mittel.
    return TiefpassPruefung(mittelungsArt == 0 ? 0 : 1, FilterLen, in, out);
}

// Defined here although the header declares it, so only code in this source file can instantiate
// it.
template <class Steps>
int KantenGlaettung000::KantenLauf(Steps&& steps)
{
    return Lauf("Start Schaerfung", [&] {
        Fortschritt();
        steps();
    });
}

void KantenGlaettung000::FarbDifferenzen()
{
    CBereich_Offset b;
    static_cast<void>(b.Kopieren(arbeitsbereich));  // cannot fail
    // Overwrites the caller's input planes, which do not get their colours back after the run.
    b.DifferenzZurReferenz(*bild[0], *bild[1], *bild[2], gwMax);
    char text[kLabelGroesse];
    std::snprintf(text, sizeof text, "FarbDifferenzen = %d ", gwMax);
    LogSchritt(text);
}

void KantenGlaettung000::FarbSummen()
{
    CBereich_Offset b;
    static_cast<void>(b.Kopieren(arbeitsbereich));  // cannot fail
    b.SummeMitReferenz(*bild[3], *bild[4], *bild[5], gwMax);
    char text[kLabelGroesse];
    std::snprintf(text, sizeof text, "FarbSummenMitGrenze GwMax= %d ", gwMax);
    LogSchritt(text);
}

void KantenGlaettung000::Mittel(CI2Matrix* in, CI2Matrix* out)
{
    schaerfe::Mittelung(mittelungsArt, FilterLen, in, out);
    char text[kLabelGroesse];
    std::snprintf(text, sizeof text,
                  mittelungsArt == 0 ? "KastenMittelung FilterLen = %d " : "GaussMittelung FilterLen = %d ", FilterLen);
    LogSchritt(text);
}

void KantenGlaettung000::GruenKopie(const char* text)
{
    // Must come after the last kernel that reads green's mean or gradient from bild[4], and before
    // FarbSummen, which needs real green there. Planes sharing one buffer need no copy.
    if (bild[1]->data != bild[4]->data)
        EbeneKopieren(*bild[1], bild[4]->data);
    LogSchritt(text);
}

int KantenGlaettung000::FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                     CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    if (PruefeRGB(inRed, inGreen, inBlue, outRed, outGreen, outBlue) != 0)
        return 8;
    // The differences go into the inputs first: a mean that would refuse
    // must be found before, or the caller's planes come back changed.
    if (const int k = MittelPruefung(inGreen, outGreen); k != 0)
        return k;
    return KantenLauf([&] {
        FarbDifferenzen();
        // From here each output plane holds the mean of its input. Both Glaettung0 calls need
        // green's mean, so all three means come first.
        Mittel(inRed, outRed);
        Mittel(inGreen, outGreen);
        Mittel(inBlue, outBlue);
        // The planes' sizes were checked before the run.
        static_cast<void>(Glaettung0(inRed, inGreen, outRed, outGreen));
        LogSchritt("Glaettung0 ");
        // The planes' sizes were checked before the run.
        static_cast<void>(Glaettung0(inBlue, inGreen, outBlue, outGreen));
        LogSchritt("Glaettung0 ");
        GruenKopie("SchnelleBildCopy ");
        FarbSummen();
    });
}

int KantenGlaettung000::Glaettung0(CI2Matrix* differenz, CI2Matrix* gruen, CI2Matrix* mittelUndErgebnis,
                                   CI2Matrix* gruenMittel)
{
    const uint16_t* V = differenz ? differenz->data : nullptr;
    const uint16_t* G = gruen ? gruen->data : nullptr;
    uint16_t* M = mittelUndErgebnis ? mittelUndErgebnis->data : nullptr;
    const uint16_t* MG = gruenMittel ? gruenMittel->data : nullptr;
    return Pixelweise({differenz, gruen, mittelUndErgebnis, gruenMittel}, [=](std::size_t i) {
        // g is the colour's own detail, h is green's. With V = 100, M = 60, G = 200 and MG = 80, g
        // is 40 and h is 120, giving (60 * 120 + 100 * 40) / 160 = 70. The result lies between M
        // and V and so fits 16 bits; when both details are 0, V is kept.
        const int64_t g = Betrag(int64_t(V[i]) - M[i]);
        const int64_t h = Betrag(int64_t(G[i]) - MG[i]);
        // The weight of the mean grows with green's detail, that of the
        // pixel with its own.
        M[i] = g + h == 0 ? V[i] : uint16_t((int64_t(M[i]) * h + int64_t(V[i]) * g) / (g + h));
    });
}

int KantenGlaettung000::SetParameter(const SchaerfeFilterPrm* p)
{
    // A null pointer leaves the settings as they are and still answers 1. Lengths below 1 are
    // raised to 1, while an upper limit depends on the image and is left to MittelPruefung.
    if (p != nullptr) {
        FilterLen = std::max(p->FilterLen, 1);
        mittelungsArt = p->mittelungsArt;
    }
    return 1;
}

int KantenGlaettung000::GetParameter(SchaerfeFilterPrm* p)
{
    if (p != nullptr) {
        p->FilterLen = FilterLen;
        p->mittelungsArt = mittelungsArt;
    }
    return 1;
}

int KantenGlaettung001::Glaettung0(CI2Matrix* differenz, CI2Matrix* gruen, CI2Matrix* mittelUndErgebnis,
                                   CI2Matrix* gruenMittel)
{
    const uint16_t* V = differenz ? differenz->data : nullptr;
    const uint16_t* G = gruen ? gruen->data : nullptr;
    uint16_t* M = mittelUndErgebnis ? mittelUndErgebnis->data : nullptr;
    const uint16_t* MG = gruenMittel ? gruenMittel->data : nullptr;
    // The sample value that stands for no difference; subtracting it gives the signed difference
    // that Schrumpfen expects.
    const int64_t grau = int64_t(gwMax) + 1;
    return Pixelweise({differenz, gruen, mittelUndErgebnis, gruenMittel}, [=](std::size_t i) {
        const int64_t h = Betrag(int64_t(G[i]) - MG[i]);
        // The mean arriving in M is not read, only replaced. With gwMax = 1023, V = 1000 and h =
        // 72, the difference -24 shrinks to -24 * 24 / 96 = -6, and 1018 is stored.
        M[i] = uint16_t(Schrumpfen(V[i] - grau, h) + grau);
    });
}

int KantenGlaettung002::Glaettung0(CI2Matrix* differenz, CI2Matrix* gruen, CI2Matrix* mittelUndErgebnis,
                                   CI2Matrix* gruenMittel)
{
    const uint16_t* V = differenz ? differenz->data : nullptr;
    const uint16_t* G = gruen ? gruen->data : nullptr;
    uint16_t* M = mittelUndErgebnis ? mittelUndErgebnis->data : nullptr;
    const uint16_t* MG = gruenMittel ? gruenMittel->data : nullptr;
    const int64_t grau = int64_t(gwMax) + 1;
    return Pixelweise({differenz, gruen, mittelUndErgebnis, gruenMittel}, [=](std::size_t i) {
        const int64_t g = Betrag(int64_t(V[i]) - M[i]);
        const int64_t h = Betrag(int64_t(G[i]) - MG[i]);
        // The blend has to be finished before M is overwritten. With gwMax = 1023, V = 1124, M =
        // 1064 and h = 120, g is 60 and v becomes 1084; its difference of 60 then shrinks by 60 /
        // 180 to 20, storing 1044.
        const int64_t v = g + h == 0 ? V[i] : uint16_t((int64_t(M[i]) * h + int64_t(V[i]) * g) / (g + h));
        M[i] = uint16_t(Schrumpfen(v - grau, h) + grau);
    });
}

int KantenGlaettung003::Glaettung1(CI2Matrix* differenz, CI2Matrix* gewicht, CI2Matrix* ausgabe)
{
    // The weight is used as it stands, without Betrag, because unsigned samples cannot be
    // negative.
    const uint16_t* V = differenz ? differenz->data : nullptr;
    const uint16_t* W = gewicht ? gewicht->data : nullptr;
    uint16_t* O = ausgabe ? ausgabe->data : nullptr;
    const int64_t grau = int64_t(gwMax) + 1;
    return Pixelweise({differenz, gewicht, ausgabe},
                      [=](std::size_t i) { O[i] = uint16_t(Schrumpfen(V[i] - grau, W[i]) + grau); });
}

int KantenGlaettung003::FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                     CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    if (PruefeRGB(inRed, inGreen, inBlue, outRed, outGreen, outBlue) != 0)
        return 8;
    // No mean is taken, so FilterLen plays no part and needs no check. Green's gradient waits in
    // outGreen for both Glaettung1 calls.
    return KantenLauf([&] {
        FarbDifferenzen();
        GradientenBetrag(*inGreen, *outGreen);
        LogSchritt("SchnellerGradient ");
        // The gradient step counts twice on the monitor.
        Fortschritt();
        static_cast<void>(Glaettung1(inRed, outGreen, outRed));  // the planes' sizes were checked before the run
        LogSchritt("Glaettung1");
        static_cast<void>(Glaettung1(inBlue, outGreen, outBlue));  // the planes' sizes were checked before the run
        LogSchritt("Glaettung1");
        GruenKopie("SchnelleBildCopy ");
        FarbSummen();
    });
}

int KantenGlaettung004::Glaettung0(CI2Matrix* farbe, CI2Matrix* gruen, CI2Matrix* mittelUndErgebnis,
                                   CI2Matrix* gruenMittel)
{
    const uint16_t* G = gruen ? gruen->data : nullptr;
    uint16_t* M = mittelUndErgebnis ? mittelUndErgebnis->data : nullptr;
    const uint16_t* MG = gruenMittel ? gruenMittel->data : nullptr;
    const int64_t gw = gwMax;
    return Pixelweise({farbe, gruen, mittelUndErgebnis, gruenMittel}, [=](std::size_t i) {
        // Green's detail G - MG is added to the colour's mean: M = 100, G = 50 and MG = 80 give
        // 70. The clamp keeps sums below 0 or above gwMax from wrapping in 16 bits. The plane
        // farbe only takes part in the size check.
        M[i] = uint16_t(std::clamp<int64_t>(int64_t(M[i]) + G[i] - MG[i], 0, gw));
    });
}

int KantenGlaettung004::FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                     CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    if (PruefeRGB(inRed, inGreen, inBlue, outRed, outGreen, outBlue) != 0)
        return 8;
    // A refused mean of blue would leave red's written.
    if (const int k = MittelPruefung(inGreen, outGreen); k != 0)
        return k;
    // Works on the colours themselves, so neither FarbDifferenzen nor FarbSummen belongs in this
    // run.
    return KantenLauf([&] {
        Mittel(inRed, outRed);
        Mittel(inGreen, outGreen);
        Mittel(inBlue, outBlue);
        // The planes' sizes were checked before the run.
        static_cast<void>(Glaettung0(inRed, inGreen, outRed, outGreen));
        LogSchritt("Glaettung0 ");
        // The planes' sizes were checked before the run.
        static_cast<void>(Glaettung0(inBlue, inGreen, outBlue, outGreen));
        LogSchritt("Glaettung0 ");
        GruenKopie("SchnelleBildCopy ");
    });
}

int KantenGlaettung005::GradientenGlaettung(CI2Matrix* differenz, CI2Matrix* mittelUndErgebnis, CI2Matrix* gradient,
                                            CI2Matrix* gruenGradient)
{
    const uint16_t* V = differenz ? differenz->data : nullptr;
    uint16_t* M = mittelUndErgebnis ? mittelUndErgebnis->data : nullptr;
    const uint16_t* gV = gradient ? gradient->data : nullptr;
    const uint16_t* gG = gruenGradient ? gruenGradient->data : nullptr;
    return Pixelweise({differenz, mittelUndErgebnis, gradient, gruenGradient}, [=](std::size_t i) {
        const int64_t a = gV[i], b = gG[i];
        // Green's gradient b weights the mean, the difference's own gradient a the pixel: V = 100,
        // M = 60, a = 10 and b = 30 give (1800 + 1000) / 40 = 70. Where both gradients are 0 the
        // pixel stays.
        M[i] = a + b == 0 ? V[i] : uint16_t((int64_t(M[i]) * b + int64_t(V[i]) * a) / (a + b));
    });
}

int KantenGlaettung005::FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                     CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    if (PruefeRGB(inRed, inGreen, inBlue, outRed, outGreen, outBlue) != 0)
        return 8;
    if (const int k = MittelPruefung(inGreen, outGreen); k != 0)
        return k;
    return KantenLauf([&] {
        FarbDifferenzen();
        GradientenBetrag(*inGreen, *outGreen);
        LogSchritt("SchnellerGradient Gruen");
        Mittel(inRed, outRed);
        // Borrows outBlue for red's gradient. GradientenGlaettung must use it up before blue's
        // mean is written to the same plane.
        GradientenBetrag(*inRed, *outBlue);
        LogSchritt("SchnellerGradient Rot");
        // The planes' sizes were checked before the run.
        static_cast<void>(GradientenGlaettung(inRed, outRed, outBlue, outGreen));
        LogSchritt("Glaettung0 Rot");
        Mittel(inBlue, outBlue);
        // Red input is free once red is done; it takes blue's gradient.
        GradientenBetrag(*inBlue, *inRed);
        LogSchritt("SchnellerGradient Blau");
        // The planes' sizes were checked before the run.
        static_cast<void>(GradientenGlaettung(inBlue, outBlue, inRed, outGreen));
        LogSchritt("Glaettung0 Blau");
        GruenKopie("SchnelleBildCopy Gruen");
        FarbSummen();
    });
}
