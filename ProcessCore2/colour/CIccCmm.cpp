#include "CIccCmm.h"

#if defined(PC2_HAVE_LCMS2)

#include <lcms2.h>

#include <cstdio>
#include <vector>

namespace {

bool IstPCS(cmsColorSpaceSignature s)
{
    return s == cmsSigXYZData || s == cmsSigLabData;
}

// The engine converts between the two connection spaces by itself.
bool Passt(cmsColorSpaceSignature bisher, cmsColorSpaceSignature ein)
{
    return bisher == ein || (IstPCS(bisher) && IstPCS(ein));
}

// ICC float encodings (every channel 0 .. 1) against the engine's own
// (L* 0 .. 100 and a*, b* around 0; XYZ with 1.0 for the white).
constexpr float kXyzSkala = 65535.0f / 32768.0f;

void NachEngine(cmsColorSpaceSignature s, float* p)
{
    if (s == cmsSigLabData)
        p[0] *= 100.0f, p[1] = p[1] * 255.0f - 128.0f, p[2] = p[2] * 255.0f - 128.0f;
    else if (s == cmsSigXYZData)
        p[0] *= kXyzSkala, p[1] *= kXyzSkala, p[2] *= kXyzSkala;
}

void VonEngine(cmsColorSpaceSignature s, float* p)
{
    if (s == cmsSigLabData)
        p[0] /= 100.0f, p[1] = (p[1] + 128.0f) / 255.0f, p[2] = (p[2] + 128.0f) / 255.0f;
    else if (s == cmsSigXYZData)
        p[0] /= kXyzSkala, p[1] /= kXyzSkala, p[2] /= kXyzSkala;
}

bool DreiKanaele(cmsColorSpaceSignature s)
{
    return cmsChannelsOf(s) == 3 && _cmsLCMScolorSpace(s) != 0;
}

cmsUInt32Number Format(cmsColorSpaceSignature s)
{
    return FLOAT_SH(1) | COLORSPACE_SH(cmsUInt32Number(_cmsLCMScolorSpace(s))) | CHANNELS_SH(3) | BYTES_SH(4);
}

} // namespace

struct CIccCmm::Engine {
    cmsContext kontext = cmsCreateContext(nullptr, nullptr);
    std::vector<cmsHPROFILE> profile;
    std::vector<cmsUInt32Number> intents;
    std::vector<cmsBool> schwarzpunkt;
    std::vector<cmsFloat64Number> adaption;
    cmsColorSpaceSignature eingang{};
    cmsColorSpaceSignature ausgang{};
    cmsHTRANSFORM transform = nullptr;

    Engine()
    {
        // Refusals are reported through the status; the engine stays silent.
        if (kontext != nullptr)
            cmsSetLogErrorHandlerTHR(kontext, nullptr);
    }
    ~Engine()
    {
        if (transform != nullptr)
            cmsDeleteTransform(transform);
        for (cmsHPROFILE p : profile)
            cmsCloseProfile(p);
        if (kontext != nullptr)
            cmsDeleteContext(kontext);
    }

    icStatusCMM Hinzu(cmsHPROFILE p, int intent)
    {
        if (p == nullptr)
            return icCmmStatInvalidProfile;
        const cmsProfileClassSignature klasse = cmsGetDeviceClass(p);
        const cmsColorSpaceSignature raum = cmsGetColorSpace(p), pcs = cmsGetPCS(p);
        const cmsColorSpaceSignature bisher = profile.empty() ? raum : ausgang;
        // The same choice of side the engine makes when it builds the
        // chain: a profile is entered from its device side unless the chain
        // stands in a connection space; links and abstract profiles have
        // one direction only.
        const bool verbindung = klasse == cmsSigLinkClass || klasse == cmsSigAbstractClass;
        const bool vorwaerts = verbindung || !IstPCS(bisher);
        const cmsColorSpaceSignature ein = vorwaerts ? raum : pcs, aus = vorwaerts ? pcs : raum;
        if (!Passt(bisher, ein)) {
            cmsCloseProfile(p);
            return icCmmStatBadSpaceLink;
        }
        if (profile.empty())
            eingang = ein;
        ausgang = aus;
        profile.push_back(p);
        intents.push_back(intent >= 0 && intent <= 3 ? cmsUInt32Number(intent) : INTENT_PERCEPTUAL);
        schwarzpunkt.push_back(FALSE);
        adaption.push_back(1.0);
        if (transform != nullptr) {
            cmsDeleteTransform(transform);
            transform = nullptr;
        }
        return icCmmStatOk;
    }
};

