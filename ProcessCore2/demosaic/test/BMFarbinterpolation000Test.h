#pragma once

// Helpers of the tests of the numbered demosaicing family.

#include "BMFarbinterpolation014.h"
#include "BMFarbinterpolation017.h"
#include "BMFarbinterpolation026.h"
#include "BMFarbinterpolation031.h"
#include "BMFarbinterpolation034.h"
#include "BMFarbinterpolation036.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace farbinterpolation000test {

inline CBereich_Offset Bereich(int top, int left, int bottom, int right, int phase, uint8_t flag = 0)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(left, top, right, bottom, phase));
    b.flag = flag;
    return b;
}

// The class of a variant number (17 for 017, ...).
inline std::unique_ptr<BMFarbinterpolation000> Erzeuge(int variante)
{
    switch (variante) {
    case 14: return std::make_unique<BMFarbinterpolation014>();
    case 17: return std::make_unique<BMFarbinterpolation017>();
    case 26: return std::make_unique<BMFarbinterpolation026>();
    case 30: return std::make_unique<BMFarbinterpolation030>();
    case 31: return std::make_unique<BMFarbinterpolation031>();
    case 33: return std::make_unique<BMFarbinterpolation033>();
    case 34: return std::make_unique<BMFarbinterpolation034>();
    case 35: return std::make_unique<BMFarbinterpolation035>();
    case 36: return std::make_unique<BMFarbinterpolation036>();
    case 37: return std::make_unique<BMFarbinterpolation037>();
    case 40: return std::make_unique<BMFarbinterpolation040>();
    case 41: return std::make_unique<BMFarbinterpolation041>();
    case 42: return std::make_unique<BMFarbinterpolation042>();
    case 43: return std::make_unique<BMFarbinterpolation043>();
    default: return nullptr;
    }
}

inline std::vector<int> AlleVarianten()
{
    return {14, 17, 26, 30, 31, 33, 34, 35, 36, 37, 40, 41, 42, 43};
}

// PSNR on the synthetic scene that each class clears with the right phase
// and misses with a wrong one.
inline double Qualitaetsboden(int variante)
{
    // The tone model scales red and blue back through truncating tone
    // fractions and is weakest at the scene's saturated patches.
    return variante >= 36 && variante <= 40 ? 20.0 : 25.0;
}

// Whether a run fills the planes' border by mirroring (else it leaves
// everything outside its last pass's area as the passes left it).
inline bool Spiegelt(int variante)
{
    return variante < 34 || variante > 40;
}

// Whether a flat mosaic comes back unchanged: the tone model scales red
// and blue back with truncating divisions.
inline bool FlachUnveraendert(int variante)
{
    return variante < 36 || variante > 40;
}

// Whether a banded run equals a whole-frame run everywhere (no value
// depends on others further away than the class's margin).
inline bool GanzGleichGebaendert(int)
{
    return true;
}

// Three output planes of one size.
struct Ebenen {
    std::array<testsupport::Image, 3> e;
    std::array<CI2Matrix, 3> v;

    Ebenen(int rows, int columns, uint16_t fill = 0)
    {
        for (int k = 0; k < 3; ++k) {
            e[k] = testsupport::Image(rows, columns, fill);
            v[k] = e[k].view();
        }
    }
    CI2Matrix* Zeiger(int k) { return &v[k]; }
    int Lauf(BMFarbinterpolation000& o, CBereich_Offset b, testsupport::Image& mosaik)
    {
        CI2Matrix m = mosaik.view();
        return o.Farbinterpolation(&b, &m, &v[0], &v[1], &v[2]);
    }
    std::vector<uint16_t> Zusammen() const
    {
        std::vector<uint16_t> r;
        for (const auto& i : e)
            r.insert(r.end(), i.samples.begin(), i.samples.end());
        return r;
    }
};

} // namespace farbinterpolation000test
