#pragma once

#include <cstdint>

struct CI2Matrix;
class C3I2Matrizen;
struct CI1Matrix;
class C3I1Matrix;
class CBildInfo;
class CBildInfo2;
class CBildInfo3;
class CBildInfo4;
class CBildInfo5;

// Working areas of filters. The operations take the column before the row
// (left, top, right, bottom) while the fields list the row first; bottom
// and right are inclusive. Regions are values kept on the stack or as
// members and are never deleted through a base pointer.
class CBereich {
public:
    [[nodiscard]] virtual int Init(int left, int top, int right, int bottom);
    [[nodiscard]] int Kopieren(const CBereich& other);

    // Statistics of the region clamped to the image (a region beyond the
    // image measures only what lies inside). A region with a phase measures
    // only the samples of its colour, except for the gradient statistics.
    virtual int BildInfoBerechnen(const CI2Matrix& image, CBildInfo* info) const;
    virtual int BildInfo2Berechnen(const CI2Matrix& image, CBildInfo2* info) const;
    // Statistics of ln(max(v, 1)); extremes of max(v, 1).
    virtual int LogBildInfoBerechnen(const CI2Matrix& image, CBildInfo* info) const;
    // Statistics of a - b; 1 when the sizes differ.
    virtual int DifferenzBildInfoBerechnen(const CI2Matrix& a, const CI2Matrix& b, CBildInfo* info) const;
    // Power mean with the exponent that the record holds.
    virtual int PotenzMittelBerechnen(const CI2Matrix& image, CBildInfo4* info) const;
    // Sum of squared differences to the samples two rows below and two columns right.
    virtual int DifferenzQuadratSumme(const CI2Matrix& image, CBildInfo3* info) const;
    // Gradient sums at the distance that the record holds; -2 distance
    // below 1, -3 not below the width, -4 not below the height.
    [[nodiscard]] virtual int GradientenStatistik(const CI2Matrix& image, CBildInfo5* info) const;
    // Counts every sample into bin min(sample, topBin); nothing when topBin <= 0.
    int Histogramm(int topBin, const CI2Matrix& image, int* histogram) const;

    // Copies the region of src so that its top-left sample lands at pos
    // {row, column} of dst. -1, writing nothing, when a corner or pos is
    // negative, the region is empty, reaches past src, or does not fit into
    // dst at pos.
    int BereichKopierenNach(const CI2Matrix& src, const int* pos, CI2Matrix& dst) const;
    int BereichKopierenNachRGB(const C3I2Matrizen& src, const int* pos, C3I2Matrizen& dst) const;
    // The same, copying only samples above t.
    int BereichKopierenAbSchwelle(const CI2Matrix& src, const int* pos, CI2Matrix& dst, int t) const;
    // Copies a pixel when plane 0 >= t0, plane 1 >= t1 and plane 2 >= t2; a
    // negative t1 or t2 stands for t0.
    int BereichKopierenAbSchwelleRGB(const C3I2Matrizen& src, const int* pos, C3I2Matrizen& dst, int t0, int t1,
                                     int t2) const;
    // dst = (src XOR dst) AND 0x3fff.
    int BereichXorKopierenNach(const CI2Matrix& src, const int* pos, CI2Matrix& dst) const;
    // Moves the region's rows to the start of the buffer as a compact image
    // of the region's width; the caller then sets the record's size. -1 when
    // the region does not lie inside the image.
    [[nodiscard]] int BereichAusschneiden(CI2Matrix& image) const;
    [[nodiscard]] int BereichAusschneidenRGB(C3I2Matrizen& image) const;

    // Writes wert into every sample of the region, clipped to the image
    // first (an inverted region shrinks to its right column or bottom row).
    // Nothing is written to an image without samples. 1.
    int Fuelle(CI2Matrix& bild, int wert) const;

    // Border flags of the mirroring operations.
    static constexpr int RandLinks = 2;
    static constexpr int RandRechts = 4;
    static constexpr int RandOben = 8;
    static constexpr int RandUnten = 16;

