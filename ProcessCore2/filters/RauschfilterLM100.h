#pragma once

#include "RauschfilterKrmGlt000.h"
#include "RauschfilterLM000.h"

// The smoothing-and-weighting noise filter whose blend partner is the once
// smoothed image: the second low-pass only serves the detail map. It has
// the base filter's runs and record but a short interface of its own.
class RauschfilterLM100 : private RauschfilterLM000 {
public:
    RauschfilterLM100() = default;

    using RauschfilterLM000::Filterung;
    using RauschfilterLM000::FilterungBM;
    using RauschfilterLM000::FilterungRGB;
    using RauschfilterLM000::FreigabeSpeicher;
    using RauschfilterLM000::GetParameter;
    using RauschfilterLM000::LogSchritt;
    using RauschfilterLM000::LogText;
    using RauschfilterLM000::SetAblaufUeberwachung;
    using RauschfilterLM000::SetArbeitsbereich;
    using RauschfilterLM000::SetParameter;
    using RauschfilterLM000::SetTimeTable;
    [[nodiscard]] int AnzahlSchritteRGB() override { return 15; }
    [[nodiscard]] int AnzahlSchritte() override { return 4; }

    using RauschfilterLM000::gwMax;
    using RauschfilterLM000::P1;
    using RauschfilterLM000::schwelleBlau;
    using RauschfilterLM000::schwelleGruen;
    using RauschfilterLM000::schwelleRot;

private:
    [[nodiscard]] int FilterA(CI2Matrix* in, CI2Matrix* out, CI2Matrix* work, int threshold, int type1, int size1, int type2,
                int size2) override;
    [[nodiscard]] int FilterB(CI2Matrix* in, CI2Matrix* out, CI2Matrix* work, int thresholdA, int thresholdB, int type3, int size3,
                int type4, int size4) override;
};

// Iterated curvature smoothing with separate repetition counts for green,
// red and blue, kept at the places of the second setting of each group in
// the noise record (ints 5, 9 and 13).
class RauschfilterLM200 : private RauschfilterKrmGlt000 {
public:
    RauschfilterLM200() = default;

    using RauschfilterKrmGlt000::Filterung;
    using RauschfilterKrmGlt000::FilterungBM;
    using RauschfilterKrmGlt000::FilterungRGB;
    using RauschfilterKrmGlt000::FreigabeSpeicher;
    using RauschfilterKrmGlt000::LogSchritt;
    using RauschfilterKrmGlt000::LogText;
    using RauschfilterKrmGlt000::SetAblaufUeberwachung;
    using RauschfilterKrmGlt000::SetArbeitsbereich;
    using RauschfilterKrmGlt000::SetTimeTable;
    // Green: its passes and the copy and colour steps; red and blue: their
    // passes, at least one step each.
    [[nodiscard]] int AnzahlSchritteRGB() override;
    using RauschfilterKrmGlt000::AnzahlSchritte;
    int SetParameter(const RauschfilterLMParameter* p) override;
    [[nodiscard]] int GetParameter(RauschfilterLMParameter* p) override;

    using RauschfilterKrmGlt000::anzahlBlau;
    using RauschfilterKrmGlt000::anzahlGruen;
    using RauschfilterKrmGlt000::anzahlRot;
    using RauschfilterKrmGlt000::gwMax;
};
