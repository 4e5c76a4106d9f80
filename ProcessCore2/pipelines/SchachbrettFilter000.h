#pragma once

#include "CI2Matrix.h"

#include <cstdint>

// Table-driven neighbourhood filters of a Bayer mosaic. Every output sample
// is the kernel of its site class: ((centre coefficient x centre + sum of
// coefficient x sample at (dy, dx)) >> shift) + added constant, in 32-bit
// integers. A tap that would leave the image is reflected through the
// centre (-dy, -dx), which keeps it on the same colour; only the outer two
// (three for 002 and 004) rows and columns need that, the rest of the image
// runs over fixed linear offsets.
//
// Filterung returns 1, writing nothing, when input and output differ in
// size, an image is missing, or the image is below 6 x 6 (8 x 8 for 002 and
// 004, whose taps reach three samples); else 0. Rows run in bands on all
// cores; the filter's tables are only read while it runs.

// One site class: taps as dy, dx templates with their coefficients.
struct SchachbrettKern {
    static constexpr int kMaxTaps = 40;
    int anzahl = 0;
    int dyVorlage[kMaxTaps] = {};
    int dxVorlage[kMaxTaps] = {};
    // Working copies with the reflections of the current position applied,
    // and their linear offsets dy x columns + dx.
    int dy[kMaxTaps] = {};
    int dx[kMaxTaps] = {};
    int offsets[kMaxTaps] = {};
    int koeffizienten[kMaxTaps] = {};
    int zentrum = 0;
    int shift = 0;
    int addiert = 0;

    // The weighted sum at p (centre included) over the offsets off.
    [[nodiscard]] int Summe(const uint16_t* p, const int* off) const;
    // dy and dx from the templates, reflected where the position (r, c) of
    // an image of rows x columns would leave it, and their offsets.
    void Einrichten(int r, int c, int rows, int columns);
    // The same offsets into off, leaving the working copies alone.
    void OffsetsBei(int r, int c, int rows, int columns, int* off) const;
};

// Two site classes on the green checkerboard: green sites (row + column of
// the parity given to Filterung) get the green kernel (axial taps at
// distance 2, diagonal ones at distance 1 and 2), the others the colour
// kernel (direct and knight-move neighbours). Results at or below 0 become 0.
class SchachbrettFilter000 {
public:
    SchachbrettFilter000();
    virtual ~SchachbrettFilter000() = default;

    [[nodiscard]] virtual int Filterung(int phase, const CI2Matrix* input, CI2Matrix* output);
    // 1 when the columns differ, 2 when the rows differ, else 0.
    [[nodiscard]] virtual int Vorbereitung(int phase, const CI2Matrix* input, const CI2Matrix* output);
    [[nodiscard]] virtual int Reserviert() { return 0; }
    // A working table from its template for a position near the high or the
    // low edge: taps beyond the edge are negated.
    [[nodiscard]] virtual int SpiegelungEnde(int position, int groesse, int anzahl, const int* vorlage, int* kopie);
    [[nodiscard]] virtual int SpiegelungAnfang(int position, int anzahl, const int* vorlage, int* kopie);
    [[nodiscard]] virtual int OffsetsGruen();
    [[nodiscard]] virtual int OffsetsFarbe();
    // The kernel values at p with the current offsets.
    [[nodiscard]] virtual int KernGruen(const uint16_t* p) const;
    [[nodiscard]] virtual int KernFarbe(const uint16_t* p) const;
    // One output row of the image given to Filterung.
    [[nodiscard]] virtual int ZeilenFilterung(int zeile);
    // 0 .. 3: the coefficient sets by group (centre, axial, diagonal 1,
    // diagonal 2 | centre, direct, knight): 0 = 44, -2, 8, -1 >> 6 |
    // 0, 10, -1 >> 5; 1 = 12, -2, 0, -1 >> 6 + 8192 | 0, 2, -1 >> 5 + 8192;
    // 2 = 4, 0, 1, 0 >> 3 | 0, 1, 0 >> 2; 3 = -20, -2, 8, -1 >> 6 + 8192 |
    // -32, 10, -1 >> 5 + 8192. Others change nothing.
    [[nodiscard]] virtual int SetFilterTyp(int typ);

