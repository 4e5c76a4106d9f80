#include "RalixInterpolationsInterface1.h"

#include "ADProcessing001.h"
#include "BPMoireFilter000.h"
#include "RauschfilterLM003B.h"

#include <algorithm>
#include <cstring>
#include <new>

RalixInterpolationsInterface1::RalixInterpolationsInterface1()
{
    // The large cluster search is kept off the facade object itself.
    clusterSuche1 = std::make_unique<BlemishClusterSuche1>();
    ueberwachung.abbruchCode = kAbbruchCode;
    ueberwachung.teiler = 1000;
    ueberwachung.gesamt = 1000;
    ueberwachung.meldeIntervall = 100;

    laufTabelle = std::make_unique<CTimeTable>();
    schrittTabelle = std::make_unique<CTimeTable>();
    ersatzTabelle = std::make_unique<CTimeTable>();
    laufAktiv = false;
    beschaeftigt = false;

    clusterSuche3 = std::make_unique<BlemishClusterSuche3>(&ueberwachung);
    clusterSuche4 = std::make_unique<BlemishClusterSuche4>(&ueberwachung);
    clusterSuche5 = std::make_unique<BlemishClusterSuche5>(&ueberwachung);
    clusterSuche6 = std::make_unique<BlemishClusterSuche6>(&ueberwachung);
    spaltenSuche1 = std::make_unique<BlemishSpaltenSuche1>(&ueberwachung);
    spaltenSuche2 = std::make_unique<BlemishSpaltenSuche2>(&ueberwachung);

    // 2^14 - 1, its half, 5 % and 95 % of it (both truncated).
    blinkerSchwellen = std::make_unique<uint16_t[]>(4);
    blinkerSchwellen[0] = 16383;
    blinkerSchwellen[1] = 8191;
    blinkerSchwellen[2] = 819;
    blinkerSchwellen[3] = 15563;

    sigmaMoire003.SetAblaufUeberwachung(&ueberwachung);
    sigmaMoire004.SetAblaufUeberwachung(&ueberwachung);
    // Attaching a monitor only stores it.
    static_cast<void>(farbGlaettung001.SetzeUeberwachung(&ueberwachung));
    static_cast<void>(farbGlaettung002.SetzeUeberwachung(&ueberwachung));

    StandardWerte();
    // The moire blocks hold what the filters start with: the band-pass
    // filters' four settings (both classes share them) and the sigma
    // filters' two.
    {
        BPMoireFilter011 bandpass;
        bandpass.GetParameter(bloecke[BlockIndex(7001)].i);
    }
    sigmaMoire003.GetParameter(prm8001);
    // The noise block holds what its filters start with: the connected-mean
    // and SUSAN members, the last LM variant's settings record and the
    // diffusion denoiser's settings.
    {
        PrmBlock& b = bloecke[BlockIndex(6001)];
        b.i[0] = zusammenhangsMittel.fenster;
        b.i[1] = zusammenhangsMittel.rampe;
        b.d[0] = zusammenhangsMittel.schwelle;
        b.d[1] = zusammenhangsMittel.rampenAnteil;
        b.i[2] = susan.modus;
        b.i[3] = susan.r;
        b.d[2] = susan.t;
        static_assert(RauschfilterLMParameter::kAnzahl == kMaxInt);
        RauschfilterLM003D lm;
        RauschfilterLMParameter prm;
        std::copy(b.i, b.i + RauschfilterLMParameter::kAnzahl, prm.wert);
        lm.GetParameter(&prm);
        std::copy(prm.wert, prm.wert + RauschfilterLMParameter::kAnzahl, b.i);
        ADProcessing001 ad;
        ad.GetParameter(b.i, b.d);
    }
    Weitergeben(1);
    Weitergeben(251);
    Weitergeben(501);
    Weitergeben(2000);
    binning.modus = 3;
    binning.zweiterModus = 2;
    binning.SchrittweiteSetzen(3);
    binningDefekte = std::make_unique<CBlemishPixel2>(10000);
    // The stored border mode starts at all four strips while the block's
    // own int reads 0 until the block is set.
    randModus = 1;
}

RalixInterpolationsInterface1::~RalixInterpolationsInterface1()
{
    toneMapping.reset();
    familie000.reset();
    familieD.reset();
    familieG.reset();
    familieH.reset();
    clusterSuche3.reset();
    clusterSuche4.reset();
    clusterSuche5.reset();
    clusterSuche6.reset();
    spaltenSuche1.reset();
    spaltenSuche2.reset();
    blinkerSchwellen.reset();
    binningPuffer.reset();
    binningBild = CI2Matrix{0, 0, nullptr};
    laufTabelle.reset();
    schrittTabelle.reset();
    ersatzTabelle.reset();
    FreigabeArbeitsbilder();
}

int RalixInterpolationsInterface1::Version(int* major, int* minor, int* release, int* build)
{
    if (major)
        *major = 2;
    if (minor)
        *minor = 71;
    if (release)
        *release = 1;
    if (build)
        *build = 1;
    return 0;
}

int RalixInterpolationsInterface1::VersionKurz(int* major, int* minor, int* release)
{
    if (major)
        *major = 2;
    if (minor)
        *minor = 71;
    if (release)
        *release = 1;
    return 0;
}

int RalixInterpolationsInterface1::Reserviert()
{
    return 0;
}

int RalixInterpolationsInterface1::SetzeEinstellung(int nummer, const uint64_t* werte)
{
    if (!werte)
        return 0;
    if (nummer == 21001) {
        for (int k = 0; k < 4; ++k)
            entwicklungsZeiger[k] = werte[k];
        return 0;
    }
    static_cast<void>(ueberwachung.SetzeEinstellung(nummer, werte));  // numbers not the monitor's are ignored
    // The demosaicing and moire objects take callbacks of three arguments
    // only: the one with an int reaches them, a two-argument callback (1002)
    // reaches the caller through the monitor alone.
    if (nummer == 1004) {
        if (familie000)
            familie000->SetzeFortschrittsFunktionMitWert(ueberwachung.callback2);
        rgbMoire006.SetzeFortschrittsFunktionMitWert(ueberwachung.callback2);
        rgbMoire007.SetzeFortschrittsFunktionMitWert(ueberwachung.callback2);
    }
    return 0;
}

int RalixInterpolationsInterface1::HoleEinstellung(int nummer, uint64_t* werte)
{
    if (!werte)
        return 0;
    if (nummer == 21001) {
        for (int k = 0; k < 4; ++k)
            werte[k] = entwicklungsZeiger[k];
        return 0;
    }
    static_cast<void>(ueberwachung.HoleEinstellung(nummer, werte));  // numbers not the monitor's are ignored
    return 0;
}

RalixInterpolationsInterface1* ErzeugeRalixInterpolationsInterface1(int gwMax)
{
    // A throwing constructor has released what it built; new frees the memory.
    auto* facade = new RalixInterpolationsInterface1();
    int iw[RalixInterpolationsInterface1::kMaxInt] = {};
    double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
    facade->HolePrmWerte(1999, iw, dw);
    iw[0] = gwMax;
    iw[1] = 50;
    facade->SetzePrmWerte(1999, iw, dw);
    return facade;
}
