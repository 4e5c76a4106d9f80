#pragma once

#include "GrossePuffer.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

struct CI2Matrix;
class CBereich_Offset;

// Progress of a run: position and total; a non-zero answer asks the run to
// stop. May be null: no calls, no stop.
using ProgressCallback = int (*)(uint32_t position, uint32_t total);

// A work plane: the same elements as 16-bit samples and as doubles, so that
// the floating-point steps and the integer steps share one layout.
struct DiffusionPlane {
    int width = 1;
    int height = 1;
    int channels = 1;
    int stride = 1;
    // Rows the buffers hold: row r of the plane sits at r % held, so a
    // plane may be run through a few rows at a time.
    int held = 1;
    std::vector<uint16_t, GrossAllocator<uint16_t>> samples;
    std::vector<double, GrossAllocator<double>> values;
    std::size_t count = 1;

    // Keeps the buffers when they exist with these sizes; otherwise frees
    // them and, with allocate, makes new ones (samples zero-filled). The
    // doubles are only made withValues: the integer steps never read them.
    // A failed allocation throws int 2.
    void Create(int width, int height, int stride, bool allocate, bool withValues = true);
    void ToValues();
    // Rounds each value, clamped to 0 .. largest, back to a sample.
    void ToSamples(uint16_t largest);
};

// Iterative nonlinear diffusion on the colour planes of a Bayer mosaic (or
// on three full planes): each iteration is a wide step over eight
// neighbours at distance c = distance + 1, then a diagonal step over the four
// nearest diagonals. A difference below a limit moves the sample linearly;
// beyond it a fixed amount (floating point, tables) or nothing (fixed point),
// so edges survive. The limits scale with the neighbour's distance in the
// camera image, since one plane step spans two image pixels.
class ADProcessing001 {
public:
    ADProcessing001() = default;
    virtual ~ADProcessing001() = default;

    [[nodiscard]] virtual int AnzahlSchritte() { return iterations * 3; }
    // ints 21..26: iterations, precision, distance, reservedValue,
    // useTables, separateGreens; doubles 3..4: step, threshold.
    virtual int SetParameter(const int* ints, const double* doubles);
    virtual int GetParameter(int* ints, double* doubles);
    // greenLayout 1 for phases 1 and 2 (greens on the cell's diagonal).
    virtual int SetPhaseUndGwMax(const CBereich_Offset* bereich, int largest);

    // 0 done (planes under 2 x 2 stay as they are); 1 no samples. Throws
    // int 1 when the callback asks to stop, int 2 when memory runs out.
    [[nodiscard]] int ProcessBayer(CI2Matrix* image, ProgressCallback callback);
    // 0 done; 1 any image without samples; 8 sizes differ.
    [[nodiscard]] int ProcessPlanes(CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, ProgressCallback callback);

    int iterations = 8;
    double step = 0.22;
    double threshold = 12.0;
    int precision = 1;
    int greenLayout = 0;
    int distance = 2;
    int reservedFlag = 1;
    int reservedValue = 1;
    int useTables = 0;
    int separateGreens = 0;
    uint16_t maxValue = 16383;

    DiffusionPlane planeA, planeB;
    DiffusionPlane greenA, greenB;
    DiffusionPlane planesA, planesB;
    using StepTable = std::vector<int32_t, GrossAllocator<int32_t>>;
    StepTable diagonalTable;
    StepTable wideTable;

    // Entry k of a table holds the step for the difference k read as a
    // signed 16-bit number; kind 0 appends the diagonal half at sqrt(2) times
    // the distance.
    void BuildStepTable(StepTable& table, double s, double T, int kind, double n, double scale);

    // Single steps on work planes, with the object's threshold; the runs
    // use these with the limits scaled for the plane kind. Only the rows
    // firstRow .. endRow of dst are written. The wide distance c may lie
    // far beyond the plane (distance + 1 for any int distance).
    enum class Kind { Wide, Diagonal, GreenWide, GreenDiagonal };
    void Apply(Kind kind, const DiffusionPlane& src, DiffusionPlane& dst, int64_t c, double T, int firstRow = 0,
               int endRow = INT_MAX);

private:
    friend int ADProcessBayerBands(const ADProcessing001& settings, CI2Matrix* image);

    // The mosaic run on rows - 2 x columns samples read through in(row) and
    // written through out(row), which is null for a row the run must not
    // write: bands read their halo from elsewhere than the rows they own.
    template <class In, class Out>
    [[nodiscard]] int Mosaic(int rows, int columns, const In& in, const Out& out, ProgressCallback callback);

    void Iterate(DiffusionPlane& a, DiffusionPlane& b, bool green, int64_t c, double T, uint32_t& k, uint32_t total,
                 ProgressCallback callback);
    // Takes every step of a wavefront (done[s]: rows step s has finished)
    // as far as 'front' allows, step s lagging s x lag rows behind it and
    // stopping at row last[s].
    void Advance(std::vector<int>& done, const std::vector<int>& last, int front, int lag, bool green,
                 DiffusionPlane& a, DiffusionPlane& b, int64_t c, double T);
};

// The mosaic run in row bands on all cores, each band with an object of the
// settings of 'settings'; bands read 2 x iterations x (distance + 2) rows
// (at least 2) beyond their own, so the joins give the same bytes as one
// whole run, however many bands there are and whatever their heights.
[[nodiscard]] int ADProcessBayerBands(const ADProcessing001& settings, CI2Matrix* image);