    // Zero everything outside the region (sizes from the first plane; an
    // interleaved colour image clears all three bytes of a pixel).
    int AussenbereichNullen(CI2Matrix& a, CI2Matrix& b, CI2Matrix& c) const;
    int AussenbereichNullenRGB888(C3I1Matrix& image) const;
    // Mirror the region's inside outwards over the flagged borders, rows
    // first, so the corners are mirrored twice. -1, changing nothing, when
    // the region does not contain the image centre.
    int RandSpiegeln(CI2Matrix& image, int flags) const;
    int RandSpiegelnRGB888(C3I1Matrix& image, int flags) const;
    int RandSpiegelnAlleSeiten(CI2Matrix& image) const;
    // Whether the mirror can run on an image of these sizes: a caller that
    // must not write before a refusal asks first.
    [[nodiscard]] bool EnthaeltBildmitte(int rows, int columns) const;

    // Colour transforms of three planes in place over the region cut to the
    // first plane (a region left of or above the image starts at its edge
    // with its full size). m = (M + 1) / 2 stands for no difference; halves
    // truncate towards zero; results without a limit keep their low 16
    // bits. 1, or -1 without writing when the planes differ in size.
    // P = m + (P - Q) / 2, R = m + (R - Q) / 2, Q unchanged, and back
    // (P = Q + 2P - 2m, R likewise, limited to 0 .. M).
    int HalbeDifferenzZurReferenz(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int maximum) const;
    int HalbeDifferenzZurueck(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int maximum) const;
    // With a = (P + Q + R) / 3: each plane = m + (plane - a) / 2, or |plane - a|.
    int AbweichungVomMittelwert(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int maximum) const;
    int AbsAbweichungVomMittelwert(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r) const;
    // P = m + (P - Q) / 2, R = m + (R - Q) / 2, Q = m + (P - R) / 2.
    int PaarDifferenzen(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int maximum) const;
    // P = m + (P - Q) / 2, Q = (P + Q + R) / 3, R = m + ((P + Q) / 2 - R) / 2,
    // and its inverse limited to 0 .. M.
    int GegenfarbenTransformation(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int maximum) const;
    int GegenfarbenRuecktransformation(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int maximum) const;

    // Colour-noise compression in the region of three planes, in place:
    // pixels close to grey have their deviation from grey (or their
    // differences to green) shrunk through a Bezier compression curve.
    // M: the largest sample value; T0, T1, T2: the channels' noise
    // thresholds; K: the knee fraction, F: the range factor, Y: the fraction
    // of the knee reached at the knee; C0, C1: the first segment's end
    // slopes; L: the brightness limit. The region is cut to the image. 0; 1
    // (nothing changed) when a plane is missing, the planes differ in size,
    // or a curve would need more than a few million entries. A pixel whose
    // index falls beyond a table keeps its colour.
    int FarbGlaettungBereich12009(int L, double T2, double K, double F, double Y, double C0, double C1,
                                  CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau) const;
    int FarbGlaettungBereich12008(int L, double T2, double K, double F, double Y, double C0, double C1,
                                  CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau) const;
    int FarbGlaettungBereich12007(double T0, double T1, double T2, double K, double F, double Y, double C0,
                                  double C1, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau) const;
    int FarbGlaettungBereich12006(int M, double T0, double T1, double T2, double K, double F, double Y, double C0,
                                  double C1, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau) const;
    int FarbGlaettungBereich12005(int M, double T0, double T1, double T2, double K, double F, double Y, double C0,
                                  double C1, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau) const;
    int FarbGlaettungBereichStandard(int M, double T0, double T1, double T2, double K, double F, double Y,
                                     double C0, double C1, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau) const;
    int FarbGlaettungBereich12003(int M, double T0, double T1, double T2, double K, double F, double Y, double C0,
                                  double C1, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau) const;
    int FarbGlaettungBereich12002(int M, double T0, double T1, double T2, double K, double F, double Y, double C0,
                                  double C1, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau) const;

    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// A region whose first sample has the given phase in the 2 x 2 colour
// pattern: bit 1 the row offset, bit 0 the column offset.
class CBereich_Offset : public CBereich {
public:
    [[nodiscard]] virtual int InitMitOffset(int left, int top, int right, int bottom, int phase);

