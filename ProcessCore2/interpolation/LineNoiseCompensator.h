#pragma once

#include <cstdint>
#include <memory>

// Removes row-to-row level noise from a raw Bayer image in place: per row
// pair, Bayer position and column block it measures the mean level, fits a
// smooth profile down the image, and moves every row back onto the profile,
// weighted by how well the profile fits, plus a fixed lift of 8 noise levels
// so that no sample is pushed below 0 by the correction.
class LineNoiseCompensatorBase {
public:
    // [block][Bayer position][row pair] of doubles in one buffer.
    struct BlockPlaneArray {
        uint32_t blocks = 0;
        uint32_t positions = 0;
        uint32_t rowPairs = 0;
        std::unique_ptr<double[]> data;

        // Keeps the contents when the counts are unchanged; false when the
        // storage cannot be had (the array is then empty).
        [[nodiscard]] bool Resize(uint32_t b, uint32_t p, uint32_t n);
        void Release();
        double* Row(uint32_t b, uint32_t p) { return data.get() + (std::size_t(b) * positions + p) * rowPairs; }
    };

    struct DoubleBuffer {
        uint32_t count = 0;
        std::unique_ptr<double[]> data;

        // The data, or null for n = 0 and on failure.
        double* Resize(uint32_t n);
        void Release();
    };

    // Scratch of one fit; one per chunk in parallel mode.
    struct FitWorkspace {
        DoubleBuffer fitScratch;
        DoubleBuffer normalEquations;
        double sigma = 0.0;
    };

    LineNoiseCompensatorBase() = default;
    virtual ~LineNoiseCompensatorBase();
    LineNoiseCompensatorBase(const LineNoiseCompensatorBase&) = delete;
    LineNoiseCompensatorBase& operator=(const LineNoiseCompensatorBase&) = delete;

    uint32_t width = 2;
    uint32_t height = 2;
    uint16_t bitDepth = 8;
    int applyMode = 1;
    double noiseLevel = 0.0;
    uint32_t targetBlockWidth = 160;
    uint32_t blockWidth = 2;
    uint32_t blockCount = 1;
    // Work chunks of a parallel run; the owner sets it before a run.
    int chunkCount = 10;
    BlockPlaneArray lineMeans;
    BlockPlaneArray lineCorrections;
    BlockPlaneArray lineWeights;
    DoubleBuffer rowCorrections;
    DoubleBuffer fitScratch;
    DoubleBuffer normalEquations;
    // 1 serial, 2 parallel; any other value makes a run do nothing.
    int executionMode = 1;
    std::unique_ptr<FitWorkspace[]> workspaces;
    int workspaceCount = 0;
    // 0 .. n - 1, the abscissae of the fits; held per object so that
    // compensators for different heights can run at the same time.
    DoubleBuffer linePositionTable;
    uint32_t filledLength = 0;
    // What every fit of n points shares, the series aside: which points fall
    // in which segment, their weights u and v towards the segment's knots,
    // and the eliminated left side of the normal equations. Filled with the
    // position table, only read by the fits.
    struct ProfileGeometry {
        // u, v of the accumulation walk, then u, v of the evaluation walk.
        DoubleBuffer weights;
        uint32_t accumulated[10] = {};  // segment s: points accumulated[s] .. accumulated[s + 1] - 1
        uint32_t evaluated[10] = {};    // segment s: points evaluated[s] .. evaluated[s + 1] - 1
        double suv[9] = {};
        double diagonal[10] = {};       // after elimination
        double factor[10] = {};         // elimination factor of row k
        bool singular = true;
    } geometry;

protected:
    // Checks and stores the call's settings and derives the column blocks:
    // 0, or the negative code of a bad argument.
    [[nodiscard]] int Setup(bool haveSamples, uint32_t w, uint32_t h, uint16_t bits, int apply, double noise);
    // Sizes the work arrays and fits every (block, position); 0 or -4.
    [[nodiscard]] int FitAll(uint32_t n);
    // Fits series first .. end - 1, series s being block s / 4, position s % 4.
    [[nodiscard]] int FitSeries(uint32_t first, uint32_t end, uint32_t n, DoubleBuffer& scratch, DoubleBuffer& equations);
    // Least-squares fit of a ten-knot piecewise-linear profile through the
    // series and the corrections (profile minus series) and weights that
    // follow from it; 0 or -4.
    [[nodiscard]] int FitLineProfile(const double* means, uint32_t n, double* corrections, double* weights, DoubleBuffer& scratch,
                       DoubleBuffer& equations);
    [[nodiscard]] int PrepareWorkspaces(int count);
    [[nodiscard]] int FillPositionTable(uint32_t n);
    [[nodiscard]] int FillProfileGeometry(uint32_t n);
    // Row corrections first .. end - 1 of the n + 1 (one per row-pair seam).
    void CombineRowCorrection(uint32_t first, uint32_t end, uint32_t n);
    // A parallel loop of 'pieces' pieces worked off by 'count' chunks: each
    // chunk runs body(c, piece) on pieces of its thread's own run, then on
    // pieces left in other runs, until none is left or its body fails; 0 or
    // the first failing chunk's code. With one chunk the pieces run in order
    // on the calling thread.
    template <class Body>
    [[nodiscard]] int Chunks(int count, uint32_t pieces, const Body& body);
    // The chunks a run uses: chunkCount in parallel mode, at least 1 and no
    // more than the threads that can work them off.
    int ChunkCount() const;

    uint32_t BlockStart(uint32_t j) const { return j * blockWidth; }
    uint32_t BlockLength(uint32_t j) const
    {
        return j + 1 < blockCount ? blockWidth : width - blockWidth * (blockCount - 1);
    }
};

template <class T>
class LineNoiseCompensator : public LineNoiseCompensatorBase {
public:
    LineNoiseCompensator() = default;
    ~LineNoiseCompensator() override = default;

    // 0 done; -1 width 0 or odd; -2 height 0 or odd (also when both are
    // bad); -3 samples null; -4 no memory; -5 bit depth 0 (image and
    // offset untouched).
    // levelOffset receives the lift added to every sample.
    [[nodiscard]] int Compensate(T* samples, uint32_t width, uint32_t height, int* levelOffset, uint16_t bitDepth, int applyMode,
                   double noiseLevel);

private:
    void MeasureLineMeans(const T* samples, uint32_t pair);
    static void ApplyToRow(T* row, uint32_t halfWidth, int largest, double c);
    static void ApplyToRowPair(T* row, uint32_t halfWidth, int largest, double c);
};

extern template class LineNoiseCompensator<unsigned char>;
extern template class LineNoiseCompensator<unsigned short>;
