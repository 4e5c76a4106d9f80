#include "CIccCmm.h"

#if defined(PC2_HAVE_LCMS2)

#include <lcms2.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Signatures are held as the numbers the header stores: the engine's enum
// types hold only their named values, and a header may carry any four bytes.
using Signatur = uint32_t;

constexpr Signatur Sig(cmsUInt32Number s)
{
    return Signatur(s);
}

// The ICC's profile classes and data colour spaces.
constexpr Signatur kKlassen[] = {Sig(cmsSigInputClass), Sig(cmsSigDisplayClass),    Sig(cmsSigOutputClass),
                                 Sig(cmsSigLinkClass),  Sig(cmsSigAbstractClass),   Sig(cmsSigColorSpaceClass),
                                 Sig(cmsSigNamedColorClass)};
constexpr Signatur kRaeume[] = {
    Sig(cmsSigXYZData),     Sig(cmsSigLabData),     Sig(cmsSigLuvData),     Sig(cmsSigYCbCrData),
    Sig(cmsSigYxyData),     Sig(cmsSigRgbData),     Sig(cmsSigGrayData),    Sig(cmsSigHsvData),
    Sig(cmsSigHlsData),     Sig(cmsSigCmykData),    Sig(cmsSigCmyData),     Sig(cmsSig2colorData),
    Sig(cmsSig3colorData),  Sig(cmsSig4colorData),  Sig(cmsSig5colorData),  Sig(cmsSig6colorData),
    Sig(cmsSig7colorData),  Sig(cmsSig8colorData),  Sig(cmsSig9colorData),  Sig(cmsSig10colorData),
    Sig(cmsSig11colorData), Sig(cmsSig12colorData), Sig(cmsSig13colorData), Sig(cmsSig14colorData),
    Sig(cmsSig15colorData)};

template <std::size_t N>
[[nodiscard]] bool Bekannt(const Signatur (&liste)[N], Signatur s)
{
    return std::find(std::begin(liste), std::end(liste), s) != std::end(liste);
}

[[nodiscard]] bool IstPCS(Signatur s)
{
    return s == Sig(cmsSigXYZData) || s == Sig(cmsSigLabData);
}

// The engine converts between the two connection spaces by itself.
[[nodiscard]] bool Passt(Signatur bisher, Signatur ein)
{
    return bisher == ein || (IstPCS(bisher) && IstPCS(ein));
}

constexpr std::size_t kKopfLaenge = 128;

Signatur Gross32(const uint8_t* p)
{
    return Signatur(p[0]) << 24 | Signatur(p[1]) << 16 | Signatur(p[2]) << 8 | Signatur(p[3]);
}

// The header fields the chain is built from.
struct Kopf {
    uint32_t groesse = 0;
    Signatur klasse = 0;
    Signatur raum = 0;
    Signatur pcs = 0;
};

// false for bytes that are no ICC header or name a class or colour space
// the ICC does not list; a device link's connection side is a data colour
// space, every other profile's a connection space.
[[nodiscard]] bool KopfLesen(const uint8_t* p, Kopf& k)
{
    k.groesse = Gross32(p);
    k.klasse = Gross32(p + 12);
    k.raum = Gross32(p + 16);
    k.pcs = Gross32(p + 20);
    const bool link = k.klasse == Sig(cmsSigLinkClass);
    return Gross32(p + 36) == Sig(cmsMagicNumber) && Bekannt(kKlassen, k.klasse) && Bekannt(kRaeume, k.raum) &&
           (link ? Bekannt(kRaeume, k.pcs) : IstPCS(k.pcs));
}

// The largest profile file read: profiles with large multi-dimensional
// tables run to a few megabytes, and a declared size is read whole.
constexpr uint32_t kGroessteDatei = 64u << 20;

// ICC float encodings (every channel 0 .. 1) against the engine's own
// (L* 0 .. 100 and a*, b* around 0; XYZ with 1.0 for the white).
constexpr float kXyzSkala = 65535.0f / 32768.0f;

void NachEngine(Signatur s, float* p)
{
    if (s == Sig(cmsSigLabData))
        p[0] *= 100.0f, p[1] = p[1] * 255.0f - 128.0f, p[2] = p[2] * 255.0f - 128.0f;
    else if (s == Sig(cmsSigXYZData))
        p[0] *= kXyzSkala, p[1] *= kXyzSkala, p[2] *= kXyzSkala;
}

void VonEngine(Signatur s, float* p)
{
    if (s == Sig(cmsSigLabData))
        p[0] /= 100.0f, p[1] = (p[1] + 128.0f) / 255.0f, p[2] = (p[2] + 128.0f) / 255.0f;
    else if (s == Sig(cmsSigXYZData))
        p[0] /= kXyzSkala, p[1] /= kXyzSkala, p[2] /= kXyzSkala;
}

// Only signatures KopfLesen let through reach the engine's enum: each is one
// of its named values.
[[nodiscard]] bool DreiKanaele(Signatur s)
{
    const auto raum = cmsColorSpaceSignature(s);
    return cmsChannelsOf(raum) == 3 && _cmsLCMScolorSpace(raum) != 0;
}

cmsUInt32Number Format(Signatur s)
{
    return FLOAT_SH(1) | COLORSPACE_SH(cmsUInt32Number(_cmsLCMScolorSpace(cmsColorSpaceSignature(s)))) |
           CHANNELS_SH(3) | BYTES_SH(4);
}

} // namespace