    SchachbrettKern gruen;
    SchachbrettKern farbe;
    int rows = 0;
    int columns = 0;
    int paritaet = 0;

protected:
    // The kernel values at p over the offsets off (one per tap).
    [[nodiscard]] virtual int WertGruen(const uint16_t* p, const int* off) const;
    [[nodiscard]] virtual int WertFarbe(const uint16_t* p, const int* off) const;
    // Columns first .. end - 1 of a row whose taps all stay inside; p is the
    // row's first input sample.
    virtual void Innen(const uint16_t* p, uint16_t* out, int zeile, int first, int end) const;
    void Zeile(const uint16_t* p, uint16_t* out, int zeile) const;
    // The taps of the constructor at their places (the grouped sums rely on
    // them).
    bool StandardGeometrie() const;
    void KernSetzen(SchachbrettKern& k, int z, int g0, int g1, int g2, int shift, int addiert, bool gruenKern);

    const CI2Matrix* eingabe = nullptr;
    CI2Matrix* ausgabe = nullptr;
};

// 000 with its kernels summed by tap group: green = centre + axial x tap 0's
// coefficient + diagonal 1 x tap 4's + diagonal 2 x tap 5's; colour = direct
// x tap 0's coefficient - the knight samples, without a centre term. Equal
// to 000 for the constructor set and types 0 and 1.
class SchachbrettFilter003 : public SchachbrettFilter000 {
protected:
    [[nodiscard]] int WertGruen(const uint16_t* p, const int* off) const override;
    [[nodiscard]] int WertFarbe(const uint16_t* p, const int* off) const override;
    void Innen(const uint16_t* p, uint16_t* out, int zeile, int first, int end) const override;
};

// Curvature of the green lattice: groups of five taps (a centre and its four
// diagonal neighbours, coefficients 1, 1, -4, 1, 1) each give
// |sum| >> 3; the green kernel weighs the groups at (0, 0) x 4 and the four
// diagonal ones x 1 and shifts by 3, the colour kernel sums the groups at
// the four direct neighbours and shifts by 2.
class SchachbrettFilter001 {
public:
    SchachbrettFilter001();
    virtual ~SchachbrettFilter001() = default;

    [[nodiscard]] virtual int Filterung(int phase, const CI2Matrix* input, CI2Matrix* output);
    [[nodiscard]] virtual int Vorbereitung(int phase, const CI2Matrix* input, const CI2Matrix* output);
    [[nodiscard]] virtual int Reserviert() { return 0; }
    [[nodiscard]] virtual int SpiegelungEnde(int position, int groesse, int anzahl, const int* vorlage, int* kopie);
    [[nodiscard]] virtual int SpiegelungAnfang(int position, int anzahl, const int* vorlage, int* kopie);
    [[nodiscard]] virtual int Offsets();
    [[nodiscard]] virtual int KernGruen(const uint16_t* p) const;
    [[nodiscard]] virtual int KernFarbe(const uint16_t* p) const;
    [[nodiscard]] virtual int ZeilenFilterung(int zeile);
    // Loads the fixed tables for 0; other arguments change nothing.
    [[nodiscard]] virtual int SetKoeffizienten(int art);

    // Taps of the groups one after another, five per group.
    SchachbrettKern gruen;
    SchachbrettKern farbe;
    int gewichteGruen[5] = {};
    int gewichteFarbe[4] = {};
    int gruppenShift = 3;
    int shiftGruen = 3;
    int shiftFarbe = 2;
    int rows = 0;
    int columns = 0;
    int paritaet = 0;

private:
    [[nodiscard]] int Wert(const SchachbrettKern& k, const int* off, const int* gewichte, int gruppen, int shift,
             const uint16_t* p) const;
    void Zeile(const uint16_t* p, uint16_t* out, int zeile) const;
    const CI2Matrix* eingabe = nullptr;
    CI2Matrix* ausgabe = nullptr;
};

