#pragma once

// One point of a scan grid: where the positioning system stood and where
// the point landed in the image. Grids are caller-owned row-major arrays of
// cols x rows points.
struct GitterPunkt {
    double PosX = 0;
    double PosY = 0;
    double PixelX = 0;
    double PixelY = 0;
};

// Turns a measured grid into the stage positions that bring the image to
// the pixel positions of a target grid. The variants differ only in how
// they interpolate between measured points; every one rounds the result
// to whole positions and clamps it into the positioning range. The objects
// own nothing and trust the grids to hold cols x rows points; a grid
// without a column or a row is refused with 1, nothing written.
class PixelPosKalibrierung000 {
public:
    PixelPosKalibrierung000(double minX, double maxX, double minY, double maxY);
    virtual ~PixelPosKalibrierung000() = default;

    virtual int Berechne(int cols, int rows, GitterPunkt* measured, GitterPunkt* target);
    virtual int DreieckInterpolation(int t, int a, int b);
    virtual int RundenUndBegrenzen();

    int cols = 0;
    int rows = 0;
    GitterPunkt* measured = nullptr;
    GitterPunkt* target = nullptr;
    double minX, maxX, minY, maxY;
    // Percentage of the interpolated offset actually applied.
    int step = 100;

protected:
    void Speichern(int c, int r, GitterPunkt* m, GitterPunkt* t);
};

// Separate slopes per axis: x position against pixel column, y against row.
class PixelPosKalibrierung001 : public PixelPosKalibrierung000 {
public:
    using PixelPosKalibrierung000::PixelPosKalibrierung000;
    [[nodiscard]] int Berechne(int cols, int rows, GitterPunkt* measured, GitterPunkt* target) override;
};

// Propagation along the rows with a correction for the span of each row.
// Returns 1, writing nothing, when the target rows run mainly along y.
class PixelPosKalibrierung002 : public PixelPosKalibrierung000 {
public:
    using PixelPosKalibrierung000::PixelPosKalibrierung000;
    [[nodiscard]] int Berechne(int cols, int rows, GitterPunkt* measured, GitterPunkt* target) override;
};

// A symmetric linear model fitted per row and per jump between rows.
// Returns 1, writing nothing, when the target rows run mainly along y.
class PixelPosKalibrierung003 : public PixelPosKalibrierung000 {
public:
    using PixelPosKalibrierung000::PixelPosKalibrierung000;
    [[nodiscard]] int Berechne(int cols, int rows, GitterPunkt* measured, GitterPunkt* target) override;
};
