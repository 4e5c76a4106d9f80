#include "ICCProfileFarbtransformationsInterface1.h"

#include "BandRunner.h"
#include "FassadenCode.h"

#include <vector>

int ICCProfileFarbtransformationsInterface1::Version(int* a, int* b, int* c)
{
    if (a != nullptr)
        *a = 1;
    if (b != nullptr)
        *b = 0;
    if (c != nullptr)
        *c = 2;
    return 0;
}

int ICCProfileFarbtransformationsInterface1::Freigeben()
{
    cmm.reset();
    return 0;
}

int ICCProfileFarbtransformationsInterface1::ProfilAusSpeicher(const uint8_t* profil, uint32_t laenge, int intent,
                                                               int interpolation, int lutTyp, bool mpeTags)
{
    return MitCode<icCmmStatAllocErr>([&] {
        if (!cmm)
            cmm = std::make_unique<CIccCmm>();
        return int(cmm->AddXform(profil, laenge, intent, interpolation, lutTyp, mpeTags));
    });
}

int ICCProfileFarbtransformationsInterface1::ProfilAusDatei(const char* pfad, int intent, int interpolation,
                                                            int lutTyp, bool mpeTags)
{
    return MitCode<icCmmStatAllocErr>([&] {
        if (!cmm)
            cmm = std::make_unique<CIccCmm>();
        return int(cmm->AddXform(pfad, intent, interpolation, lutTyp, mpeTags));
    });
}

int ICCProfileFarbtransformationsInterface1::Beginnen()
{
    // A chain that cannot begin is answered: the transformations after it
    // would do nothing.
    if (!cmm)
        return icCmmStatBadXform;
    const icStatusCMM begonnen = cmm->Begin();
    const icStatusCMM io = cmm->RemoveAllIO();
    return begonnen != icCmmStatOk ? int(begonnen) : int(io);
}

int ICCProfileFarbtransformationsInterface1::TransformiereBild(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                                               int maximum)
{
    // The planes are one image: a missing or mis-sized plane could be neither
    // read nor written whole.
    if (r == nullptr || g == nullptr || b == nullptr || g->rows != r->rows || g->columns != r->columns ||
        b->rows != r->rows || b->columns != r->columns)
        return -1;
    const bool leer = r->rows <= 0 || r->columns <= 0;
    if (!leer && (r->data == nullptr || g->data == nullptr || b->data == nullptr))
        return -1;
    if (!cmm || !cmm->Begonnen())
        return icCmmStatNotBegun;
    if (maximum < 1 || leer)
        return 0;
    const int columns = r->columns;
    const float fmax = float(maximum);
    auto zurueck = [&](float v) {
        const float p = fmax * v;
        // The product is clamped before the conversion; a result that is
        // no number counts as 0.
        if (!(p > 0.0f))
            return uint16_t(0);
        return p >= fmax ? uint16_t(maximum) : uint16_t(int(p));
    };
    const CIccCmm& transform = *cmm;
    const BandRunner laeufer{r->rows, 64, 0};
    return MitCode([&] {
        // Every band's row buffer is there before the first row changes: a
        // failed allocation leaves the planes as they came.
        std::vector<std::vector<float>> zeilen(std::size_t(laeufer.Bands()));
        for (std::vector<float>& z : zeilen)
            z.resize(std::size_t(columns) * 3);
        return laeufer.Run([&](int first, int end) {
            std::vector<float>& zeile = zeilen[std::size_t(first / laeufer.band)];
            for (int y = first; y < end; ++y) {
                const std::size_t start = std::size_t(y) * std::size_t(columns);
                uint16_t* p0 = r->data + start;
                uint16_t* p1 = g->data + start;
                uint16_t* p2 = b->data + start;
                for (int c = 0; c < columns; ++c) {
                    zeile[3 * std::size_t(c)] = float(double(p0[c]) / maximum);
                    zeile[3 * std::size_t(c) + 1] = float(double(p1[c]) / maximum);
                    zeile[3 * std::size_t(c) + 2] = float(double(p2[c]) / maximum);
                }
                // A row at a time: every pixel goes through the transform on
                // its own, the engine just takes them in one call.
                transform.Apply(zeile.data(), columns);
                for (int c = 0; c < columns; ++c) {
                    p0[c] = zurueck(zeile[3 * std::size_t(c)]);
                    p1[c] = zurueck(zeile[3 * std::size_t(c) + 1]);
                    p2[c] = zurueck(zeile[3 * std::size_t(c) + 2]);
                }
            }
            return 0;
        });
    });
}

int ICCProfileFarbtransformationsInterface1::TransformiereFarbe(double c1, double c2, double c3, double* o1,
                                                                double* o2, double* o3)
{
    if (!cmm || !cmm->Begonnen())
        return icCmmStatNotBegun;
    float p[3] = {float(c1), float(c2), float(c3)};
    cmm->Apply(p);
    if (o1 != nullptr)
        *o1 = p[0];
    if (o2 != nullptr)
        *o2 = p[1];
    if (o3 != nullptr)
        *o3 = p[2];
    return 0;
}