// Four site classes relative to one colour of the 2 x 2 pattern (the phase
// given to Filterung): its own sites (Eigen), the diagonal ones, the ones in
// its rows (Zeile) and in its columns (Spalte). Values are not clamped; the
// low 16 bits are stored.
class SchachbrettFilter002 {
public:
    SchachbrettFilter002();
    virtual ~SchachbrettFilter002() = default;

    [[nodiscard]] virtual int Filterung(int phase, const CI2Matrix* input, CI2Matrix* output);
    [[nodiscard]] virtual int Vorbereitung(int phase, const CI2Matrix* input, const CI2Matrix* output);
    [[nodiscard]] virtual int Reserviert() { return 0; }
    [[nodiscard]] virtual int SpiegelungEnde(int position, int groesse, int anzahl, const int* vorlage, int* kopie);
    [[nodiscard]] virtual int SpiegelungAnfang(int position, int anzahl, const int* vorlage, int* kopie);
    [[nodiscard]] virtual int Offsets();
    [[nodiscard]] virtual int KernEigen(const uint16_t* p) const;
    [[nodiscard]] virtual int KernDiagonal(const uint16_t* p) const;
    [[nodiscard]] virtual int KernZeile(const uint16_t* p) const;
    [[nodiscard]] virtual int KernSpalte(const uint16_t* p) const;
    // Rows of the reference colour (Eigen and Zeile sites) and the others.
    [[nodiscard]] virtual int ZeilenFilterungEigen(int zeile);
    [[nodiscard]] virtual int ZeilenFilterungDiagonal(int zeile);
    // 1: the 5 x 5 interpolation set, 2: the 7 x 7 one, else the detail set.
    [[nodiscard]] virtual int SetFilterTyp(int typ);
    // The detail set: zero-sum kernels around 8192.
    [[nodiscard]] virtual int SetKoeffizienten();
    // Interpolation of the reference colour, the 3 x 3 binomial on its own
    // lattice and the nearest samples elsewhere.
    [[nodiscard]] virtual int SetKoeffizienten5x5();
    // Interpolation with a wider support; every kernel sums to 16.
    [[nodiscard]] virtual int SetKoeffizienten7x7();

    SchachbrettKern eigen;
    SchachbrettKern diagonal;
    SchachbrettKern zeile;
    SchachbrettKern spalte;
    int rows = 0;
    int columns = 0;
    int referenzZeile = 0;
    int referenzSpalte = 0;

protected:
    // The kernel of a site class (0 Eigen, 1 Diagonal, 2 Zeile, 3 Spalte)
    // at p over the offsets off.
    [[nodiscard]] virtual int Wert(int klasse, const uint16_t* p, const int* off) const;
    const SchachbrettKern& Tabelle(int klasse) const;
    [[nodiscard]] int Klasse(int r, int c) const;
    void Zeile(const uint16_t* p, uint16_t* out, int r) const;
    // Columns first .. end - 1 of a row away from the borders, the site
    // classes alternating from k0 at first to k1, over the interior
    // offsets o0 and o1.
    virtual void Innen(const uint16_t* p, uint16_t* out, int k0, int k1, const int* o0, const int* o1, int first,
                       int end) const;

    const CI2Matrix* eingabe = nullptr;
    CI2Matrix* ausgabe = nullptr;
};

// 002 fixed to the 5 x 5 interpolation set, with the kernels written out
// over the tables' first taps; the same values as 002 with that set.
class SchachbrettFilter004 : public SchachbrettFilter002 {
public:
    SchachbrettFilter004();
    // Selects the written-out kernels; they read the offsets of the
    // object's own tables, so nothing is bound to its storage.
    [[nodiscard]] virtual int SetZeigerTabellen();
    [[nodiscard]] int KernEigen(const uint16_t* p) const override;
    [[nodiscard]] int KernDiagonal(const uint16_t* p) const override;
    [[nodiscard]] int KernZeile(const uint16_t* p) const override;
    [[nodiscard]] int KernSpalte(const uint16_t* p) const override;

protected:
    [[nodiscard]] int Wert(int klasse, const uint16_t* p, const int* off) const override;
    void Innen(const uint16_t* p, uint16_t* out, int k0, int k1, const int* o0, const int* o1, int first,
               int end) const override;

private:
    bool ausgeschrieben = false;
};