struct CIccCmm::Engine {
    cmsContext kontext = cmsCreateContext(nullptr, nullptr);
    std::vector<cmsHPROFILE> profile;
    std::vector<cmsUInt32Number> intents;
    std::vector<cmsBool> schwarzpunkt;
    std::vector<cmsFloat64Number> adaption;
    Signatur eingang = 0;
    Signatur ausgang = 0;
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

    // The chain's transform between colours of the two spaces, or null.
    cmsHTRANSFORM Bauen(Signatur von, Signatur nach)
    {
        return cmsCreateExtendedTransform(kontext, cmsUInt32Number(profile.size()), profile.data(),
                                          schwarzpunkt.data(), intents.data(), adaption.data(), nullptr, 0,
                                          Format(von), Format(nach), cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    }

    // The profile opened from bytes whose header reads as k.
    icStatusCMM Hinzu(const uint8_t* daten, uint32_t laenge, const Kopf& k, int intent)
    {
        // Room for the profile first: a chain whose lists ran out of memory
        // half way would hand the engine lists of different lengths.
        profile.reserve(profile.size() + 1);
        intents.reserve(intents.size() + 1);
        schwarzpunkt.reserve(schwarzpunkt.size() + 1);
        adaption.reserve(adaption.size() + 1);
        cmsHPROFILE p = cmsOpenProfileFromMemTHR(kontext, daten, laenge);
        if (p == nullptr)
            return icCmmStatInvalidProfile;
        const Signatur klasse = k.klasse, raum = k.raum, pcs = k.pcs;
        const Signatur bisher = profile.empty() ? raum : ausgang;
        // The same choice of side the engine makes when it builds the
        // chain: a profile is entered from its device side unless the chain
        // stands in a connection space; links and abstract profiles have
        // one direction only.
        const bool verbindung = klasse == Sig(cmsSigLinkClass) || klasse == Sig(cmsSigAbstractClass);
        const bool vorwaerts = verbindung || !IstPCS(bisher);
        const Signatur ein = vorwaerts ? raum : pcs, aus = vorwaerts ? pcs : raum;
        if (!Passt(bisher, ein)) {
            cmsCloseProfile(p);
            return icCmmStatBadSpaceLink;
        }
        const Signatur anfang = profile.empty() ? ein : eingang;
        profile.push_back(p);
        intents.push_back(intent >= 0 && intent <= 3 ? cmsUInt32Number(intent) : INTENT_PERCEPTUAL);
        schwarzpunkt.push_back(FALSE);
        adaption.push_back(1.0);
        // The engine reads a profile's tags only when it builds a transform,
        // so a profile damaged inside its tag data opens and would fail only
        // at Begin. The chain with it is built once on trial (where both its
        // ends are colours of three channels, as Begin needs), and a profile
        // the engine cannot use is refused here with the chain as it was.
        if (DreiKanaele(anfang) && DreiKanaele(aus)) {
            cmsHTRANSFORM probe = Bauen(anfang, aus);
            if (probe == nullptr) {
                profile.pop_back();
                intents.pop_back();
                schwarzpunkt.pop_back();
                adaption.pop_back();
                cmsCloseProfile(p);
                return icCmmStatInvalidProfile;
            }
            cmsDeleteTransform(probe);
        }
        eingang = anfang;
        ausgang = aus;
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
    Kopf k;
    if (profil == nullptr || laenge < kKopfLaenge || !KopfLesen(profil, k))
        return icCmmStatInvalidProfile;
    return engine->Hinzu(profil, laenge, k, intent);
}

icStatusCMM CIccCmm::AddXform(const char* pfad, int intent, int, int, bool)
{
    if (!engine)
        engine = std::make_unique<Engine>();
    if (engine->kontext == nullptr)
        return icCmmStatAllocErr;
    if (pfad == nullptr)
        return icCmmStatCantOpenProfile;
    // Only a regular file has a size to hold the header's against; a device
    // or a pipe could be read without end.
    std::error_code fehler;
    const std::filesystem::path datei(pfad);
    if (!std::filesystem::is_regular_file(datei, fehler))
        return icCmmStatCantOpenProfile;
    const std::uintmax_t dateiGroesse = std::filesystem::file_size(datei, fehler);
    if (fehler)
        return icCmmStatCantOpenProfile;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(pfad, "rb"), &std::fclose);
    if (!f)
        return icCmmStatCantOpenProfile;
    // The header first: what it declares is read, and no more, once it
    // fits the file and the limit.
    std::vector<uint8_t> daten(kKopfLaenge);
    if (std::fread(daten.data(), 1, kKopfLaenge, f.get()) != kKopfLaenge) {
        const bool lesefehler = std::ferror(f.get()) != 0;
        return lesefehler ? icCmmStatCantOpenProfile : icCmmStatInvalidProfile;
    }
    Kopf k;
    if (!KopfLesen(daten.data(), k) || k.groesse < kKopfLaenge || k.groesse > dateiGroesse ||
        k.groesse > kGroessteDatei)
        return icCmmStatInvalidProfile;
    daten.resize(k.groesse);
    const std::size_t rest = k.groesse - kKopfLaenge;
    if (std::fread(daten.data() + kKopfLaenge, 1, rest, f.get()) != rest)
        return std::ferror(f.get()) != 0 ? icCmmStatCantOpenProfile : icCmmStatInvalidProfile;
    return engine->Hinzu(daten.data(), k.groesse, k, intent);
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
    e.transform = e.Bauen(e.eingang, e.ausgang);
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
