#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"

#include <cstdint>

class BildAlgorithmenInterface1;
class FFT01;
class VektorMatrixAlgorithmenInterface1;

// Resolution measurement on a Siemens star: N dark/bright wedge periods
// around a centre. The modulation of the spoke pattern along a circle is
// read from the magnitude spectrum of the circle's intensity profile; the
// radius at which it first rises above a threshold is the resolution limit
// of that direction. All pixel work goes through the two facades, which the
// object does not own. It lives for one measurement.
//
// Angles are radians, positive towards growing rows; radii are pixels.
// Operations return 0 unless stated; 2 when a work buffer cannot be had.
class SiemensSternAnalyse00 {
public:
    SiemensSternAnalyse00(BildAlgorithmenInterface1* bild, VektorMatrixAlgorithmenInterface1* vektor);
    virtual ~SiemensSternAnalyse00() = default;

    [[nodiscard]] int HoleSternParameter(int* speichen, int* bandBreite, int* glaettung) const;
    // The start radius follows the spoke count (one period per pixel); the
    // band half-width and smoothing length change only when not negative.
    int SetzeSternParameter(int speichen, int bandBreite, int glaettung);
    [[nodiscard]] int HoleSektorTeiler(double* teiler) const;
    int SetzeSektorTeiler(double teiler);
    // Centre plus a point on the outer circle: the outer radius is the
    // point's distance, the analysis angle its direction.
    int SetzeGeometrie(int spalte, int zeile, int randSpalte, int randZeile);
    int HoleGeometrie(int* spalte, int* zeile, int* randSpalte, int* randZeile) const;

    // Contrast (per mille of the spectrum) of the circle of radius r at the
    // analysis angle: the spoke band against the whole spectrum, the inner
    // band or the two outer parts. A flat profile has contrast 0.
    [[nodiscard]] int KontrastGesamt(const CI2Matrix* bild, double r);
    [[nodiscard]] int KontrastInnen(const CI2Matrix* bild, double r);
    [[nodiscard]] int KontrastAussen(const CI2Matrix* bild, double r);
    // Method 1 inner, 2 outer, any other the whole spectrum.
    [[nodiscard]] int KontrastNachMethode(const CI2Matrix* bild, double r, int methode);

    // Radii start radius, + step, ... below the outer radius: radius (whole
    // pixels) and contrast, at most 'kapazitaet' of them.
    int KontrastUeberRadius(double schritt, const CI2Matrix* bild, int kapazitaet, int* anzahl, int* radien,
                            int* kontraste, int methode);
    // One row per angle step, the contrast entered at the column of its
    // radius (clamped to the last column); rows and columns beyond the
    // image's are left out. Then the rows are Gauss-smoothed into polar.
    // The rows are measured in parallel, each band with its own copy of
    // the object and its own spectrum engine: the same bytes on any
    // number of threads.
    [[nodiscard]] int KontrastPolarbildErzeugen(double schritt, double winkelSchritt, const CI2Matrix* bild, CI2Matrix* polar,
                                  int methode);
    // Per polar column the integer mean over all rows; index[i] = i. At most
    // 'kapazitaet' columns are written.
    [[nodiscard]] int MittlererKontrastUeberRadius(double schritt, double winkelSchritt, const CI2Matrix* bild, int kapazitaet,
                                     int* anzahl, int* index, int* mittel, int methode);
    // Limit radius per direction, drawn into aus (a copy of ein) as an
    // outline (8192) beside the Nyquist circle (4096). statistik, when
    // given, receives {mean, N / pi, standard deviation, mean / (N / pi)}.
    [[nodiscard]] int AufloesungsgrenzeBestimmen(double schritt, double winkelSchritt, const CI2Matrix* ein, CI2Matrix* aus,
                                   int methode, double* statistik);
    // The size of the polar image the two operations above build; 0 rows or
    // columns (the operations then return 2 before any work) beyond the
    // profile capacity.
    void PolarbildGroesse(double schritt, double winkelSchritt, int* zeilen, int* spalten) const;

    // Centre searches on the edge image within the region. The last two
    // return 1 (centre kept) when the found box is not square within the
    // tolerance or holds too few pixels.
    [[nodiscard]] int ZentrumAusSchwerpunkt(const CI2Matrix* bild, const CBereich& bereich);
    [[nodiscard]] int ZentrumAusClusterSchwerpunkt(const CI2Matrix* bild, const CBereich& bereich);
    [[nodiscard]] int ZentrumAusClusterBox(const CI2Matrix* bild, const CBereich& bereich);
    [[nodiscard]] int ZentrumAusGefilterterClusterBox(const CI2Matrix* bild, const CBereich& bereich);

    BildAlgorithmenInterface1* bildAlgorithmen;
    VektorMatrixAlgorithmenInterface1* vektorAlgorithmen;
    int zentrumSpalte = 0;
    int zentrumZeile = 0;
    int speichen = 144;
    double aussenRadius = 0.0;
    // N / (2 pi): below it one period spans less than a pixel.
    double startRadius = 22.91831180523293;
    double sektorTeiler = 1.0;
    int profilKapazitaet = 4096;
    double analyseWinkel = 0.0;
    double kontrastSkala = 1000.0;
    int bandBreite = 2;
    int glaettung = 2;
    double schwellKontrast = 80.0;
    double schwellFaktor = 0.5;
    int quadratToleranz = 2;
    // The spectrum engine of a band of the polar image; null: the image
    // facade's.
    FFT01* fourier = nullptr;

private:
    enum class Mass { Gesamt, Innen, Aussen };
    static Mass MassVon(int methode)
    {
        return methode == 1 ? Mass::Innen : methode == 2 ? Mass::Aussen : Mass::Gesamt;
    }
    [[nodiscard]] int Kontrast(const CI2Matrix* bild, double r, Mass mass);
    int PolarbildFuellen(double schritt, double winkelSchritt, const CI2Matrix* bild, CI2Matrix* polar,
                         int methode);
    [[nodiscard]] int ClusterBox(const CI2Matrix* bild, const CBereich& bereich, bool gefiltert);
};

// The crossing search of the resolution limit for one profile: from start,
// the first value above the threshold, refined by linear interpolation with
// the value before it; start itself when it already lies above (or when
// start is not below n); n - 1 when no value rises above.
double SchwellenDurchgang(int n, const int* werte, int start, int schwelle);
double SchwellenDurchgang(int n, const uint16_t* werte, int start, int schwelle);
