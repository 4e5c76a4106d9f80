// The colour facades' parameter blocks as a caller loads them: the input is
// a parameter text; each facade reads its blocks from it, works with what
// it read on single colours and small planes, and writes its blocks back.

#include "FarbTripelVektor.h"
#include "ProzessPrmListe2.h"
#include "RalixFarbmanagementInterface1.h"
#include "RalixFarbraumtransformationsInterface1.h"
#include "RalixFarbtransformationsInterface1.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Three 4 x 5 planes of 14-bit samples, fresh for every use.
struct Ebenen {
    std::vector<uint16_t> p[3];
    CI2Matrix m[3];
    Ebenen()
    {
        for (int k = 0; k < 3; ++k) {
            p[k].resize(4 * 5);
            for (std::size_t i = 0; i < p[k].size(); ++i)
                p[k][i] = uint16_t((i * 997 + std::size_t(k) * 4001) % 16384);
            m[k] = CI2Matrix{4, 5, p[k].data()};
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    ProzessPrmListe2 liste;
    const int laenge = int(std::min<std::size_t>(size, INT_MAX));
    if (size == 0 || liste.ReadTextBuffer(laenge, reinterpret_cast<const char*>(data)) != 0)
        return 0;
    {
        RalixFarbmanagementInterface1 f;
        f.LeseAllePrmBloecke(&liste, 0);
        FarbTripel weiss;
        f.LichtXYZWeiss(weiss);
        f.BerechneXYZVektor();
        f.BerechneRGBVektor(0);
        double o[3];
        f.TransformiereFarbeKalibrierung(0.2, 0.5, 0.8, &o[0], &o[1], &o[2]);
        f.TransformiereFarbeInvers(0.2, 0.5, 0.8, &o[0], &o[1], &o[2]);
        Ebenen e;
        f.TransformiereBild(&e.m[0], &e.m[1], &e.m[2]);
        ProzessPrmListe2 aus;
        f.SchreibeAllePrmBloecke(&aus, 0);
    }
    {
        std::unique_ptr<RalixFarbtransformationsInterface> t(ErzeugeRalixFarbtransformationsInterface1());
        // Drawn blocks may be refused, and every later call then works on
        // what the refusal left: its answer does not matter, only its memory.
        static_cast<void>(t->LeseAllePrmBloecke(&liste, 0));
        double o[3];
        static_cast<void>(t->TransformierePixel(0.2, 0.5, 0.8, &o[0], &o[1], &o[2], 0));
        static_cast<void>(t->TransformierePixelMonitor(0.2, 0.5, 0.8, &o[0], &o[1], &o[2]));
        Ebenen e, m;
        static_cast<void>(t->Transformiere(&e.m[0], &e.m[1], &e.m[2], 16383, 0));
        static_cast<void>(t->TransformiereMonitor(&m.m[0], &m.m[1], &m.m[2], 16383, 0));
        ProzessPrmListe2 aus;
        static_cast<void>(t->SchreibeAllePrmBloecke(&aus, 0));
    }
    {
        RalixFarbraumtransformationsInterface1 r;
        r.LeseAllePrmBloecke(&liste, 0);
        Ebenen e;
        r.RGBNachYUV(&e.m[0], &e.m[1], &e.m[2], 16383, 0);
        r.YUVNachRGB(&e.m[0], &e.m[1], &e.m[2], 16383, 0);
        ProzessPrmListe2 aus;
        r.SchreibeAllePrmBloecke(&aus, 0);
    }
    return 0;
}
