#pragma once

#include "CI2Matrix.h"
#include "CIccCmm.h"

#include <cstdint>
#include <memory>

// Colour transforms described by a chain of ICC profiles, applied to single
// colours and to three 16-bit planes. Profiles are added one after the
// other, the chain is begun, and then colours go through it as often as
// needed; Freigeben starts over. One instance belongs to one caller.
class ICCProfileFarbtransformationsInterface {
public:
    virtual ~ICCProfileFarbtransformationsInterface() = default;

    [[nodiscard]] virtual int Version(int* a, int* b, int* c) = 0;
    [[nodiscard]] virtual int Reserviert() = 0;
    [[nodiscard]] virtual int Freigeben() = 0;
    [[nodiscard]] virtual int ProfilAusSpeicher(const uint8_t* profil, uint32_t laenge, int intent, int interpolation, int lutTyp,
                                  bool mpeTags) = 0;
    [[nodiscard]] virtual int ProfilAusDatei(const char* pfad, int intent, int interpolation, int lutTyp, bool mpeTags) = 0;
    [[nodiscard]] virtual int Beginnen() = 0;
    [[nodiscard]] virtual int TransformiereBild(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum) = 0;
    [[nodiscard]] virtual int TransformiereFarbe(double c1, double c2, double c3, double* o1, double* o2, double* o3) = 0;
};

class ICCProfileFarbtransformationsInterface1 : public ICCProfileFarbtransformationsInterface {
public:
    ICCProfileFarbtransformationsInterface1() = default;
    ~ICCProfileFarbtransformationsInterface1() override = default;

    ICCProfileFarbtransformationsInterface1(const ICCProfileFarbtransformationsInterface1&) = delete;
    ICCProfileFarbtransformationsInterface1& operator=(const ICCProfileFarbtransformationsInterface1&) = delete;

    int Version(int* a, int* b, int* c) override;
    [[nodiscard]] int Reserviert() override { return 0; }
    [[nodiscard]] int Freigeben() override;
    // The icStatusCMM of adding the profile (0 success; icCmmStatAllocErr,
    // the chain as it was, when memory runs out).
    int ProfilAusSpeicher(const uint8_t* profil, uint32_t laenge, int intent, int interpolation, int lutTyp,
                          bool mpeTags) override;
    // The same for a profile file.
    [[nodiscard]] int ProfilAusDatei(const char* pfad, int intent, int interpolation, int lutTyp, bool mpeTags) override;
    // The icStatusCMM of beginning the chain (icCmmStatBadXform without a
    // profile).
    int Beginnen() override;
    // Before a chain was begun the planes and outputs stay as they are and
    // the answer is icCmmStatNotBegun; with a maximum below 1 they stay too.
    // -1, nothing written, for a missing plane or planes of unequal sizes;
    // 2, nothing written, when memory runs out.
    [[nodiscard]] int TransformiereBild(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum) override;
    int TransformiereFarbe(double c1, double c2, double c3, double* o1, double* o2, double* o3) override;

private:
    std::unique_ptr<CIccCmm> cmm;
};
