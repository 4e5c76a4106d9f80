#pragma once

#include "CI2Matrix.h"

#include <cstdint>
#include <memory>
#include <vector>

class DaempfungsLut000;

namespace tiefpass {

// What a step reads of the state, copied into locals once per step.
struct Konstanten {
    const int* T;
    const int* G;
    const uint16_t* W;
    const uint16_t* A; // attenuation values, or null
    int64_t V;
    int64_t aMax; // largest attenuation index
    int s;        // f + B - b
    int h;
    int m; // 2^B - 1
    int letztesGewicht;
};

struct Mischung {
    bool aehnlich;
    int y; // the blend
    int w; // its weight, for the strength update
};

} // namespace tiefpass

// Temporal low-pass of an image sequence: every new frame is blended, sample
// by sample, with a reference that carries the filtered past. Where frame
// and reference differ by less than a noise threshold that grows with the
// square root of the brightness (shot noise), they are blended, the more
// strongly the smaller the difference; where they differ more (motion, a
// new scene) the frame passes and the reference restarts from it.
//
// The square roots of the noise model live in the threshold table T and
// the gain table G, the running-mean weights in W and the attenuation in
// its table, so a step computes no division or root per sample.
//
// The state is read only by the steps, so one configured state may serve
// several threads; the step variants derive from it and add their steps.
class RekursiverTiefpass {
public:
    RekursiverTiefpass();
    ~RekursiverTiefpass();
    RekursiverTiefpass(const RekursiverTiefpass&) = delete;
    RekursiverTiefpass& operator=(const RekursiverTiefpass&) = delete;

    // Bit depth 14 with fixed tables (threshold scale 1024, gain scale 16,
    // fraction shift 4) that do not keep T G <= V; the blend weight's clamp
    // keeps a state used this way from blending with negative weights.
    int StandardLuts();
    // B bit depth, b threshold shift, c knee factor, d knee shift (also the
    // fraction shift), h weight shift: knee K = (c 2^B) >> d (at least 1),
    // T[v] = 2^(B - b) sqrt(v / K) and G[v] = 2^d sqrt(K / v) above the knee,
    // their scales below it. 0; -1, keeping the state, for values whose
    // tables would not fit (B 1..16, b 0..B, c >= 0, d 0..24, h 1..15, and
    // V = 2^(d + B - b) at most 2^24).
    int SetParameter(int B, int b, int c, int d, int h);
    // Sets every sample of the strength image to W[0]. 0; -1 without image.
    int InitGewichtsBild(CI2Matrix* strength);
    // The attenuation curve over 0 .. V. 0; throws 2 when memory runs out.
    int InitDaempfungsLut();

    // The step of variant 0 .. 5 (RekursiverTiefpass000 .. 005) on this
    // state, for an owner that keeps one state and picks the variant per
    // call: modus 1 ReferenzStep, 2 Step, any other BildStep; a is the
    // strength of variants 0 .. 3, the strength image that of 4 and 5.
    // Results as the variant's step; -1 for another variant.
    int VariantenStep(int variante, int modus, int a, CI2Matrix* strength, CI2Matrix* reference,
                      CI2Matrix* frame) const;

    int bitTiefe = 0;       // B: samples 0 .. 2^B - 1
    int schwellenShift = 0; // b
    int knieFaktor = 0;     // c
    int knieShift = 0;      // d
    int gewichtsShift = 0;  // h: weights in units of 2^-h
    int bruchShift = 0;     // f: V = 2^(f + B - b)
    std::vector<int> schwellen;      // T, 2^B entries
    std::vector<int> verstaerkung;   // G, 2^B entries
    std::vector<uint16_t> gewichte;  // W, 2^h entries: next strength for a blend weight
    std::unique_ptr<DaempfungsLut000> daempfungsLut;
    const uint16_t* daempfungsWerte = nullptr; // V + 1 entries once InitDaempfungsLut ran

protected:
    enum class Modus { Step, Referenz, Bild };
    // Walks reference, frame and (with MitStaerke) strength image, calling
    // kern(constants, r, x, strength) on the samples read as at most
    // 2^B - 1, and writes what the mode asks. -1, changing nothing, when
    // the images differ in size or one is missing.
    template <Modus M, bool MitStaerke, class Kern>
    [[nodiscard]] int Lauf(CI2Matrix* reference, CI2Matrix* frame, CI2Matrix* strength, const Kern& kern) const;

