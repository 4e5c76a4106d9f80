#pragma once

#include "CI2Matrix.h"
#include "DMatrix.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Camera RGB to CIE L*a*b* for single colours and for three 16-bit planes,
// in double precision or in fixed point through tables, and the chromaticity
// map (largest L* per a*/b* cell) the white balance evaluates. The matrix
// maps camera RGB to XYZ; the white is a camera RGB triple. Images are
// converted in place: plane 1 receives a* plus the offset, plane 2 L*,
// plane 3 b* plus the offset. One instance belongs to one caller at a time.
class RalixLabTransformationsInterface {
public:
    virtual ~RalixLabTransformationsInterface() = default;

    [[nodiscard]] virtual int Version(int* a, int* b, int* c) = 0;
    [[nodiscard]] virtual int Reserviert() = 0;
    [[nodiscard]] virtual int SetzeMatrix(const DMatrix& m) = 0;
    [[nodiscard]] virtual int SetzeWeiss(double r, double g, double b) = 0;
    [[nodiscard]] virtual int HoleWeiss(double* r, double* g, double* b) = 0;
    [[nodiscard]] virtual int SetzeLSkalierung(double s) = 0;
    [[nodiscard]] virtual int HoleLSkalierung(double* s) = 0;
    [[nodiscard]] virtual int SetzeAbSkalierung(double s) = 0;
    [[nodiscard]] virtual int HoleAbSkalierung(double* s) = 0;
    [[nodiscard]] virtual int SetzeMaximum(int m) = 0;
    [[nodiscard]] virtual int HoleMaximum(int* m) = 0;
    [[nodiscard]] virtual int SetzeKehrwertBits(int n) = 0;
    [[nodiscard]] virtual int HoleKehrwertBits(int* n) = 0;
    [[nodiscard]] virtual int SetzeTabellenBits(int n) = 0;
    [[nodiscard]] virtual int HoleTabellenBits(int* n) = 0;
    [[nodiscard]] virtual int LabBild(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int methode) = 0;
    [[nodiscard]] virtual int LabPixelInt(int r, int g, int b, int* L, int* a, int* bOut) = 0;
    [[nodiscard]] virtual int LabPixel(double r, double g, double b, double* L, double* a, double* bOut) = 0;
    [[nodiscard]] virtual int AbKarte(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* karte) = 0;
};

class RalixLabTransformationsInterface1 : public RalixLabTransformationsInterface {
public:
    RalixLabTransformationsInterface1();
    ~RalixLabTransformationsInterface1() override = default;

    RalixLabTransformationsInterface1(const RalixLabTransformationsInterface1&) = delete;
    RalixLabTransformationsInterface1& operator=(const RalixLabTransformationsInterface1&) = delete;

    [[nodiscard]] int Version(int* a, int* b, int* c) override;
    [[nodiscard]] int Reserviert() override { return 0; }
    // 1 (old matrix kept) unless the matrix has 3 columns.
    int SetzeMatrix(const DMatrix& m) override;
    int SetzeWeiss(double r, double g, double b) override;
    [[nodiscard]] int HoleWeiss(double* r, double* g, double* b) override;
    [[nodiscard]] int SetzeLSkalierung(double s) override;
    [[nodiscard]] int HoleLSkalierung(double* s) override;
    [[nodiscard]] int SetzeAbSkalierung(double s) override;
    [[nodiscard]] int HoleAbSkalierung(double* s) override;
    [[nodiscard]] int SetzeMaximum(int m) override;
    [[nodiscard]] int HoleMaximum(int* m) override;
    [[nodiscard]] int SetzeKehrwertBits(int n) override;
    [[nodiscard]] int HoleKehrwertBits(int* n) override;
    [[nodiscard]] int SetzeTabellenBits(int n) override;
    [[nodiscard]] int HoleTabellenBits(int* n) override;
    [[nodiscard]] int LabBild(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int methode) override;
    int LabPixelInt(int r, int g, int b, int* L, int* a, int* bOut) override;
    int LabPixel(double r, double g, double b, double* L, double* a, double* bOut) override;
    [[nodiscard]] int AbKarte(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* karte) override;

