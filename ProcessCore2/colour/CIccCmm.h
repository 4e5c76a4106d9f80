#pragma once

#include <cstdint>
#include <memory>

// Results of the colour-management module.
enum icStatusCMM : int {
    icCmmStatOk = 0,
    icCmmStatCantOpenProfile = 1,  // the file cannot be opened or read
    icCmmStatInvalidProfile = 2,   // the bytes are no usable ICC profile
    icCmmStatBadSpaceLink = 3,     // the profile cannot follow the chain so far
    icCmmStatBadXform = 4,         // no transform could be built from the chain
    icCmmStatNotBegun = 5,         // Apply before a successful Begin
    icCmmStatAllocErr = 6,
    icCmmStatNoEngine = 7,         // this build has no colour-management engine
};

// A chain of ICC profiles turned into one transform of three-channel
// colours in single precision, every channel encoded 0 .. 1 (L*a*b* and
// XYZ in the ICC's normalised float encodings). Profiles are added in
// order; the first is used from its device side, each later one from the
// side that meets the chain's current colour space. The colour engine
// behind it is an implementation detail of this class alone.
class CIccCmm {
public:
    CIccCmm();
    ~CIccCmm();

    CIccCmm(const CIccCmm&) = delete;
    CIccCmm& operator=(const CIccCmm&) = delete;

    // intent 0 perceptual, 1 relative colorimetric, 2 saturation, 3
    // absolute colorimetric (others: perceptual). The engine picks its own
    // interpolation and table form, so interpolation and lutType are
    // accepted and not used; multi-processing elements are used when a
    // profile carries them.
    // A header naming a class or colour space the ICC does not list is
    // refused (2), and so is a profile whose tags the engine cannot build
    // the chain with (cut short, a tag past the end, a table it cannot
    // hold), where the chain's ends are three-channel colours.
    icStatusCMM AddXform(const uint8_t* profile, uint32_t length, int intent, int interpolation, int lutType,
                         bool useMpeTags);
    // Only a regular file is read (else 1), and only as far as its header
    // declares: a size the file holds, at most 64 MiB (else 2).
    icStatusCMM AddXform(const char* path, int intent, int interpolation, int lutType, bool useMpeTags);
    icStatusCMM Begin();
    // Drops the buffers the transform set up around Begin; the transform
    // itself stays ready.
    icStatusCMM RemoveAllIO();
    // count pixels of three floats each, in place.
    icStatusCMM Apply(float* pixels, int count = 1) const;

    bool Begonnen() const;

private:
    struct Engine;
    std::unique_ptr<Engine> engine;
};
