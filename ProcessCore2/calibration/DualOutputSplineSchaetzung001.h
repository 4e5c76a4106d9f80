#pragma once

#include "CI2Matrix.h"
#include "DualOutputStatistik001.h"

#include <vector>

class VektorMatrixAlgorithmenInterface;

// Measures how the right half of a two-output sensor's rows differs from the
// left half over the grey range, and describes the difference by cubic
// splines over the grey value: one over the whole range and finer segments
// over the low grey values.
//
// Bands: the left band spans columns bandStart - shift .. bandEnd - shift,
// the right band its mirror image about the row's centre. Bins: bin i holds
// grey values i w .. i w + w - 1.
class DualOutputSplineSchaetzung001 {
public:
    struct Kopf {
        int frei = 0;        // not written by the fit
        int grad = 0;        // degree + 256 x the doubles after the global spline
        int abstand = 0;     // global knot spacing, in bins
        int punkte = 0;      // bins of the global fit
    };
    static constexpr int kErgebnisse = 64;
    static constexpr int kSegmente = 16;

    // N grey values (0 .. N - 1 are measured); rowLimit rows at most per
    // band and image.
    explicit DualOutputSplineSchaetzung001(int N = 16384, int rowLimit = 16384);
    virtual ~DualOutputSplineSchaetzung001();
    DualOutputSplineSchaetzung001(const DualOutputSplineSchaetzung001&) = delete;
    DualOutputSplineSchaetzung001& operator=(const DualOutputSplineSchaetzung001&) = delete;

    virtual int Initialisieren(int width, int count, const int* columns);
    virtual int Zuruecksetzen();
    [[nodiscard]] virtual int BereichVerschieben(int width, int count, const int* columns);
    [[nodiscard]] virtual int BildAuswerten(int phase, const CI2Matrix& image);
    [[nodiscard]] virtual int SplineSchaetzen(int black, Kopf* kopf, double* E);
    [[nodiscard]] virtual int SplineSchaetzen2(int black, Kopf* kopf, double* E);

    int SetzeSegmente(int channel, int globalSpacing, int count, const int* spacings, const int* lengths,
                      const int* mirror);
    struct Bereich {
        int zeilenStart = 0;
        int bandStart = 0;
        int zeilenEnde = 0;
        int bandEnde = 0;
    };
    [[nodiscard]] int SetzeBereich(const Bereich& bereich, int binWidth, int minimumCount);
    int SetzeEigenerBereich(int eigener);
    int SetzeVoreinstellung(int preset);
    int SetzeStandardBereich();
    [[nodiscard]] int Voreinstellung0();
    [[nodiscard]] int Voreinstellung1();
    [[nodiscard]] int Voreinstellung2();

    int SetzeStuetzstellen(int count, const int* P, const int* M0, const int* M1, const int* M2, const int* M3);
    int HoleStuetzstellen(int* count, int* P, int* M0, int* M1, int* M2, int* M3) const;
    // Ignored unless count equals the bin count.
    [[nodiscard]] int SetzeGewichte(int count, const int* W0, const int* W1, const int* W2, const int* W3);
    [[nodiscard]] int HoleGewichte(int* count, int* W0, int* W1, int* W2, int* W3) const;
    // Bin table image: rows 0 and 1 hold the bin positions, rows 2a + 2 and
    // 2a + 3 the four channels' means + 8192. 2 when the image has fewer
    // than 2a + 4 rows; 3 when the bins do not fit its width (writer) or
    // it is wider than the bins (reader).
    [[nodiscard]] int StuetzstellenInsBild(int pair, CI2Matrix& image);
    [[nodiscard]] int StuetzstellenAusBild(int pair, const CI2Matrix& image);

    // The prepared fit input of one segment (continued end), or in the
    // mirrored forms of one segment or, for segment < 0, of all bins with
    // the global spacing. Copied only when the capacity holds it.
    [[nodiscard]] int HoleSegmentDaten(int black, int segment, int capacity, int* flags, int* values);
    int HoleSegmentDatenGespiegelt(int black, int segment, int capacity, int* flags, int* values);
    int SegmentDatenAnzahl(int black, int segment, int* count);
    int SegmentDatenAnzahlGespiegelt(int black, int segment, int* count);

    // Ints of the packed table that the current configuration gives.
    int SplineTabellenGroesse() const;

    int N;
    int zeilenGrenze;
    std::vector<int> V[4];
    std::vector<unsigned> K[4];
    int n = 0;
    std::vector<int> P, M[4];
    const int* auswahlMittel = nullptr;
    std::vector<int> W[4];
    const int* auswahlGewichte = nullptr;
    bool auswahlEigen = false;
    int voreinstellung = 0;
    int binBreite = 16;
    int mindestAnzahl = 4;
    int kanal = -1;
    int globalerAbstand = 64;
    int segmentAnzahl = 0;
    int segmentAbstand[kSegmente] = {};
    int segmentLaenge[kSegmente] = {};
    int segmentSpiegeln[kSegmente] = {};
    DualOutputStatistik001 statistik;
    int eigenerBereich = 0;
    int zeilenStart = 0, bandStart = 2582, zeilenEnde = 3515, bandEnde = 2632;
    int verschiebung = 0;
    Kopf ergebnisKopf;
    double ergebnis[kErgebnisse] = {};
    bool stuetzstellenGegeben = false;
    bool gewichteGegeben = false;
    VektorMatrixAlgorithmenInterface* vektor = nullptr;
    bool vektorEigen = false;

    // Which segments a fit appends: those with a positive spacing and
    // length, no longer than the bins, and whose record still fits the 64
    // result doubles. One rule for the fit, the packed table and its size.
    struct Plan {
        int bins = 0;              // 0: no fit at all
        int globaleKoeffizienten = 0;
        int segmente[kSegmente] = {};
        int segmentZahl = 0;
    };
    Plan Planen(int bins) const;

    // The settings a set-up or reset changes (its own and those a caller's
    // blocks bring), kept to put back when it fails.
    struct Stand {
        int voreinstellung, binBreite, mindestAnzahl, kanal, globalerAbstand, segmentAnzahl;
        int segmentAbstand[kSegmente], segmentLaenge[kSegmente], segmentSpiegeln[kSegmente];
        int eigenerBereich;
        Bereich bereich;
        int verschiebung;
    };
    Stand Sichern() const;
    void Zurueck(const Stand& stand) noexcept;

private:
    int Anlegen(bool verschieben, int width, int count, const int* columns);
    // The shift that keeps both bands clear of the listed columns.
    int Verschiebung(int width, int count, const int* columns) const;
    int BinAnzahl() const;
    [[nodiscard]] bool StuetzstellenBilden();
    void AuswahlFreigeben();
    std::vector<int> eigenesMittel, eigeneGewichte;
    [[nodiscard]] int Segment(int black, int segment, bool gespiegelt, int capacity, int* flags, int* values, int* count);
};