    // Until a preparation has succeeded (a matrix of 3 columns and at least
    // 3 rows, a white with a positive largest component and a non-zero
    // response in every row, bit counts that give a usable table layout),
    // the conversions leave their outputs and images as they are: the
    // pixel forms return 1, the image forms 0.
    [[nodiscard]] virtual int LabBildInt(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int LabPixelIntBerechnen(int r, int g, int b, int* L, int* a, int* bOut);
    [[nodiscard]] virtual int LabPixelBerechnen(double r, double g, double b, double* L, double* a, double* bOut);
    [[nodiscard]] virtual int LabBildDouble(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b);
    // The map must be square (columns x columns); cells outside its rows
    // are never written whatever its shape. Throws std::bad_alloc when
    // memory runs out.
    [[nodiscard]] virtual int AbKarteBerechnen(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* karte);
    [[nodiscard]] virtual int BitsFuer(int a);
    // 0 when the tables are built, 1 (not ready, tables kept) when the
    // settings are not usable; memory that runs out throws std::bad_alloc
    // with the object as it was.
    [[nodiscard]] virtual int Vorbereiten();
    [[nodiscard]] virtual int BerechneKoeffizienten();
    [[nodiscard]] virtual int BerechneLTabelle();
    [[nodiscard]] virtual int BerechneFTabelle();
    [[nodiscard]] virtual int BerechneKehrwertTabelle();
    virtual double Kubikwurzel(double x);
    [[nodiscard]] virtual int MatrixMalInt(int r, int g, int b, int* x, int* y, int* z);
    [[nodiscard]] virtual int MatrixMal(double r, double g, double b, double* x, double* y, double* z);
    [[nodiscard]] virtual int LabF(double t, double* f);
    [[nodiscard]] virtual int LAusY(double y, double* L);
    [[nodiscard]] virtual int AInt(int fx, int fy, int* a);
    [[nodiscard]] virtual int ADouble(double fx, double fy, double* a);
    [[nodiscard]] virtual int BInt(int fy, int fz, int* b);
    [[nodiscard]] virtual int BDouble(double fy, double fz, double* b);

    // Read access for tests and for the white balance.
    int KoeffizientenBits() const { return koeffizientenBits; }
    int IndexVerschiebung() const { return indexVerschiebung; }
    int TabellenLaenge() const { return tabellenLaenge; }
    const int* Koeffizienten() const { return koeffizienten; }
    const std::vector<int>& KehrwertTabelle() const { return kehrwert; }
    bool Bereit() const { return bereit; }

private:
    // The f table rises with its index: its ends bound every entry.
    long long FGroesste() const
    {
        return fTabelle.empty() ? 0 : std::max(std::llabs(fTabelle.front()), std::llabs(fTabelle.back()));
    }
    // One pixel through the tables; the caller has checked Bereit().
    void PixelTabellen(int r, int g, int b, int& x, int& y, int& z) const;
    // The preparation's steps, rebuilding the tables in place.
    [[nodiscard]] int VorbereitenAnOrt();

    DMatrix matrix{0, 0};
    double weiss[3] = {0, 0, 0};
    int maximum = 0x3fff;
    double lSkalierung = 1.0;
    double abSkalierung = 1.0;
    double kombiniert = 1.0;
    double offset = 50.0;
    int aFaktor = 500;
    int bFaktor = 200;
    int kehrwertBits = 10;
    int tabellenBits = 14;
    int eingangsBits = 14;
    int koeffizientenBits = 0;
    int indexVerschiebung = 0;
    int tabellenLaenge = 0x10000;
    DMatrix normiert{0, 0};
    int koeffizienten[9] = {};
    std::vector<int> lTabelle, fTabelle, kehrwert;
    // One scratch map per band of the map builder, kept from call to call:
    // fresh pages for every call would cost more than the pass itself.
    std::vector<std::vector<uint16_t>> kartenTeile;

    bool matrixGesetzt = false;
    bool weissGesetzt = false;
    bool bereit = false;
};

// The factory callers use across the library boundary; passes on an
// allocation failure.
RalixLabTransformationsInterface* ErzeugeRalixLabTransformationsInterface1();