CIccCmm::CIccCmm() = default;
CIccCmm::~CIccCmm() = default;

icStatusCMM CIccCmm::AddXform(const uint8_t* profil, uint32_t laenge, int intent, int, int, bool)
{
    if (!engine)
        engine = std::make_unique<Engine>();
    if (engine->kontext == nullptr)
        return icCmmStatAllocErr;
    if (profil == nullptr || laenge < 128)
        return icCmmStatInvalidProfile;
    return engine->Hinzu(cmsOpenProfileFromMemTHR(engine->kontext, profil, laenge), intent);
}

icStatusCMM CIccCmm::AddXform(const char* pfad, int intent, int, int, bool)
{
    if (!engine)
        engine = std::make_unique<Engine>();
    if (engine->kontext == nullptr)
        return icCmmStatAllocErr;
    if (pfad == nullptr)
        return icCmmStatCantOpenProfile;
    // Read here, so that a missing file and a file that is no profile
    // answer differently.
    std::FILE* datei = std::fopen(pfad, "rb");
    if (datei == nullptr)
        return icCmmStatCantOpenProfile;
    std::vector<uint8_t> daten;
    uint8_t puffer[65536];
    std::size_t n;
    while ((n = std::fread(puffer, 1, sizeof puffer, datei)) > 0)
        daten.insert(daten.end(), puffer, puffer + n);
    const bool fehler = std::ferror(datei) != 0;
    std::fclose(datei);
    if (fehler)
        return icCmmStatCantOpenProfile;
    if (daten.size() < 128 || daten.size() > 0xffffffffu)
        return icCmmStatInvalidProfile;
    return engine->Hinzu(cmsOpenProfileFromMemTHR(engine->kontext, daten.data(), cmsUInt32Number(daten.size())),
                         intent);
}

icStatusCMM CIccCmm::Begin()
{
    if (!engine || engine->profile.empty())
        return icCmmStatBadXform;
    Engine& e = *engine;
    if (e.transform != nullptr)
        return icCmmStatOk;
    if (!DreiKanaele(e.eingang) || !DreiKanaele(e.ausgang))
        return icCmmStatBadXform;
    e.transform = cmsCreateExtendedTransform(e.kontext, cmsUInt32Number(e.profile.size()), e.profile.data(),
                                             e.schwarzpunkt.data(), e.intents.data(), e.adaption.data(), nullptr, 0,
                                             Format(e.eingang), Format(e.ausgang),
                                             cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    return e.transform != nullptr ? icCmmStatOk : icCmmStatBadXform;
}

icStatusCMM CIccCmm::RemoveAllIO()
{
    return icCmmStatOk;
}

icStatusCMM CIccCmm::Apply(float* pixels, int count) const
{
    if (!Begonnen())
        return icCmmStatNotBegun;
    if (pixels == nullptr || count <= 0)
        return icCmmStatOk;
    const Engine& e = *engine;
    for (int i = 0; i < count; ++i)
        NachEngine(e.eingang, pixels + 3 * std::size_t(i));
    // Input and output have the same pixel size, so the engine may work in place.
    cmsDoTransform(e.transform, pixels, pixels, cmsUInt32Number(count));
    for (int i = 0; i < count; ++i)
        VonEngine(e.ausgang, pixels + 3 * std::size_t(i));
    return icCmmStatOk;
}

bool CIccCmm::Begonnen() const
{
    return engine && engine->transform != nullptr;
}

#else

// Builds without a colour-management engine (the Windows library) refuse
// every profile with a code of its own.
struct CIccCmm::Engine {};

CIccCmm::CIccCmm() = default;
CIccCmm::~CIccCmm() = default;

icStatusCMM CIccCmm::AddXform(const uint8_t*, uint32_t, int, int, int, bool)
{
    return icCmmStatNoEngine;
}

icStatusCMM CIccCmm::AddXform(const char*, int, int, int, bool)
{
    return icCmmStatNoEngine;
}

icStatusCMM CIccCmm::Begin()
{
    return icCmmStatNoEngine;
}

icStatusCMM CIccCmm::RemoveAllIO()
{
    return icCmmStatOk;
}

icStatusCMM CIccCmm::Apply(float*, int) const
{
    return icCmmStatNotBegun;
}

bool CIccCmm::Begonnen() const
{
    return false;
}

#endif
