// One facade kept over several frames with settings changed between them,
// as a live camera program keeps it, against a new facade given the calls
// since the last SetzePrmListe (and, where worker sets change, against one
// set): the facade in use must develop every frame as the new one does.

#include "BildEntwicklungInterface1.h"
#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using BE = BildEntwicklungInterface1;
using Aufruf = std::function<void(BE&)>;

constexpr int kZeilen = 64, kSpalten = 64;
constexpr uint16_t kCanary16 = 0xbeef;
constexpr uint8_t kCanary8 = 0xa5;

std::unique_ptr<BE> Neu(ProzessPrmListe2* liste)
{
    std::unique_ptr<BE> be(ErzeugeBildEntwicklungInterface1(0));
    EXPECT_EQ(0, be->SetzePrmListe(liste, 0, 0));
    return be;
}

std::vector<int> Liste(const std::vector<std::array<int, 4>>& eintraege)
{
    std::vector<int> w{int(eintraege.size())};
    for (const auto& e : eintraege)
        w.insert(w.end(), e.begin(), e.end());
    return w;
}

// Block 5000 choosing variant 0 of the lists at the given positions and no
// variant of the three demosaicing lists otherwise.
std::vector<int> Auswahl(std::initializer_list<int> positionen)
{
    std::vector<int> w(14, 0);
    w[2] = w[6] = w[7] = -1;
    for (int p : positionen)
        w[std::size_t(p)] = 0;
    return w;
}

// A parameter text, filled through a facade of its own as a program stores
// its settings.
struct Text {
    ProzessPrmListe2 liste;

    void Block(int id, int variante, const std::vector<int>& werte)
    {
        std::unique_ptr<BE> be = Neu(&liste);
        be->SetzePrmWerte(id, werte.data(), nullptr);
        EXPECT_EQ(0, be->SchreibePrmBlockInPrmListe(id, variante));
    }
    // Block 4000 at its defaults but for the maximum and the stage image's
    // preparation (0 the blend of stages 2 and 3, 1 stage 1 with the black
    // level taken from it).
    void Maximum(int maximum, int stufe1 = 0)
    {
        std::unique_ptr<BE> be = Neu(&liste);
        int iw[30] = {};
        double dw[16] = {};
        EXPECT_EQ(0, be->HolePrmWerte(4000, iw, dw));
        iw[2] = maximum;
        iw[19] = stufe1;
        be->SetzePrmWerte(4000, iw, dw);
        EXPECT_EQ(0, be->SchreibePrmBlockInPrmListe(4000, 0));
    }
    void Fkt(int fkt, int variante, const std::function<void(std::vector<int>&, std::vector<double>&)>& aendern)
    {
        std::unique_ptr<BE> be = Neu(&liste);
        std::vector<int> i;
        std::vector<double> d;
        FktWerte(*be, fkt, variante, aendern, i, d);
        EXPECT_EQ(0, be->SetzeFktPrmWerte(fkt, variante, i.data(), d.data()));
    }
    // A function's values as the facade holds them, changed.
    static void FktWerte(BE& be, int fkt, int variante,
                         const std::function<void(std::vector<int>&, std::vector<double>&)>& aendern,
                         std::vector<int>& i, std::vector<double>& d)
    {
        int nI = 0, nD = 0;
        EXPECT_EQ(0, be.FktPrmGroesse(fkt, &nI, &nD));
        i.assign(std::size_t(nI) + 1, 0);
        d.assign(std::size_t(nD) + 1, 0.0);
        EXPECT_EQ(0, be.HoleFktPrmWerte(fkt, variante, i.data(), d.data()));
        aendern(i, d);
    }
};

// The call that sets a function's default values, changed, as a variant:
// taken once, since the call stores them in the text it runs against.
Aufruf FktSetzen(int fkt, int variante, const std::function<void(std::vector<int>&, std::vector<double>&)>& aendern)
{
    ProzessPrmListe2 leer;
    std::unique_ptr<BE> be = Neu(&leer);
    auto i = std::make_shared<std::vector<int>>();
    auto d = std::make_shared<std::vector<double>>();
    Text::FktWerte(*be, fkt, variante, aendern, *i, *d);
    return [fkt, variante, i, d](BE& b) { EXPECT_EQ(0, b.SetzeFktPrmWerte(fkt, variante, i->data(), d->data())); };
}