    template <class Kern>
    [[nodiscard]] int InModus(int modus, CI2Matrix* reference, CI2Matrix* frame, CI2Matrix* strength, const Kern& kern) const;

    void GewichteBauen();
    int Groesster() const { return (1 << bitTiefe) - 1; }
    int Shift() const { return bruchShift + bitTiefe - schwellenShift; }
};

// Thresholds read at the reference.
class RekursiverTiefpass000 : public RekursiverTiefpass {
public:
    // Similar: frame and reference get the blend; otherwise the reference
    // restarts from the frame. 0, or -1 for images of different sizes.
    int Step(int a, CI2Matrix* reference, CI2Matrix* frame);
    // Only the reference is written (the blend or the frame).
    [[nodiscard]] int ReferenzStep(int a, CI2Matrix* reference, CI2Matrix* frame);
    // Only the frame is written, and only where similar.
    [[nodiscard]] int BildStep(int a, CI2Matrix* reference, CI2Matrix* frame);
};

// Thresholds read at the frame.
class RekursiverTiefpass001 : public RekursiverTiefpass {
public:
    int Step(int a, CI2Matrix* reference, CI2Matrix* frame);
    [[nodiscard]] int ReferenzStep(int a, CI2Matrix* reference, CI2Matrix* frame);
    [[nodiscard]] int BildStep(int a, CI2Matrix* reference, CI2Matrix* frame);
};

// Thresholds read at the mean of reference and frame.
class RekursiverTiefpass002 : public RekursiverTiefpass {
public:
    int Step(int a, CI2Matrix* reference, CI2Matrix* frame);
    [[nodiscard]] int ReferenzStep(int a, CI2Matrix* reference, CI2Matrix* frame);
    [[nodiscard]] int BildStep(int a, CI2Matrix* reference, CI2Matrix* frame);
};

// As 002, then a second blend of the result towards the frame while the two
// are still similar.
class RekursiverTiefpass003 : public RekursiverTiefpass {
public:
    int Step(int a, CI2Matrix* reference, CI2Matrix* frame);
    [[nodiscard]] int ReferenzStep(int a, CI2Matrix* reference, CI2Matrix* frame);
    [[nodiscard]] int BildStep(int a, CI2Matrix* reference, CI2Matrix* frame);
};

// Per-sample strength: each sample's strength image entry builds up a
// running mean over the frames since its last restart (W), and falls back
// to W[0] where a frame is not similar; in all three modes.
class RekursiverTiefpass004 : public RekursiverTiefpass {
public:
    int Step(CI2Matrix* strength, CI2Matrix* reference, CI2Matrix* frame);
    [[nodiscard]] int ReferenzStep(CI2Matrix* strength, CI2Matrix* reference, CI2Matrix* frame);
    [[nodiscard]] int BildStep(CI2Matrix* strength, CI2Matrix* reference, CI2Matrix* frame);
};

// As 004, with the weight shaped by the attenuation curve and rounded
// blends; -1 as well before InitDaempfungsLut.
class RekursiverTiefpass005 : public RekursiverTiefpass {
public:
    int Step(CI2Matrix* strength, CI2Matrix* reference, CI2Matrix* frame);
    [[nodiscard]] int ReferenzStep(CI2Matrix* strength, CI2Matrix* reference, CI2Matrix* frame);
    [[nodiscard]] int BildStep(CI2Matrix* strength, CI2Matrix* reference, CI2Matrix* frame);
};
