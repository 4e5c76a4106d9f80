#pragma once

#include <cstdint>
#include <limits>
#include <memory>

// Dynamic-range compression of one image to a largest output value. Modes:
// 0/1 grey plane, 2/3 Bayer mosaic, 4/5 three colour planes, 6/7 interleaved
// RGB; even modes hold 8-bit samples, odd modes 16-bit ones.
class CToneMappingIF {
public:
    CToneMappingIF() = default;
    CToneMappingIF(const CToneMappingIF&) = delete;
    CToneMappingIF& operator=(const CToneMappingIF&) = delete;

    virtual void SetImageFormat(int cols, int rows, int maxValue, int mode, int bayerPhase) = 0;
    virtual void SetThreadCount(int threads) = 0;
    virtual void SetParameters(double keyFactor, double colourExponent, int radius) = 0;
    // Returns the radius.
    [[nodiscard]] virtual int GetParameters(double* keyFactor, double* colourExponent, int* radius) = 0;
    // Modes 4 and 5: input planes, then output planes; 0, or 1 for another
    // mode (nothing written).
    [[nodiscard]] virtual int ToneMapPlanes(const void* in0, const void* in1, const void* in2, void* out0, void* out1,
                              void* out2) = 0;
    // One buffer of the format; 0, or 1 for a mode outside 0 to 7 or a size
    // the buffers cannot have (nothing written).
    [[nodiscard]] virtual int ToneMap(const void* in, void* out) = 0;
    [[nodiscard]] virtual int ToneMapPlanesLocal(const void* in0, const void* in1, const void* in2, void* out0, void* out1,
                                   void* out2) = 0;
    [[nodiscard]] virtual int ToneMapLocal(const void* in, void* out) = 0;
    virtual ~CToneMappingIF() = default;
};

// Global operator: Y -> V Y / (Y + k), k the image's mean luminance times the
// key factor. Local operator: the denominator also holds (ln M - ln Y) M with
// M the box mean around the pixel. Colour samples follow the mapped
// luminance times (c / Y) to the colour exponent, so hue is kept.
//
// Input and output may be one buffer. Results do not depend on the thread
// setting. Allocation failures raise std::bad_alloc on the calling thread.
class CToneMapping : public CToneMappingIF {
public:
    // 16-bit words; 8-bit planes are packed two samples a word.
    struct WorkBuffer {
        std::unique_ptr<uint16_t[]> words;
        int length = 0;
        // Same length keeps the words; any other frees them and allocates.
        void Resize(int n);
    };

    CToneMapping();
    ~CToneMapping() override;

    void SetImageFormat(int cols, int rows, int maxValue, int mode, int bayerPhase) override;
    void SetThreadCount(int threads) override { threadCount = threads; }
    void SetParameters(double key, double exponent, int r) override
    {
        keyFactor = key;
        colourExponent = exponent;
        radius = r;
    }
    [[nodiscard]] int GetParameters(double* key, double* exponent, int* r) override;
    [[nodiscard]] int ToneMapPlanes(const void* in0, const void* in1, const void* in2, void* out0, void* out1,
                      void* out2) override;
    [[nodiscard]] int ToneMap(const void* in, void* out) override;
    [[nodiscard]] int ToneMapPlanesLocal(const void* in0, const void* in1, const void* in2, void* out0, void* out1,
                           void* out2) override;
    [[nodiscard]] int ToneMapLocal(const void* in, void* out) override;

    // The curve c^e per sample value (entry 0 stands for 0.001); rebuilt only
    // when the exponent changes. Negative and NaN exponents count as 0.
    void BuildPowerTable(double exponent);
    void ResetPowerTable();
    const double* PowerTable() const { return powerTable.get(); }
    double PowerExponent() const { return powerExponent; }

    WorkBuffer luminance;
    WorkBuffer mean;
    double meanLuminance = 0.0;
    int cols = 0;
    int rows = 0;
    int bytesPerSample = 1;
    int maxValue = 0;
    int mode = 0;
    int bayerPhase = 0;
    int radius = 0;
    // 0 or less runs every pass on the calling thread.
    int threadCount = 0;
    double colourExponent = 0.0;
    double keyFactor = 0.0;

    // Bands of a pass over W x H: 1 under 10000 pixels, at least five rows a
    // band, at most the thread setting.
    [[nodiscard]] int BandCount(int width, int height) const;

private:
    template <class S>
    [[nodiscard]] int Run(bool local, const void* const in[3], void* const out[3]);
    bool FormatUsable() const;

    // Held per object: instances with different exponents may run at the
    // same time.
    std::unique_ptr<double[]> powerTable;
    double powerExponent = -1.0;
    // The local colour factor's log and power entries of a luminance side by
    // side, one cache line for both; built for the power table's exponent
    // on the first local colour run that needs it.
    const double* LogPowerPairs();
    std::unique_ptr<double[]> logPowerPairs;
    // The exponent the pairs were built for; NaN, which matches none, before.
    double pairsExponent = std::numeric_limits<double>::quiet_NaN();
};

// A new, empty instance; the caller deletes it through the interface.
CToneMappingIF* CreateToneMapping();

// Natural logarithm per sample value, entry 0 holding -12.0; built once per
// process and only read afterwards.
const double* BuildLogTable();