void Setze(BE& be, int id, const std::vector<int>& werte)
{
    be.SetzePrmWerte(id, werte.data(), nullptr);
}

void Sets(BE& be, int n)
{
    Setze(be, 7000, {0, n, 0});
}

struct Ergebnis {
    int code = -1;
    std::vector<uint8_t> bytes;
    double mittel = 0.0;
};

// The colour scene's mosaic into RGB planes filled with a canary first.
Ergebnis NachRgb(BE& be)
{
    static const std::vector<uint16_t> szene = fixtures::BayerMosaic(fixtures::MakeColourScene(kZeilen, kSpalten), 0);
    std::vector<uint16_t> mosaik = szene;
    CI2Matrix m{kZeilen, kSpalten, mosaik.data()};
    Setze(be, 6000, {0, 0, 16383, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::size_t n = std::size_t(kZeilen) * kSpalten;
    std::vector<uint16_t> p[3];
    for (auto& v : p)
        v.assign(n, kCanary16);
    C3I2Matrizen rgb;
    rgb.Init(kZeilen, kSpalten, p[0].data(), p[1].data(), p[2].data());
    Ergebnis e;
    e.code = be.ProcessingBM_I2_RGB_I2(&m, &rgb);
    for (const auto& v : p) {
        const auto* b = reinterpret_cast<const uint8_t*>(v.data());
        e.bytes.insert(e.bytes.end(), b, b + v.size() * sizeof(uint16_t));
    }
    return e;
}

// The scene's mosaic through the short path into 8-bit RGB filled with a
// canary first.
Ergebnis Schnell(BE& be)
{
    static const std::vector<uint16_t> szene = fixtures::BayerMosaic(fixtures::MakeColourScene(kZeilen, kSpalten), 0);
    std::vector<uint16_t> mosaik = szene;
    CI2Matrix m{kZeilen, kSpalten, mosaik.data()};
    Setze(be, 6000, {0, 0, 16383, 0, 0, 0, 0, 0, 0, 0, 0});
    Ergebnis e;
    e.bytes.assign(std::size_t(kZeilen) * kSpalten * 3, kCanary8);
    C3I1Matrix rgb;
    rgb.rows = kZeilen;
    rgb.columns = kSpalten;
    rgb.data = e.bytes.data();
    e.code = be.ProcessingFast(&m, &rgb);
    return e;
}

// A flat 2000 frame of 12-bit samples developed in place by list 1000.
Ergebnis Flach(BE& be)
{
    Setze(be, 6000, {0, 0, 4095, 0, 0, 0, 0, 0, 0, 0, 0});
    std::vector<uint16_t> bild(std::size_t(kZeilen) * kSpalten, 2000);
    CI2Matrix m{kZeilen, kSpalten, bild.data()};
    Ergebnis e;
    e.code = be.ProcessingBM_I2(&m);
    const auto* b = reinterpret_cast<const uint8_t*>(bild.data());
    e.bytes.assign(b, b + bild.size() * sizeof(uint16_t));
    e.mittel = std::accumulate(bild.begin(), bild.end(), 0.0) / double(bild.size());
    return e;
}

using Entwicklung = Ergebnis (*)(BE&);

// The sequence: before (calls), a frame, between (calls), a frame, on one
// facade; the same calls without the first frame on a new one.
struct Folge {
    std::vector<Aufruf> vorher, zwischen;
};

void Aufrufen(BE& be, const std::vector<Aufruf>& aufrufe)
{
    for (const Aufruf& a : aufrufe)
        a(be);
}

// Each sequence runs on a copy of the text: a call that stores a variant
// must not reach the next sequence.
std::unique_ptr<ProzessPrmListe2> Kopie(ProzessPrmListe2& text)
{
    std::vector<int> worte(std::size_t(text.BinarySize()) + 1);
    EXPECT_GT(text.WriteBinary(int(worte.size()), worte.data()), 0);
    auto kopie = std::make_unique<ProzessPrmListe2>();
    EXPECT_GT(kopie->ReadBinary(int(worte.size()), worte.data()), 0);
    return kopie;
}

Ergebnis ImGebrauch(ProzessPrmListe2& text, const Folge& f, Entwicklung entwickeln, Ergebnis* erstes = nullptr)
{
    const std::unique_ptr<ProzessPrmListe2> liste = Kopie(text);
    std::unique_ptr<BE> be = Neu(liste.get());
    Aufrufen(*be, f.vorher);
    Ergebnis a = entwickeln(*be);
    if (erstes)
        *erstes = a;
    Aufrufen(*be, f.zwischen);
    return entwickeln(*be);
}

Ergebnis Frisch(ProzessPrmListe2& text, const Folge& f, Entwicklung entwickeln)
{
    const std::unique_ptr<ProzessPrmListe2> liste = Kopie(text);
    std::unique_ptr<BE> be = Neu(liste.get());
    Aufrufen(*be, f.vorher);
    Aufrufen(*be, f.zwischen);
    return entwickeln(*be);
}

std::size_t Abweichend(const Ergebnis& a, const Ergebnis& b)
{
    if (a.bytes.size() != b.bytes.size())
        return std::max(a.bytes.size(), b.bytes.size());
    std::size_t n = 0;
    for (std::size_t k = 0; k < a.bytes.size(); ++k)
        n += a.bytes[k] != b.bytes[k];
    return n;
}

void Skalieren(std::vector<double>& d, double faktor)
{
    for (double& x : d)
        x *= faktor;
}

} // namespace

// A function's values set for a variant the run does not load stay in the
// worker sets; sets added afterwards must hold them too, so that every set
// count gives the one-set bytes.
TEST(FassadeImGebrauch, SetsAddedBetweenFramesHoldTheFunctionValues)
{
    // 10 and 38 share 18's block and route; 11 has a block of its own.
    for (const int fkt : {18, 11, 40}) {
        SCOPED_TRACE(fkt);
        Text text;
        text.Block(5000, 0, Auswahl({6}));
        text.Block(12000, 0, Liste({{36, 0, 0, 0}}));
        text.Block(2000, 0, Liste({{fkt, 0, 0, 0}}));
        // Variant 1, which the list's entry (variant 0) does not load.
        const Aufruf matrix =
            FktSetzen(fkt, 1, [](std::vector<int>&, std::vector<double>& d) { Skalieren(d, 1.25); });
        const Folge einSet{{matrix, [](BE& be) { Sets(be, 1); }}, {}};
        const Ergebnis erwartet = Frisch(text.liste, einSet, NachRgb);
        ASSERT_EQ(erwartet.code, 0);
        ASSERT_NE(Abweichend(erwartet, Frisch(text.liste, {}, NachRgb)), 0u) << "the change shows nowhere";

        const Folge mehr{{matrix, [](BE& be) { Sets(be, 1); }}, {[](BE& be) { Sets(be, 4); }}};
        Ergebnis erstes;
        const Ergebnis imGebrauch = ImGebrauch(text.liste, mehr, NachRgb, &erstes);
        EXPECT_EQ(Abweichend(erstes, erwartet), 0u);
        EXPECT_EQ(imGebrauch.code, 0);
        EXPECT_EQ(Abweichend(imGebrauch, erwartet), 0u) << "in use";
        EXPECT_EQ(Abweichend(Frisch(text.liste, mehr, NachRgb), erwartet), 0u) << "new";
    }
}

// The monitor matrix of the text reaches every worker set, those built after
// the text was attached included, on a new facade and on one in use.
TEST(FassadeImGebrauch, MonitorMatrixOfTheTextReachesEverySet)
{
    Text text;
    text.Block(5000, 0, Auswahl({6}));
    text.Block(12000, 0, Liste({{36, 0, 0, 0}}));
    text.Block(2000, 0, Liste({{10, 0, 0, 0}}));
    text.Fkt(9, 0, [](std::vector<int>&, std::vector<double>& d) {
        d[0] *= 0.8;
        d[4] *= 1.1;
        d[1] += 0.1;
    });
    const Ergebnis erwartet = Frisch(text.liste, {}, NachRgb);
    ASSERT_EQ(erwartet.code, 0);
    {
        Text ohne;
        ohne.Block(5000, 0, Auswahl({6}));
        ohne.Block(12000, 0, Liste({{36, 0, 0, 0}}));
        ohne.Block(2000, 0, Liste({{10, 0, 0, 0}}));
        ASSERT_NE(Abweichend(erwartet, Frisch(ohne.liste, {}, NachRgb)), 0u) << "the monitor shows nowhere";
    }
    const Folge vier{{}, {[](BE& be) { Sets(be, 4); }}};
    EXPECT_EQ(Abweichend(Frisch(text.liste, vier, NachRgb), erwartet), 0u) << "new";
    EXPECT_EQ(Abweichend(ImGebrauch(text.liste, vier, NachRgb), erwartet), 0u) << "in use";
}

// Dark and white frames handed over before any frame description, or after
// a development rewrote the description, are kept under the description the
// caller gives its frames: every frame develops as on a facade that had the
// description first.
TEST(FassadeImGebrauch, ReferencesTakeTheDescriptionOfTheFramesTheyCorrect)
{
    static std::vector<uint16_t> dunkel(std::size_t(kZeilen) * kSpalten, 100);
    static std::vector<uint16_t> weiss = fixtures::Ramp(kZeilen, kSpalten, 2500, 7, 5, 4095);
    const Aufruf bilder = [](BE& be) {
        CI2Matrix d{kZeilen, kSpalten, dunkel.data()};
        CI2Matrix w{kZeilen, kSpalten, weiss.data()};
        EXPECT_EQ(0, be.SetzeBildStufe1(&d, true, 0));
        EXPECT_EQ(0, be.SetzeBildStufe2(&d, true, 0));
        EXPECT_EQ(0, be.SetzeBildStufe3(&d, true, 0));
        EXPECT_EQ(0, be.SetzeWeissBild(&w, true, 0));
    };
    const Aufruf beschreibung = [](BE& be) { Setze(be, 6000, {0, 0, 4095, 0, 0, 0, 0, 0, 0, 0, 0}); };
    const Aufruf vierSets = [](BE& be) { Sets(be, 4); };
    // Black shading from the blend of stages 2 and 3, or from stage 1 with
    // the black level taken from it, which the development writes into the
    // description.
    const struct {
        int fkt, stufe1;
    } zeilen[] = {{1, 0}, {1, 1}, {2, 0}, {3, 1}};
    for (const auto& z : zeilen) {
        const int fkt = z.fkt;
        SCOPED_TRACE(fkt * 10 + z.stufe1);
        Text text;
        text.Block(1000, 0, Liste({{fkt, 0, -1, 0}}));
        text.Maximum(4095, z.stufe1);
        const Ergebnis erwartet = Frisch(text.liste, {{vierSets, beschreibung, bilder}, {}}, Flach);
        ASSERT_EQ(erwartet.code, 0);
        if (fkt == 1 && z.stufe1 == 0) {
            EXPECT_EQ(erwartet.mittel, 1900.0);
        }

        const struct {
            const char* name;
            Folge folge;
        } faelle[] = {
            {"before any description", {{vierSets, bilder}, {}}},
            {"after a development", {{vierSets, beschreibung, bilder}, {bilder}}},
        };
        for (const auto& c : faelle) {
            SCOPED_TRACE(c.name);
            Ergebnis erstes;
            const Ergebnis imGebrauch = ImGebrauch(text.liste, c.folge, Flach, &erstes);
            EXPECT_EQ(imGebrauch.code, 0);
            EXPECT_EQ(imGebrauch.mittel, erwartet.mittel);
            EXPECT_EQ(Abweichend(imGebrauch, erwartet), 0u) << "in use";
            const Ergebnis frisch = Frisch(text.liste, c.folge, Flach);
            EXPECT_EQ(frisch.code, 0);
            EXPECT_EQ(Abweichend(frisch, erwartet), 0u) << "new";
        }
    }
}

// The white reference follows the shading block it is computed from: set
// directly, or another stored variant chosen.
TEST(FassadeImGebrauch, WhiteReferenceFollowsTheShadingParameters)
{
    static std::vector<uint16_t> weiss = fixtures::Ramp(kZeilen, kSpalten, 2500, 7, 5, 4095);
    const Aufruf bild = [](BE& be) {
        Setze(be, 6000, {0, 0, 4095, 0, 0, 0, 0, 0, 0, 0, 0});
        CI2Matrix w{kZeilen, kSpalten, weiss.data()};
        EXPECT_EQ(0, be.SetzeWeissBild(&w, true, 0));
    };
    const auto halb = [](std::vector<int>&, std::vector<double>& d) { d[0] *= 0.5; };
    for (const int fkt : {2, 3}) {
        SCOPED_TRACE(fkt);
        Text text;
        text.Block(5000, 0, Auswahl({}));
        std::vector<int> zweite = Auswahl({});
        zweite[0] = 1;
        text.Block(5000, 1, zweite);
        text.Block(1000, 0, Liste({{fkt, 0, -1, 0}}));
        text.Block(1000, 1, Liste({{fkt, 1, -1, 0}}));
        text.Fkt(fkt, 1, halb);
        text.Maximum(4095);
        static std::vector<uint16_t> dunkel(std::size_t(kZeilen) * kSpalten, 100);
        const Aufruf schwarz = [](BE& be) {
            CI2Matrix d{kZeilen, kSpalten, dunkel.data()};
            EXPECT_EQ(0, be.SetzeBildStufe2(&d, true, 0));
            EXPECT_EQ(0, be.SetzeBildStufe3(&d, true, 0));
        };
        const Aufruf direkt = FktSetzen(fkt, 0, halb);
        const Aufruf variante = [](BE& be) { Setze(be, 5001, {1, 0, 0, 0, 0, 0, 0}); };
        const struct {
            const char* name;
            Aufruf aenderung;
        } faelle[] = {{"set directly", direkt}, {"stored variant chosen", variante}};
        for (const auto& c : faelle) {
            SCOPED_TRACE(c.name);
            const Folge folge{{bild, schwarz}, {c.aenderung}};
            Ergebnis erstes;
            const Ergebnis imGebrauch = ImGebrauch(text.liste, folge, Flach, &erstes);
            const Ergebnis frisch = Frisch(text.liste, folge, Flach);
            ASSERT_EQ(frisch.code, 0);
            ASSERT_NE(Abweichend(erstes, frisch), 0u) << "the change shows nowhere";
            EXPECT_EQ(imGebrauch.code, 0);
            EXPECT_EQ(imGebrauch.mittel, frisch.mittel);
            EXPECT_EQ(Abweichend(imGebrauch, frisch), 0u);
        }
    }
}

// The last call wins: a list the caller sets stays until the caller chooses
// a stored variant for it anew, whether or not frames ran in between.
TEST(FassadeImGebrauch, ListSetDirectlyStaysUntilAVariantIsChosenAnew)
{
    Text text;
    text.Block(5000, 0, Auswahl({7}));
    std::vector<int> zweite = Auswahl({7});
    zweite[7] = 1;
    text.Block(5000, 1, zweite);
    text.Block(13000, 0, Liste({{37, 0, 407, 0}}));
    text.Block(13000, 1, Liste({{37, 0, 407, 0}}));
    Text direktText;
    direktText.Block(5000, 0, Auswahl({7}));
    direktText.Block(13000, 0, Liste({{37, 0, 402, 0}}));
    const Ergebnis mit407 = Frisch(text.liste, {}, Schnell);
    const Ergebnis mit402 = Frisch(direktText.liste, {}, Schnell);
    ASSERT_EQ(mit407.code, 0);
    ASSERT_EQ(mit402.code, 0);
    ASSERT_NE(Abweichend(mit402, mit407), 0u);

    const Aufruf direkt = [](BE& be) { Setze(be, 13000, Liste({{37, 0, 402, 0}})); };
    const Aufruf neuGewaehlt = [](BE& be) { Setze(be, 5001, {1, 0, 0, 0, 0, 0, 0}); };
    const Aufruf gelesen = [](BE& be) { EXPECT_EQ(0, be.LesePrmBlockAusPrmListe(13000, 0)); };
    const Aufruf sets = [](BE& be) { Sets(be, 3); };
    const struct {
        const char* name;
        Folge folge;
        const Ergebnis& erwartet;
    } faelle[] = {
        {"set between frames", {{}, {direkt}}, mit402},
        {"set before the frames", {{direkt}, {}}, mit402},
        {"set, then worker sets", {{direkt}, {sets}}, mit402},
        {"set, then block 5001 chooses a stored variant", {{direkt}, {neuGewaehlt}}, mit407},
        {"set, then the stored variant read", {{direkt}, {gelesen}}, mit407},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        const Ergebnis imGebrauch = ImGebrauch(text.liste, c.folge, Schnell);
        const Ergebnis frisch = Frisch(text.liste, c.folge, Schnell);
        EXPECT_EQ(imGebrauch.code, 0);
        EXPECT_EQ(Abweichend(imGebrauch, c.erwartet), 0u) << "in use";
        EXPECT_EQ(Abweichend(frisch, c.erwartet), 0u) << "new";
    }
}