    int BildInfoBerechnen(const CI2Matrix& image, CBildInfo* info) const override;
    int BildInfo2Berechnen(const CI2Matrix& image, CBildInfo2* info) const override;
    int LogBildInfoBerechnen(const CI2Matrix& image, CBildInfo* info) const override;
    [[nodiscard]] int DifferenzBildInfoBerechnen(const CI2Matrix& a, const CI2Matrix& b, CBildInfo* info) const override;
    int PotenzMittelBerechnen(const CI2Matrix& image, CBildInfo4* info) const override;
    int DifferenzQuadratSumme(const CI2Matrix& image, CBildInfo3* info) const override;
    // Every sample of the area at twice the distance, so that differences
    // stay within one colour.
    [[nodiscard]] int GradientenStatistik(const CI2Matrix& image, CBildInfo5* info) const override;
    // One histogram per colour: histogram (((row & 1) << 1) | (column & 1)) XOR phase.
    int HistogrammBayer(int topBin, const CI2Matrix& image, int* h0, int* h1, int* h2, int* h3) const;

    // Cut the destination's size out of the source at (top, left). The
    // caller keeps the rectangle inside the source.
    [[nodiscard]] int BereichKopieren(const CI2Matrix& source, CI2Matrix& destination) const;
    [[nodiscard]] int BereichKopieren8Bit(const CI1Matrix& source, CI1Matrix& destination) const;
    [[nodiscard]] int BereichKopierenRGB888(const C3I1Matrix& source, C3I1Matrix& destination) const;

    // Colour differences against a reference plane, so that filters can
    // smooth red and blue as differences to green: A = A - Ref + M + 1 and
    // B likewise (low 16 bits, M + 1 standing for grey), and back with
    // A = A + Ref - M - 1 limited to 0 .. M. Over every pixel of the region
    // as the colour transforms of CBereich cut it; 1, or -1 without writing
    // when the planes differ in size.
    int DifferenzZurReferenz(CI2Matrix& a, const CI2Matrix& ref, CI2Matrix& b, int maximum) const;
    int SummeMitReferenz(CI2Matrix& a, const CI2Matrix& ref, CI2Matrix& b, int maximum) const;

