#pragma once

#include "CBlemishPixel.h"
#include "CI2Matrix.h"
#include "DefektListe.h"

#include <cstdint>

// Point, column-run and row-run search on one raw frame. Every pixel is
// compared with its same-colour neighbours two pixels away, corrected by the
// other colour at distance one and three, so one rule serves every phase of
// the 2 x 2 colour pattern. The derived classes differ only in how the two
// thresholds are found.
class BlemishSuche1 {
public:
    static constexpr int kRand = 3;
    static constexpr int kStandardSchwelle = 200;
    static constexpr double kStandardStreuung = 1000.0;

    BlemishSuche1();
    virtual ~BlemishSuche1() = default;
    BlemishSuche1(const BlemishSuche1&) = delete;
    BlemishSuche1& operator=(const BlemishSuche1&) = delete;

    // Whole search; the result replaces the list's points, column runs and
    // row runs (clusters and double columns stay). 1.
    [[nodiscard]] virtual int Suche(CI2Matrix* image, CBlemishPixel* list) = 0;
    virtual int Initialisieren() = 0;
    virtual int ScanAnfangSetzen();
    // First pass, current pixel: activity and residual sums.
    virtual int StatistikSammeln();
    virtual int SchwellenBerechnen() = 0;
    // Last pass, current pixel: verdict from the two directions' states.
    virtual int PixelKlassifizieren();
    // Keeps what fits the table budget, strongest first, and hands it over.
    virtual int ErgebnisUebertragen();
    virtual int SetParameter(const int* budget);
    virtual int GetParameter(int* budget);

    // Measures of the current pixel in one direction; step is 1 for the
    // row, the row stride for the column.
    struct Mass {
        int aktivitaet;
        int abweichungsDifferenz; // |e - f|, the activity without |L1 - R1|
        int residuum;
    };
    static Mass Messen(const uint16_t* p, std::ptrdiff_t step);

    CI2Matrix* bild = nullptr;
    CBlemishPixel* liste = nullptr;
    // Scan state: image start, current working row, end of the working
    // area, current pixel, end of the current working row.
    const uint16_t* bildAnfang = nullptr;
    const uint16_t* zeilenAnfang = nullptr;
    const uint16_t* bereichEnde = nullptr;
    const uint16_t* pixel = nullptr;
    const uint16_t* zeilenEnde = nullptr;
    int rows = 0;
    int columns = 0;
    int stride1 = 0;
    int stride2 = 0;
    int stride3 = 0;
    int randOben = kRand;
    int randLinks = kRand;
    int randUnten = kRand;
    int randRechts = kRand;
    int arbeitsZeilen = 0;
    int arbeitsSpalten = 0;
    int punktAnzahl = 0;
    int spaltenAnzahl = 0;
    int zeilenAnzahl = 0;
    int unentschiedenAnzahl = 0;
    DefektListe<GewichteterPunkt> kandidatenPunkte{1};
    DefektListe<GewichteteLinie> kandidatenSpalten{1};
    DefektListe<GewichteteLinie> kandidatenZeilen{1};
    int aktivitaetsSchwelle = kStandardSchwelle;
    int residuumsSchwelle = kStandardSchwelle;
    double aktivitaetsStreuung = 0.0;
    double residuumsStreuung = 0.0;
    double aktivitaetsSumme = 0.0;
    double aktivitaetsQuadratSumme = 0.0;
    double residuumsSumme = 0.0;
    double residuumsQuadratSumme = 0.0;
    int stichproben = 0;
    int tabellenBudget = 10000;

protected:
    // Geometry, lists, counters and sums shared by every derived search.
    void Grundeinstellung();
    // One sweep of the working area, calling step on every pixel.
    template <class Step>
    void Durchlauf(Step&& step)
    {
        ScanAnfangSetzen();
        for (int r = 0; r < arbeitsZeilen; ++r) {
            zeilenAnfang = bildAnfang + std::ptrdiff_t(randOben + r) * stride1 + randLinks;
            zeilenEnde = zeilenAnfang + arbeitsSpalten;
            for (pixel = zeilenAnfang; pixel < zeilenEnde; ++pixel)
                step();
        }
    }
    int AktuelleZeile() const { return int((pixel - bildAnfang) / stride1); }
    int AktuelleSpalte() const { return int((pixel - bildAnfang) % stride1); }
    // 0.25 x the standard deviation from the sums; 1000 below two samples.
    void Streuungen();
};

// Thresholds at the 99.5 % quantile of the activity and residual histograms.
class BlemishSuche2 : public BlemishSuche1 {
public:
    static constexpr int kBins = 150; // the overflow bin follows them

    [[nodiscard]] int Suche(CI2Matrix* image, CBlemishPixel* list) override;
    int Initialisieren() override;
    int SchwellenBerechnen() override;
    virtual int StreuungBerechnen();
    // Second pass, current pixel.
    virtual int HistogrammSammeln();

    int aktivitaetsHistogramm[kBins + 1] = {};
    int residuumsHistogramm[kBins + 1] = {};
};

// Thresholds at the measured spread times a factor each.
class BlemishSuche4 : public BlemishSuche1 {
public:
    BlemishSuche4();

    [[nodiscard]] int Suche(CI2Matrix* image, CBlemishPixel* list) override;
    int Initialisieren() override;
    int SchwellenBerechnen() override;
    using BlemishSuche1::GetParameter;
    using BlemishSuche1::SetParameter;
    // factors[0] activity, factors[1] residual.
    virtual int SetParameter(const int* budget, const double* factors);
    virtual int GetParameter(int* budget, double* factors);

    double aktivitaetsFaktor = 20.0;
    double residuumsFaktor = 20.0;
};
