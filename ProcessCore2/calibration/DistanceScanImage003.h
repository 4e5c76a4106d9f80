#pragma once

#include "DistanceScanImage002.h"

#include <vector>

// Robust pair measurement: the normal displacements are sorted into
// histograms over the gradient direction (four sectors R, L, D, U, each of
// B + 1 bins across its 90 degrees), smoothed over neighbouring bins and
// sectors, opposite directions merged, and the shift fitted to the mean
// displacement per bin. Shifts are those of B against A (content moving
// right by d reads as -d).
class DistanceScanImage003 : public DistanceScanImage002 {
public:
    // Sector bins on each side of a sector's centre; cosines of +-0.7071
    // land on bins 0 and 2c.
    static constexpr int kHalbeBins = 16;

    using DistanceScanImage002::DistanceScanImage002;

    virtual int PositionsKorrektur(CBereich_Offset* region, int cols, int rows, CI2Matrix* raw,
                                   GitterPunkt* target, GitterPunkt* measured, double* meansOut);
    virtual int PolarDiagramm(CI2Matrix* plot);
    [[nodiscard]] virtual int BildAbstandMitPolarDiagramm(CBereich_Offset* region, CI2Matrix* raw1, CI2Matrix* raw2,
                                            CI2Matrix* plot);
    virtual int BerechneBildAbstandMitDiagramm(CI2Matrix* plot);
    [[nodiscard]] virtual int BildAbstandVerschoben(CBereich_Offset* region, CI2Matrix* raw, int dx, int dy, CI2Matrix* plot);
    [[nodiscard]] virtual int BildAbstandMitDiagramm(CBereich_Offset* region, CI2Matrix* raw1, CI2Matrix* raw2, CI2Matrix* plot);
    [[nodiscard]] virtual int BildAbstand(CBereich_Offset* region, CI2Matrix* raw1, CI2Matrix* raw2, double* shiftX,
                            double* shiftY);
    virtual void AllokiereHistogramme();
    virtual void FreigabeHistogramme();
    [[nodiscard]] virtual int LadeBildMitMittelwert(int rawIndex, int workIndex, double* meansOut);
    virtual int BerechneBildAbstand();
    virtual int ZeichneHistogramme(CI2Matrix* plot);
    virtual int ZeichneVerschiebungsVektoren(CI2Matrix* plot);
    [[nodiscard]] virtual int BildAbstandDirekt(double* shiftX, double* shiftY);
    virtual int RichtungsHistogramme();
    virtual int KopiereHistogramme();
    virtual int GleitendeSummeWerte(const double* previous, const double* sums, const double* next, double* out);
    virtual int GleitendeSummeAnzahl(const int* previous, const int* counts, const int* next, int* out);
    virtual int GlaetteHistogramme();
    virtual int HistogrammEintrag(double minorCosine, double displacement, int* counts, double* sums);
    virtual int BildAbstandAusgleich();
    virtual int KreisAusgleich();
    virtual int ProjektionsAusgleich();
    virtual int VereinigeGegenrichtungen();

    enum Sektor { R = 0, L = 1, D = 2, U = 3 };
    int halfBins = kHalbeBins;
    int lastBin = 2 * kHalbeBins;
    std::vector<int> rawCounts[4];
    std::vector<double> rawSums[4];
    std::vector<int> counts[4];
    std::vector<double> sums[4];

private:
    // Unit normal of bin i of a sector.
    void Normale(int sektor, int i, double* nx, double* ny) const;
    void Oeffnen(CBereich_Offset* region, CI2Matrix* raw1, CI2Matrix* raw2);
    template <class F>
    [[nodiscard]] int Lauf(F&& f);
    void ZeichneBins(CI2Matrix& plot, bool begrenzt);
    // The half window limited so that the window stays inside the three
    // sector arrays laid end to end.
    int Fenster() const;
};