    // Piezo-scan steps, defined with the scan calibration. Neighbours at
    // distance 2 keep every difference within one colour of the mosaic.
    // Guided refinement of X towards the local structure of the guide Y
    // along the direction in which X bends less; the shift counts its low
    // five bits. The in-place form reads Y at X's coordinates, the others
    // a region-sized Y and write a region-sized Z. 0, or the band runner's
    // code (the in-place forms then leave X part refined).
    [[nodiscard]] int GefuehrteVerfeinerungDirekt(int maximum, int shift, CI2Matrix* X, const CI2Matrix* Y) const;
    int GefuehrteVerfeinerungSchwelle(int maximum, int shift, const CI2Matrix* X, const CI2Matrix* Y,
                                      CI2Matrix* Z) const;
    int GefuehrteVerfeinerung(int maximum, const CI2Matrix* X, const CI2Matrix* Y, CI2Matrix* Z) const;
    int GefuehrteVerfeinerungDifferenz(int maximum, const CI2Matrix* X, const CI2Matrix* Y, CI2Matrix* Z) const;
    // A := curvature-weighted mixture of A and B, in place in raster order.
    [[nodiscard]] int KruemmungsMischung(CI2Matrix* A, const CI2Matrix* B) const;
    // G1 := deviation-weighted mean of A and B, G2 := their plain mean; the
    // Gaussian's refusal (under three rows or columns) comes back, neither written.
    [[nodiscard]] int AbweichungsMischung(const CI2Matrix* A, const CI2Matrix* B, CI2Matrix* G1, CI2Matrix* G2) const;
    [[nodiscard]] int MittelUndKopie(const CI2Matrix* X1, const CI2Matrix* A, CI2Matrix* B, const CI2Matrix* X2, CI2Matrix* Z1,
                       CI2Matrix* G1, CI2Matrix* G2) const;
    [[nodiscard]] int ScanKetteDirekt(int maximum, int shift, int smoothShift, CI2Matrix* X1, CI2Matrix* G, CI2Matrix* M,
                        CI2Matrix* X2) const;
    int ScanKetteKrmGlt001(int maximum, int shift, int smoothShift, const CI2Matrix* X1, const CI2Matrix* A,
                           const CI2Matrix* B, const CI2Matrix* X2, CI2Matrix* out1, CI2Matrix* O,
                           CI2Matrix* out2) const;
    int ScanKetteSchwelle(int maximum, int shift, const CI2Matrix* X1, const CI2Matrix* A, const CI2Matrix* B,
                          const CI2Matrix* X2, CI2Matrix* out1, CI2Matrix* O, CI2Matrix* out2) const;
    int ScanKetteDifferenz(int maximum, const CI2Matrix* X1, const CI2Matrix* A, const CI2Matrix* B,
                           const CI2Matrix* X2, CI2Matrix* out1, CI2Matrix* O, CI2Matrix* out2) const;
    int ScanKetteGewichtet(int maximum, const CI2Matrix* X1, const CI2Matrix* A, const CI2Matrix* B,
                           const CI2Matrix* X2, CI2Matrix* out1, CI2Matrix* O, CI2Matrix* out2) const;
    int ScanKetteGlaettung(const CI2Matrix* X1, const CI2Matrix* A, CI2Matrix* B, const CI2Matrix* X2,
                           CI2Matrix* out1, CI2Matrix* O, CI2Matrix* out2) const;
    // Flat field over a repeating pattern; this record holds the pattern
    // width in top and its height in left. Means of the pixels whose four
    // values all lie in [low, high], per pattern position; 1, writing
    // nothing, when the pattern is empty or longer than n or n above 40.
    [[nodiscard]] int MusterMittelwerte(const CBereich& region, const CI2Matrix* A, const CI2Matrix* B, const CI2Matrix* C,
                          const CI2Matrix* D, int low, int high, int n, double* m0, double* m1, double* m2,
                          double* m3) const;
    // Each image times the gains of its own table in 13-bit fixed point;
    // the same refusals as MusterMittelwerte, and 1 for images of unequal size.
    int FlatFieldAnwenden(int black, int maximum, int n, const double* g0, const double* g1, const double* g2,
                          const double* g3, CI2Matrix* A, CI2Matrix* B, CI2Matrix* C, CI2Matrix* D) const;

    uint8_t flag = 0;
    int phase = 0;
};

class CKreisBereich {
public:
    [[nodiscard]] virtual int Init(int centreColumn, int centreRow, int edgeColumn, int edgeRow);

    // Statistics over the disc through the edge point.
    int BildInfoBerechnen(const CI2Matrix& image, CBildInfo* info) const;
    int BildInfo2Berechnen(const CI2Matrix& image, CBildInfo2* info) const;
    // Pastes the disc of src into dst with the circle's centre at
    // centre {row, column}; samples that would land outside dst are skipped.
    int KreisKopierenNach(const CI2Matrix& src, const int* centre, CI2Matrix& dst) const;

    int centreRow = 0;
    int centreColumn = 0;
    int edgeRow = 0;
    int edgeColumn = 0;
};

// Weighted coordinate moments of the samples equal to key (weight key).
int BildInfo2Berechnen(int key, const CI2Matrix& image, CBildInfo2* info);
// The bounding box of the samples equal to key, or the whole image when
// none is; set through the region's Init.
int BereichVonWertBestimmen(int key, const CI2Matrix& image, CBereich* region);
