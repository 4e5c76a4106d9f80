// Development facade: the processing entry points. Each resets the logs,
// brings changed blocks in, checks sizes and settings, arranges the working
// pointers and scratch partners, runs the lists and leaves the result in the
// caller's image.

#include "BildEntwicklungInterface1.h"

#include "BildAlgorithmenInterface1.h"
#include "BildEntwicklungIntern.h"
#include "HilfsBild.h"
#include "RalixInterpolationsInterface1.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

using BE = BildEntwicklungInterface1;

constexpr int kKeinSpeicher = 6;
constexpr int kPruefDemosaik = 94;

[[nodiscard]] int Aktive(BE& be, FunktionsListe& l)
{
    int n = 0;
    // Counting only reads the list.
    static_cast<void>(be.AnzahlAktiveFkt(&n, &l));
    return n;
}

// Active entries that write an image: what a list that must fill the
// caller's output needs at least one of.
[[nodiscard]] int Schreibende(const FunktionsListe& l)
{
    int n = 0;
    for (int i = 0; i < std::clamp(int(l.Anzahl), 0, int(FunktionsListe::kMaxRaum)); ++i)
        n += l.Eintraege[i].Aus == 0 && !bildentwicklung::NurParameter(l.Eintraege[i].Funktion);
    return n;
}

[[nodiscard]] int Tausche(BE& be, FunktionsListe& l)
{
    int n = 0;
    // Counting only reads the list.
    static_cast<void>(be.AnzahlBandFkt(&n, &l));
    return n;
}

[[nodiscard]] int Zooms(BE& be, FunktionsListe& l)
{
    int n = 0;
    // Counting only reads the list.
    static_cast<void>(be.AnzahlZoomFktInListe(&n, &l));
    return n;
}

FunktionsListe& DemosaikListe(BE& be, int art)
{
    return art == 1 ? be.PipelineBmRgbCI2 : art == 2 ? be.PipelineBmRgbCI1 : be.PipelineBmRgbI2;
}

struct Groesse {
    int g[2];
};

Groesse Von(const CI2Matrix& b) { return {{b.rows, b.columns}}; }
Groesse Von(const CI1Matrix& b) { return {{b.rows, b.columns}}; }
Groesse Von(const C3I2Matrizen& b) { return {{b.rows, b.columns}}; }
Groesse Von(const C3I1Matrix& b) { return {{b.rows, b.columns}}; }

[[nodiscard]] bool Gleich(const Groesse& a, const Groesse& b)
{
    return a.g[0] == b.g[0] && a.g[1] == b.g[1];
}

// The checks the mosaic entry points share, in this order: even sizes, the
// output's size where the run writes the input's size into it, the
// settings, and at least one active entry in the run's list.
[[nodiscard]] int MosaikPruefen(BE& be, const Groesse& g, const Groesse* ziel, FunktionsListe& liste)
{
    if (const int e = be.PruefeGroesseGerade(g.g))
        return e;
    if (ziel && !Gleich(g, *ziel)) {
        // The run log keeps what its room holds; entering answers 0.
        static_cast<void>(be.ErgebnisEintragen(41, 3));
        return 3;
    }
    if (const int e = be.PruefePrm())
        return e;
    // A list that fills an output of another kind must hold a function
    // that writes it.
    return (ziel ? Schreibende(liste) : Aktive(be, liste)) < 1 ? 1 : 0;
}

// The worker-set count a scan holds at 1 for its duration.
struct SetsHalten {
    int32_t& sets;
    int32_t alt;
    bool aktiv;
    SetsHalten(int32_t& s, bool a) : sets(s), alt(s), aktiv(a)
    {
        if (aktiv)
            sets = 1;
    }
    ~SetsHalten()
    {
        if (aktiv)
            sets = alt;
    }
};

// A record the stages cannot write (packed 4:2:2, or an alpha state the kit
// does not know) is refused before the run; the caller's guard then leaves
// it black where its layout is known.
[[nodiscard]] bool Unschreibbar(const C3I1Matrix* bild)
{
    return bild && !AchtBitSchreibbar(*bild);
}

// The image-algorithm facade's record copy knows the plane order and packed
// 4:2:2 alone, and copies nothing of the reversed order or the three-byte
// YUV. Those hold three-byte pixels as well, and a list goes on from the
// copy, so they are copied here by both records' layouts.
void Rgb8Kopieren(BE& be, const C3I1Matrix* ein, C3I1Matrix* aus)
{
    // The record copy answers 0; the layouts it leaves are copied below.
    static_cast<void>(be.BildAlgorithmen->KopierenRGB888(ein, aus));
    if (!ein || !aus || (ein->farbFormat != 1 && ein->farbFormat != 10) || !ein->data || !aus->data ||
        ein->data == aus->data || ein->rows != aus->rows || ein->columns != aus->columns || ein->rows <= 0 ||
        ein->columns <= 0)
        return;
    aus->farbFormat = ein->farbFormat;
    const std::size_t bs = std::size_t(BytesProPixel(*ein)), bd = std::size_t(BytesProPixel(*aus));
    const std::size_t pixel = std::size_t(ein->rows) * std::size_t(ein->columns);
    if (bs == bd) {
        std::memcpy(aus->data, ein->data, bs * pixel);
        return;
    }
    // An alpha byte the target has room for stays as it was, as in the
    // facade's copy.
    for (std::size_t i = 0; i < pixel; ++i)
        std::memcpy(aus->data + i * bd, ein->data + i * bs, 3);
}

// The stages write three bytes a pixel, and the band views of an 8-bit
// output step by the pixel size of its alpha state: for the run the caller's
// output is a three-byte image. Afterwards it takes the layout its record
// declares: four-byte pixels with an opaque alpha byte for state 2, and for
// state 1 too, since every entry point into 8-bit RGB makes the alpha
// channel, which leaves the record in state 2 for the next frame. A run that
// ends before its lists leaves the record as it came.
class DreiByteAusgabe {
public:
    DreiByteAusgabe(BE& be, C3I1Matrix* bild) : be(be), bild(bild), zustand(bild ? bild->alphaZustand : 0)
    {
        if (bild)
            bild->alphaZustand = 0;
    }
    DreiByteAusgabe(const DreiByteAusgabe&) = delete;
    DreiByteAusgabe& operator=(const DreiByteAusgabe&) = delete;
    ~DreiByteAusgabe() { Fertig(false); }

    // Before the lists: four-byte pixels are narrowed to the three-byte image
    // the stages write, so that whatever a failing stage leaves unwritten
    // comes back with its colours.
    void Packen()
    {
        if (!bild || gepackt)
            return;
        gepackt = true;
        if (zustand == 2) {
            bild->alphaZustand = 2;
            // The record holds pixels, so the packing cannot refuse it.
            static_cast<void>(be.BildAlgorithmen->BildResetAlfaKanal(bild, 1));
            bild->alphaZustand = 0;
        }
    }

    void Fertig(bool alphaKanal)
    {
        if (!bild || fertig)
            return;
        fertig = true;
        if (zustand == 2 && !gepackt) {
            bild->alphaZustand = 2;
            return;
        }
        // Three-byte pixels in room for four: state 1.
        bild->alphaZustand = zustand == 2 ? 1 : zustand;
        if (alphaKanal || zustand == 2)
            // The record holds pixels, so the packing cannot refuse it.
            static_cast<void>(be.BildAlgorithmen->BildInitAlfaKanal(bild, 1));
    }

private:
    BE& be;
    C3I1Matrix* bild;
    int zustand;
    bool gepackt = false;
    bool fertig = false;
};

} // namespace

// ---- common start and arrangements ----

namespace bildentwicklung {

// The steps the entry points share: the common start, the partners of the
// working images and the copies that bring a result home.
struct Ablauf {
    BE& be;
    // What the frame loads goes back at its end, however it ends.
    BE::Lauf lauf{be};
    CallImages bilder{be};

    void Start(const char* text, bool a)
    {
        be.ErgebnisAnzahl = 0;
        if (be.Zeitprotokoll) {
            static_cast<void>(be.Zeitprotokoll->Reset());  // cannot fail
            static_cast<void>(be.Zeitprotokoll->AddEntry(0, text));  // a full log drops entries; never fails
        }
        be.LaufA = a;
        be.EntwicklungBeginnt();
        int32_t& zaehler = a ? be.BildZaehlerA : be.BildZaehler;
        zaehler = zaehler >= 999999 || zaehler < 0 ? 0 : zaehler + 1;
        if (a)
            // Memory running out passes the nested guard to the run's; the blocks' own refusals leave the settings that the run's checks then see.
            static_cast<void>(be.ProcessingPrmA());
        else
            static_cast<void>(be.ProcessingPrm());
    }

    void Ende(const char* text)
    {
        if (be.Zeitprotokoll)
            static_cast<void>(be.Zeitprotokoll->AddEntry(1, text));  // a full log drops entries; never fails
    }

    // The demosaicing kind, or the refusal logged as 94.
    [[nodiscard]] int Art(int* art, bool nurRgb)
    {
        if (be.BmRgbArt(art) != 0 || (nurRgb && *art == 2)) {
            // The run log keeps what its room holds; entering answers 0.
            static_cast<void>(be.ErgebnisEintragen(kPruefDemosaik, 2));
            return 2;
        }
        return 0;
    }

    // The 16-bit mosaic and its partner when the BM_I2 list swaps.
    [[nodiscard]] int BmPartner(CI2Matrix* mosaik)
    {
        be.BmI2Ein = be.BmI2Aus = mosaik;
        if (Tausche(be, be.PipelineBmI2) > 0) {
            if (be.HilfsBm1.Bereitstellen(mosaik->rows, mosaik->columns) != 0)
                return kKeinSpeicher;
            be.BmI2Aus = &be.HilfsBm1.bild;
        }
        return 0;
    }

    // After the BM_I2 list: the result back into the mosaic it started from.
    void BmZurueck(CI2Matrix* mosaik)
    {
        if (be.BmI2Ein != mosaik && be.BmI2Ein) {
            // The copies back answer 0 whatever they are given.
            static_cast<void>(be.BildAlgorithmen->BildCopy(be.BmI2Ein, mosaik));
            be.BmI2Aus = be.BmI2Ein;
            be.BmI2Ein = mosaik;
        }
    }

    // The 8-bit mosaic and its partner when the BM_I1 list swaps.
    [[nodiscard]] int BmI1Partner(CI1Matrix* mosaik)
    {
        be.BmI1Ein = be.BmI1Aus = mosaik;
        if (Tausche(be, be.PipelineBmI1) > 0) {
            CI1Matrix& h = be.HilfsBmI1;
            if (h.rows != mosaik->rows || h.columns != mosaik->columns || !h.data) {
                try {
                    std::vector<uint8_t>().swap(be.HilfsBmI1Speicher);
                    be.HilfsBmI1Speicher.resize(std::size_t(mosaik->rows) * std::size_t(mosaik->columns));
                } catch (const std::bad_alloc&) {
                    h = CI1Matrix{};
                    return kKeinSpeicher;
                }
                h = CI1Matrix{mosaik->rows, mosaik->columns, be.HilfsBmI1Speicher.data()};
            }
            be.BmI1Aus = &h;
        }
        return 0;
    }

    void BmI1Zurueck(CI1Matrix* mosaik)
    {
        if (be.BmI1Ein != mosaik && be.BmI1Ein) {
            // The copies back answer 0 whatever they are given.
            static_cast<void>(be.BildAlgorithmen->BildCopy8Bit(be.BmI1Ein, mosaik));
            be.BmI1Aus = be.BmI1Ein;
            be.BmI1Ein = mosaik;
        }
    }

    // RGB planes P before a demosaicing step that writes the partner and
    // swaps: the s swaps of the RGB_I2 list after it then end in P.
    [[nodiscard]] int RgbPartner(C3I2Matrizen* P)
    {
        const int s = Tausche(be, be.PipelineRgbI2);
        be.RgbI2Ein = be.RgbI2Aus = P;
        if (s > 0) {
            if (be.HilfsRgb1.Bereitstellen(P->rows, P->columns) != 0)
                return kKeinSpeicher;
            if (s % 2 == 1)
                be.RgbI2Aus = &be.HilfsRgb1.bild;
            else
                be.RgbI2Ein = &be.HilfsRgb1.bild;
        }
        return 0;
    }

    // After the demosaicing list: the one-pass stages write the planes
    // straight and swap nothing, so the planes they wrote become the input
    // and the other buffer the partner.
    void NachDemosaik(C3I2Matrizen* P, C3I2Matrizen* vorher)
    {
        if (be.RgbI2Ein == vorher && vorher != P) {
            be.RgbI2Aus = vorher;
            be.RgbI2Ein = P;
        }
    }

    // Whatever the lists did, the newest planes end in P.
    void RgbZurueck(C3I2Matrizen* P)
    {
        if (be.RgbI2Ein && be.RgbI2Ein != P && be.RgbI2Ein->planes[0] &&
            be.RgbI2Ein->rows == P->rows && be.RgbI2Ein->columns == P->columns) {
            // The copies back answer 0 whatever they are given.
            static_cast<void>(be.BildAlgorithmen->KopierenRGB16(be.RgbI2Ein, P));
            be.RgbI2Aus = be.RgbI2Ein;
            be.RgbI2Ein = P;
        }
    }

    // The 8-bit RGB output and its partner when the RGB_CI1 list swaps.
    [[nodiscard]] int CI1Partner(C3I1Matrix* bild)
    {
        be.RgbCI1Ein = be.RgbCI1Aus = bild;
        if (Tausche(be, be.PipelineRgbCI1) > 0) {
            if (be.HilfsRgbCI1Partner.Bereitstellen(bild->rows, bild->columns, bild->alphaZustand) != 0)
                return kKeinSpeicher;
            be.HilfsRgbCI1Partner.bild.farbFormat = bild->farbFormat;
            be.HilfsRgbCI1Partner.bild.alphaZustand = bild->alphaZustand;
            be.RgbCI1Aus = &be.HilfsRgbCI1Partner.bild;
        }
        return 0;
    }

    void CI1Zurueck(C3I1Matrix* bild)
    {
        if (be.RgbCI1Ein && be.RgbCI1Ein != bild && be.RgbCI1Ein->data && be.RgbCI1Ein->rows == bild->rows &&
            be.RgbCI1Ein->columns == bild->columns) {
            Rgb8Kopieren(be, be.RgbCI1Ein, bild);
            be.RgbCI1Aus = be.RgbCI1Ein;
            be.RgbCI1Ein = bild;
        }
    }

    // Runs the BM_I2 list when it has active entries; the one-pass
    // demosaicing reads EingangBmI2, so it is pointed at the newest mosaic.
    [[nodiscard]] int BmI2Lauf()
    {
        int summe = 0;
        if (Aktive(be, be.PipelineBmI2) > 0)
            summe = be.BM_I2_PipelineAusfuehren();
        be.EingangBmI2 = be.BmI2Ein;
        return summe;
    }

    // The 8-bit start of a development: 16-bit mosaic made in HilfsBm0 by
    // the BM_I1 and BM_I1_I2 lists.
    [[nodiscard]] int AchtBitStart(CI1Matrix* ein, int* summe)
    {
        be.EingangBmI1 = be.BmI1Ein = ein;
        if (be.HilfsBm0.Bereitstellen(ein->rows, ein->columns) != 0)
            return kKeinSpeicher;
        if (const int e = BmI1Partner(ein))
            return e;
        be.EingangBmI2 = be.BmI2Ein = &be.HilfsBm0.bild;
        *summe += be.BM_I1_PipelineAusfuehren();
        BmI1Zurueck(ein);
        *summe += be.BM_I1_I2_PipelineAusfuehren();
        return 0;
    }

    // Development of a 16-bit mosaic (EingangBmI2 set) into RGB planes P
    // (kinds 0 and 1) and on into 8-bit RGB when ci1 is given.
    [[nodiscard]] int Entwickeln(int art, C3I2Matrizen* P, C3I1Matrix* ci1, bool achtBitStart, CI1Matrix* ein8, int* summe)
    {
        if (ci1) {
            if (const int e = CI1Partner(ci1))
                return e;
        }
        if (art != 2) {
            if (const int e = RgbPartner(P))
                return e;
        }
        if (achtBitStart) {
            if (const int e = AchtBitStart(ein8, summe))
                return e;
        }
        if (const int e = BmPartner(be.EingangBmI2))
            return e;
        *summe += BmI2Lauf();
        C3I2Matrizen* vorher = be.RgbI2Ein;
        *summe += be.BM_RGB_PipelineAusfuehren(art);
        if (art != 2) {
            NachDemosaik(P, vorher);
            if (Aktive(be, be.PipelineRgbI2) > 0)
                *summe += be.RGB_I2_PipelineAusfuehren();
            if (!ci1) {
                RgbZurueck(P);
                return 0;
            }
            *summe += be.RGB_RGB_CI1_PipelineAusfuehren();
            be.RgbCI1Ein = ci1;
        }
        if (Aktive(be, be.PipelineRgbCI1) > 0)
            *summe += be.RGB_CI1_PipelineAusfuehren();
        return 0;
    }
};

} // namespace bildentwicklung

using bildentwicklung::Ablauf;
using bildentwicklung::Ausgang;

namespace {

template <class T>
void Nullen(T* data, int rows, int columns)
{
    if (data && rows > 0 && columns > 0)
        std::memset(data, 0, std::size_t(rows) * std::size_t(columns) * sizeof(T));
}

} // namespace

void bildentwicklung::Ausgang::Schwaerzen()
{
    if (ci1)
        Schwarz(*ci1);
    if (rgb)
        for (uint16_t* p : rgb->planes)
            Nullen(p, rgb->rows, rgb->columns);
    if (bm)
        Nullen(bm->data, bm->rows, bm->columns);
    if (bm8)
        Nullen(bm8->data, bm8->rows, bm8->columns);
}

// ---- parameters ----

void bildentwicklung::BlockLaden(BE& be, int id, int gewaehlt, int32_t& geladen)
{
    // The last call wins: a block the caller set directly keeps the caller's
    // values until a variant is chosen for it anew, so that a frame between
    // the call and the next changes nothing.
    if (gewaehlt == geladen || (geladen == -1 && be.DirektGewaehlt(id) == gewaehlt))
        return;
    auto vorher = be.BlockVorLaden.find(id);
    if (vorher == be.BlockVorLaden.end())
        vorher = be.BlockVorLaden.emplace(id, be.BlockHolen(id)).first;
    be.BlockLaedt = true;
    if (be.LesePrmBlock(id, gewaehlt, be.PrmListe) != 0)
        be.SetzePrmWerte(id, vorher->second.i.data(), vorher->second.d.data());
    be.BlockLaedt = false;
    geladen = gewaehlt;
}

namespace {

using bildentwicklung::BlockLaden;

[[nodiscard]] int PrmLaden(BE& be, bool a)
{
    be.SetsAbgleichen();
    BlockLaden(be, 5000, a ? be.PipelineAuswahl2[5] : be.PipelineAuswahl2[0], be.AuswahlVariante[0]);
    BlockLaden(be, 4000, be.PipelineAuswahl2[3], be.AuswahlVariante[3]);
    BlockLaden(be, 7000, be.PipelineAuswahl2[1], be.AuswahlVariante[1]);
    BlockLaden(be, 8000, be.PipelineAuswahl2[2], be.AuswahlVariante[2]);
    for (int id : {1002, 1001, 1003, 1000, 2000, 2001, 3000, 12000, 13000, 10000, 14000}) {
        const int pos = bildentwicklung::ListenPosition(id);
        BlockLaden(be, id, be.PipelineAuswahl[pos], be.PipelineVariante[pos]);
    }

    int art = 0;
    if (!a)
        // Without a single demosaicing kind art is -1 and no demosaicing list loads; the run refuses that itself.
        static_cast<void>(be.BmRgbArt(&art));

    // Maximum, black level and worker-set count into the general block of
    // every interpolation object; the three white gains of block 4000.
    const int maximum = a ? be.BildInOutInt[2] : be.BildKorrekturInt[2];
    const int schwarz = a ? be.BildInOutInt[0] : be.BildKorrekturInt[0];
    int iw[16] = {};
    double dw[16] = {};
    be.Interpolation->HolePrmWerte(1999, iw, dw);
    iw[0] = maximum;
    iw[1] = schwarz;
    iw[2] = be.ParallelPrc[1];
    for (int k = 0; k < 3; ++k)
        dw[k] = be.BildKorrekturDouble[k];
    be.Interpolation->SetzePrmWerte(1999, iw, dw);
    // The algorithm objects keep the correction block's maximum in both
    // forms.
    const int gwMax = be.BildKorrekturInt[2];
    be.BildAlgorithmen->SetGwMax(gwMax);
    if (!a)
        // Setting the worker count cannot fail.
        static_cast<void>(be.BildAlgorithmen->SetAnzahlThreads(be.ParallelPrc[1]));
    for (int i = 1; i < be.AnzahlSets; ++i) {
        if (be.SetBildAlgorithmen[i]) {
            be.SetBildAlgorithmen[i]->SetGwMax(gwMax);
            if (!a)
                // Setting the worker count cannot fail.
                static_cast<void>(be.SetBildAlgorithmen[i]->SetAnzahlThreads(be.ParallelPrc[1]));
        }
        if (be.SetInterpolation[i])
            be.SetInterpolation[i]->SetzePrmWerte(1999, iw, dw);
    }

    // The colour steps answer 0; a strength level without its column leaves the selection as it was.
    static_cast<void>(be.SensorKalibrierungAktualisieren());
    static_cast<void>(be.Farbabgleich());
    static_cast<void>(be.Lichtabgleich());
    static_cast<void>(be.BlinkerStaerkeWaehlen());

    int summe = 0;
    if (be.PipelineBmI1.Anzahl > 0)
        summe += be.BM_I1_PipelinePrm();
    if (be.PipelineBmI2.Anzahl > 0)
        summe += be.BM_I2_PipelinePrm();
    if (art >= 0 && DemosaikListe(be, art).Anzahl > 0)
        summe += be.BM_RGB_PipelinePrm(art);
    if (be.PipelineRgbI2.Anzahl > 0)
        summe += be.RGB_I2_PipelinePrm();
    if (be.Zeitprotokoll)
        // A full log drops entries; never fails.
        static_cast<void>(be.Zeitprotokoll->AddEntry(1, a ? "ProcessingPrmA" : "ProcessingPrm"));
    return summe;
}

} // namespace

int BildEntwicklungInterface1::ProcessingPrmKern()
{
    return PrmLaden(*this, false);
}

int BildEntwicklungInterface1::ProcessingPrmAKern()
{
    return PrmLaden(*this, true);
}

// ---- entry points ----

namespace {

[[nodiscard]] int RgbNachCI1(BE& be, Ausgang& w, C3I2Matrizen* ein, C3I1Matrix* aus)
{
    Ablauf x{be};
    x.Start("Processing Start", false);
    if (!ein || !aus)
        return 3;
    if (Unschreibbar(aus)) {
        w.Schreibt();
        return 3;
    }
    DreiByteAusgabe ausgabe(be, aus);
    const Groesse g = Von(*ein);
    if (const int e = be.PruefeGeradeRGB(ein))
        return e;
    if (const int e = be.PruefeGleicheGroesse(g.g, aus))
        return e;
    if (const int e = be.PruefePrm())
        return e;
    if (Schreibende(be.PipelineRgbRgbCI1) < 1)
        return 1;
    be.BildRgbI2 = be.RgbI2Ein = be.RgbI2Aus = ein;
    be.BildRgbCI1 = be.RgbCI1Ein = be.RgbCI1Aus = aus;
    w.Schreibt();
    ausgabe.Packen();
    const int summe = be.RGB_RGB_CI1_PipelineAusfuehren();
    ausgabe.Fertig(true);
    x.Ende("Processing End");
    return summe;
}

} // namespace

int BildEntwicklungInterface1::ProcessingRGB_I2_RGB_CI1(C3I2Matrizen* ein, C3I1Matrix* aus)
{
    Ausgang w(aus);
    return w.Lauf([&] { return RgbNachCI1(*this, w, ein, aus); });
}

int BildEntwicklungInterface1::ProcessingRGB_I2(C3I2Matrizen* bild)
{
    // The caller's image is its input too: a failure leaves what the
    // lists made of it, never black.
    Ausgang w(static_cast<C3I2Matrizen*>(nullptr));
    return w.Lauf([&] {
        Ablauf x{*this};
        x.Start("Processing Start", false);
        if (!bild)
            return 3;
        if (const int e = PruefeGeradeRGB(bild))
            return e;
        if (const int e = PruefePrm())
            return e;
        if (Aktive(*this, PipelineRgbI2) < 1)
            return 1;
        BildRgbI2 = RgbI2Ein = RgbI2Aus = bild;
        if (Tausche(*this, PipelineRgbI2) > 0) {
            if (HilfsRgb1.Bereitstellen(bild->rows, bild->columns) != 0)
                return kKeinSpeicher;
            RgbI2Aus = &HilfsRgb1.bild;
        }
        w.Schreibt();
        const int summe = RGB_I2_PipelineAusfuehren();
        x.RgbZurueck(bild);
        x.Ende("Processing End");
        return summe;
    });
}

namespace {

// The development of a 16- or 8-bit mosaic into RGB planes.
[[nodiscard]] int NachRgb(BE& be, Ausgang& w, CI2Matrix* ein16, CI1Matrix* ein8, C3I2Matrizen* aus)
{
    Ablauf x{be};
    x.Start("Processing Start", false);
    if ((!ein16 && !ein8) || !aus)
        return 3;
    const Groesse g = ein16 ? Von(*ein16) : Von(*ein8);
    const bool zoom = Zooms(be, be.PipelineRgbI2) == 1;
    C3I2Matrizen* P = aus;
    be.RgbI2Ziel = nullptr;
    if (zoom) {
        if (be.HilfsRgbZoom.Bereitstellen(g.g[0], g.g[1]) != 0)
            return kKeinSpeicher;
        P = &be.HilfsRgbZoom.bild;
        be.RgbI2Ziel = aus;
    }
    const Groesse z = Von(*P);
    if (const int e = be.PruefeGroessen(g.g, z.g))
        return e;
    if (const int e = be.PruefePrm())
        return e;
    int art = -1;
    if (const int e = x.Art(&art, true))
        return e;
    if ((ein8 && Schreibende(be.PipelineBmI1I2) < 1) || Schreibende(DemosaikListe(be, art)) < 1)
        return 1;
    be.BildRgbI2 = P;
    int summe = 0;
    // The 8-bit input reads its white table: a refresh that fails would
    // develop it through stale or released tables.
    if (ein8) {
        if (const int e = be.UpdateLuts())
            return e;
    } else {
        be.EingangBmI2 = ein16;
    }
    w.Schreibt();
    if (const int e = x.Entwickeln(art, P, nullptr, ein8 != nullptr, ein8, &summe))
        return summe + e;
    x.Ende("Processing End");
    return summe;
}

// The development of a 16- or 8-bit mosaic into 8-bit RGB.
[[nodiscard]] int NachCI1(BE& be, Ausgang& w, CI2Matrix* ein16, CI1Matrix* ein8, C3I1Matrix* aus)
{
    Ablauf x{be};
    x.Start("Processing Start", false);
    if ((!ein16 && !ein8) || !aus)
        return 3;
    if (Unschreibbar(aus)) {
        w.Schreibt();
        return 3;
    }
    DreiByteAusgabe ausgabe(be, aus);
    const Groesse g = ein16 ? Von(*ein16) : Von(*ein8);
    const bool zoom = Zooms(be, be.PipelineRgbCI1) == 1;
    C3I1Matrix* Q = aus;
    be.RgbCI1Ziel = nullptr;
    if (zoom) {
        if (be.HilfsRgbCI1Zoom.Bereitstellen(g.g[0], g.g[1], aus->alphaZustand) != 0)
            return kKeinSpeicher;
        Q = &be.HilfsRgbCI1Zoom.bild;
        Q->farbFormat = aus->farbFormat;
        Q->alphaZustand = aus->alphaZustand;
        be.RgbCI1Ziel = aus;
    }
    const Groesse z = Von(*Q);
    if (const int e = be.PruefeGroessen(g.g, z.g))
        return e;
    if (const int e = be.PruefePrm())
        return e;
    int art = -1;
    if (const int e = x.Art(&art, false))
        return e;
    if (ein8 && Schreibende(be.PipelineBmI1I2) < 1)
        return 1;
    if (Schreibende(DemosaikListe(be, art)) < 1 || (art != 2 && Schreibende(be.PipelineRgbRgbCI1) < 1))
        return 1;
    if (ein16)
        be.EingangBmI2 = ein16;
    be.BildRgbCI1 = Q;
    // The output is mapped through the tone tables: a refresh that fails
    // would develop it through stale or released ones.
    if (const int e = be.UpdateLuts())
        return e;
    C3I2Matrizen* P = nullptr;
    if (art != 2) {
        if (be.HilfsRgbCI1Quelle.Bereitstellen(Q->rows, Q->columns) != 0)
            return kKeinSpeicher;
        P = &be.HilfsRgbCI1Quelle.bild;
        be.BildRgbI2 = P;
    }
    int summe = 0;
    w.Schreibt();
    ausgabe.Packen();
    if (const int e = x.Entwickeln(art, P, Q, ein8 != nullptr, ein8, &summe))
        return summe + e;
    if (!zoom)
        x.CI1Zurueck(Q);
    ausgabe.Fertig(true);
    x.Ende("Processing End");
    return summe;
}

} // namespace

int BildEntwicklungInterface1::ProcessingBM_I2_RGB_I2(CI2Matrix* ein, C3I2Matrizen* aus)
{
    Ausgang w(aus);
    return w.Lauf([&] { return NachRgb(*this, w, ein, nullptr, aus); });
}

int BildEntwicklungInterface1::ProcessingBM_I2_RGB_CI1(CI2Matrix* ein, C3I1Matrix* aus)
{
    Ausgang w(aus);
    return w.Lauf([&] { return NachCI1(*this, w, ein, nullptr, aus); });
}

int BildEntwicklungInterface1::ProcessingBM_I1_RGB_I2(CI1Matrix* ein, C3I2Matrizen* aus)
{
    Ausgang w(aus);
    return w.Lauf([&] { return NachRgb(*this, w, nullptr, ein, aus); });
}

int BildEntwicklungInterface1::ProcessingBM_I1_RGB_CI1(CI1Matrix* ein, C3I1Matrix* aus)
{
    Ausgang w(aus);
    return w.Lauf([&] { return NachCI1(*this, w, nullptr, ein, aus); });
}

int BildEntwicklungInterface1::ProcessingBM_I2_BM_I1(CI2Matrix* ein, CI1Matrix* aus)
{
    Ausgang w(aus);
    return w.Lauf([&] {
        Ablauf x{*this};
        x.Start("Processing Start", false);
        if (!ein || !aus)
            return 3;
        const Groesse ziel = Von(*aus);
        if (const int e = MosaikPruefen(*this, Von(*ein), &ziel, PipelineBmI2I1))
            return e;
        EingangBmI1 = BmI1Ein = BmI1Aus = aus;
        EingangBmI2 = ein;
        if (const int e = x.BmPartner(ein))
            return e;
        w.Schreibt();
        int summe = BM_I2_PipelineAusfuehren();
        x.BmZurueck(ein);
        summe += BM_I2_I1_PipelineAusfuehren();
        x.Ende("Processing End");
        return summe;
    });
}

int BildEntwicklungInterface1::ProcessingBM_I2(CI2Matrix* bild)
{
    // The caller's image is its input too: a failure leaves what the
    // lists made of it, never black.
    Ausgang w(static_cast<CI2Matrix*>(nullptr));
    return w.Lauf([&] {
        Ablauf x{*this};
        x.Start("Processing Start", false);
        if (!bild)
            return 3;
        if (const int e = MosaikPruefen(*this, Von(*bild), nullptr, PipelineBmI2))
            return e;
        EingangBmI2 = bild;
        if (const int e = x.BmPartner(bild))
            return e;
        w.Schreibt();
        const int summe = BM_I2_PipelineAusfuehren();
        x.BmZurueck(bild);
        x.Ende("Processing End");
        return summe;
    });
}

int BildEntwicklungInterface1::ProcessingBM_I1_BM_I2(CI1Matrix* ein, CI2Matrix* aus)
{
    Ausgang w(aus);
    return w.Lauf([&] {
        Ablauf x{*this};
        x.Start("Processing Start", false);
        if (!ein || !aus)
            return 3;
        const Groesse ziel = Von(*aus);
        if (const int e = MosaikPruefen(*this, Von(*ein), &ziel, PipelineBmI1I2))
            return e;
        EingangBmI1 = ein;
        EingangBmI2 = aus;
        if (const int e = x.BmI1Partner(ein))
            return e;
        if (const int e = x.BmPartner(aus))
            return e;
        w.Schreibt();
        int summe = BM_I1_PipelineAusfuehren();
        x.BmI1Zurueck(ein);
        summe += BM_I1_I2_PipelineAusfuehren();
        summe += BM_I2_PipelineAusfuehren();
        x.BmZurueck(aus);
        x.Ende("Processing End");
        return summe;
    });
}

int BildEntwicklungInterface1::ProcessingBM_I1(CI1Matrix* bild)
{
    // The caller's image is its input too: a failure leaves what the
    // lists made of it, never black.
    Ausgang w(static_cast<CI1Matrix*>(nullptr));
    return w.Lauf([&] {
        Ablauf x{*this};
        x.Start("Processing Start", false);
        if (!bild)
            return 3;
        const Groesse g = Von(*bild);
        if (const int e = PruefeGroesseGerade(g.g))
            return e;
        if (const int e = PruefePrm())
            return e;
        EingangBmI1 = bild;
        if (const int e = x.BmI1Partner(bild))
            return e;
        w.Schreibt();
        int summe = BM_I1_PipelineAusfuehren();
        x.BmI1Zurueck(bild);
        if (Aktive(*this, PipelineBmI1I2) > 0 && Aktive(*this, PipelineBmI2I1) > 0) {
            if (HilfsBm0.Bereitstellen(bild->rows, bild->columns) != 0)
                return summe + kKeinSpeicher;
            EingangBmI2 = &HilfsBm0.bild;
            if (const int e = x.BmPartner(EingangBmI2))
                return summe + e;
            summe += BM_I1_I2_PipelineAusfuehren();
            summe += BM_I2_PipelineAusfuehren();
            x.BmZurueck(&HilfsBm0.bild);
            BmI1Ein = BmI1Aus = bild;
            summe += BM_I2_I1_PipelineAusfuehren();
        }
        x.Ende("Processing End");
        return summe;
    });
}

namespace {

// The short paths: a one-pass demosaicing list straight into the output.
[[nodiscard]] int Schnell(BE& be, Ausgang& w, CI2Matrix* ein16, CI1Matrix* ein8, C3I1Matrix* ci1, C3I2Matrizen* rgb)
{
    Ablauf x{be};
    const bool platzhalter = ein16 != nullptr;
    x.Start(ein16 && ci1 ? "ProcessingFast Start" : "Processing Start", false);
    if ((!ein16 && !ein8) || (!ci1 && !rgb))
        return 3;
    if (Unschreibbar(ci1)) {
        w.Schreibt();
        return 3;
    }
    DreiByteAusgabe ausgabe(be, ci1);
    const Groesse g = ein16 ? Von(*ein16) : Von(*ein8);
    const Groesse z = ci1 ? Von(*ci1) : Von(*rgb);
    if (const int e = be.PruefeGroessen(g.g, z.g))
        return e;
    if (const int e = be.PruefePrm())
        return e;
    if (ein8 && Schreibende(be.PipelineBmI1I2) < 1)
        return 1;
    const int art = ci1 ? 2 : 1;
    if (Schreibende(DemosaikListe(be, art)) < 1) {
        // The run log keeps what its room holds; entering answers 0.
        static_cast<void>(be.ErgebnisEintragen(kPruefDemosaik, 2));
        return 2;
    }
    int summe = 0;
    w.Schreibt();
    ausgabe.Packen();
    if (ci1) {
        be.BildRgbCI1 = be.RgbCI1Ein = be.RgbCI1Aus = ci1;
    } else {
        be.BildRgbI2 = be.RgbI2Ein = be.RgbI2Aus = rgb;
    }
    if (ein8) {
        // As above: the 8-bit input reads its white table.
        if (const int e = be.UpdateLuts())
            return e;
        if (const int e = x.AchtBitStart(ein8, &summe))
            return summe + e;
    } else {
        be.EingangBmI2 = ein16;
    }
    if (const int e = x.BmPartner(be.EingangBmI2))
        return summe + e;
    if (platzhalter) {
        // The first dispatched function overwrites this record.
        const int k = std::clamp(int(be.ErgebnisAnzahl), 0, BE::kErgebnisRaum - 1);
        int32_t* r = be.ErgebnisListe[k];
        r[0] = -1;
        r[1] = r[2] = 0;
        r[3] = 1;
    }
    summe += x.BmI2Lauf();
    summe += be.BM_RGB_PipelineAusfuehren(art);
    if (!ci1)
        x.RgbZurueck(rgb);
    ausgabe.Fertig(true);
    x.Ende(ci1 ? "ProcessingFast End" : "Processing End");
    return summe;
}

} // namespace

int BildEntwicklungInterface1::ProcessingFastBM_I1(CI1Matrix* ein, C3I1Matrix* aus)
{
    Ausgang w(aus);
    return w.Lauf([&] { return Schnell(*this, w, nullptr, ein, aus, nullptr); });
}

int BildEntwicklungInterface1::ProcessingFast(CI2Matrix* ein, C3I1Matrix* aus)
{
    Ausgang w(aus);
    return w.Lauf([&] { return Schnell(*this, w, ein, nullptr, aus, nullptr); });
}

int BildEntwicklungInterface1::ProcessingFastBM_I2_RGB_CI2(CI2Matrix* ein, C3I2Matrizen* aus)
{
    Ausgang w(aus);
    return w.Lauf([&] { return Schnell(*this, w, ein, nullptr, nullptr, aus); });
}

int BildEntwicklungInterface1::ProcessingScan(int n, CI2Matrix* bilder, C3I2Matrizen* aus, int flag)
{
    Ausgang w(aus);
    return w.Lauf([&] {
        Ablauf x{*this};
        x.Start("ProcessingScan Start", false);
        if (!aus || (n > 0 && !bilder))
            return 3;
        // The stages assemble the frames into planes of the scan's size, which
        // the output must have: of another size it would come back partly
        // unwritten or filled from a scratch of other rows. Without frames
        // there is no size to assemble to, and nothing is placed.
        if (n > 0) {
            const int g[2] = {bilder[0].rows, bilder[0].columns};
            int z[2] = {0, 0};
            if (ScanBildGroesse(g, z) != 0 || z[0] != aus->rows || z[1] != aus->columns) {
                // The run log keeps what its room holds; entering answers 0.
                static_cast<void>(ErgebnisEintragen(41, 3));
                return 3;
            }
        }
        BildRgbI2 = aus;
        if (Aktive(*this, PipelineScanI2) < 1 || Tausche(*this, PipelineBmI2) > 0)
            return 1;
        ScanAnzahl = n;
        ScanBilder = bilder;
        // The scan stages write the RGB input and do not swap, so the partner
        // is arranged the other way round.
        const int s = Tausche(*this, PipelineRgbI2);
        RgbI2Ein = RgbI2Aus = aus;
        if (s > 0) {
            if (HilfsRgb1.Bereitstellen(aus->rows, aus->columns) != 0)
                return kKeinSpeicher;
            if (s % 2 == 1)
                RgbI2Ein = &HilfsRgb1.bild;
            else
                RgbI2Aus = &HilfsRgb1.bild;
        }
        ScanEbene0 = CI2Matrix{RgbI2Ein->rows, RgbI2Ein->columns, RgbI2Ein->planes[0]};
        ScanEbene1 = CI2Matrix{RgbI2Ein->rows, RgbI2Ein->columns, RgbI2Ein->planes[1]};
        ScanEbene2 = CI2Matrix{RgbI2Ein->rows, RgbI2Ein->columns, RgbI2Ein->planes[2]};
        ScanHilfsbild.Freigeben();
        if (ScanHilfsbild.Bereitstellen(RgbI2Ein->rows, RgbI2Ein->columns) != 0)
            return kKeinSpeicher;

        w.Schreibt();
        const SetsHalten sets(AnzahlSets, (flag & 0xff) != 0);
        int summe = 0;
        if (Aktive(*this, PipelineBmI2) > 0 && n > 0) {
            const int32_t schwarz = BildInOutInt[0];
            long long gelassen = 0;
            for (int i = 0; i < n; ++i) {
                EingangBmI2 = BmI2Ein = BmI2Aus = &bilder[i];
                BildInOutInt[0] = schwarz;
                summe += BM_I2_PipelineAusfuehren();
                gelassen += BildInOutInt[0];
            }
            BildInOutInt[0] = static_cast<int32_t>((gelassen + n / 2) / n);
        }
        summe += SCAN_I2_PipelineAusfuehren();
        if (Aktive(*this, PipelineRgbI2) > 0)
            summe += RGB_I2_PipelineAusfuehren();
        x.Ende("ProcessingScan End");
        return summe;
    });
}

namespace {

// One list from the caller's input into the caller's output: with an odd
// number of swaps the output is the partner; otherwise the input is first
// copied into the output, which then works in place with the input as the
// partner.
template <class Bild, class Kopie, class Zeiger, class Lauf>
[[nodiscard]] int EineListe(BE& be, Bild* ein, Bild* aus, FunktionsListe& liste, Kopie kopie, Zeiger setzen, Lauf lauf)
{
    Ausgang w(aus);
    return w.Lauf([&] {
        Ablauf x{be};
        x.Start("ProcessingA Start", true);
        if (!ein || !aus)
            return 3;
        const Groesse g = Von(*ein);
        const Groesse z = Von(*aus);
        if (const int e = be.PruefeGroesseGerade(g.g))
            return e;
        if (const int e = be.PruefePrm())
            return e;
        // One list from an image into one of its own kind: the demosaicing
        // list's size rule has nothing to say here.
        if (!Gleich(g, z)) {
            // The run log keeps what its room holds; entering answers 0.
            static_cast<void>(be.ErgebnisEintragen(41, 3));
            return 3;
        }
        if (Aktive(be, liste) < 1)
            return 1;
        w.Schreibt();
        if (Tausche(be, liste) % 2 == 1) {
            setzen(ein, aus);
        } else {
            kopie(ein, aus);
            setzen(aus, ein);
        }
        return lauf();
    });
}

} // namespace

int BildEntwicklungInterface1::ProcessingA_RGB_CI1(C3I1Matrix* ein, C3I1Matrix* aus)
{
    if (Unschreibbar(ein) || Unschreibbar(aus)) {
        Ausgang w(aus);
        w.Schreibt();
        return w.Lauf([] { return 3; });
    }
    return EineListe(
        *this, ein, aus, PipelineRgbCI1,
        [this](C3I1Matrix* a, C3I1Matrix* b) { Rgb8Kopieren(*this, a, b); },
        [this](C3I1Matrix* e, C3I1Matrix* p) {
            BildRgbCI1 = RgbCI1Ein = e;
            RgbCI1Aus = p;
        },
        [this] { return RGB_CI1_PipelineAusfuehren(); });
}

int BildEntwicklungInterface1::ProcessingA_RGB_I2(C3I2Matrizen* ein, C3I2Matrizen* aus)
{
    // The record copies answer 0 whatever they are given.
    return EineListe(
        *this, ein, aus, PipelineRgbI2,
        // The record copies answer 0 whatever they are given.
        [this](C3I2Matrizen* a, C3I2Matrizen* b) { static_cast<void>(BildAlgorithmen->KopierenRGB16(a, b)); },
        [this](C3I2Matrizen* e, C3I2Matrizen* p) {
            BildRgbI2 = RgbI2Ein = e;
            RgbI2Aus = p;
        },
        [this] { return RGB_I2_PipelineAusfuehren(); });
}

int BildEntwicklungInterface1::ProcessingA_BM_I2(CI2Matrix* ein, CI2Matrix* aus)
{
    // The record copies answer 0 whatever they are given.
    return EineListe(
        *this, ein, aus, PipelineBmI2, [this](CI2Matrix* a, CI2Matrix* b) { static_cast<void>(BildAlgorithmen->BildCopy(a, b)); },
        [this](CI2Matrix* e, CI2Matrix* p) {
            EingangBmI2 = BmI2Ein = e;
            BmI2Aus = p;
        },
        [this] { return BM_I2_PipelineAusfuehren(); });
}

int BildEntwicklungInterface1::ProcessingA_BM_I1(CI1Matrix* ein, CI1Matrix* aus)
{
    // The record copies answer 0 whatever they are given.
    return EineListe(
        *this, ein, aus, PipelineBmI1, [this](CI1Matrix* a, CI1Matrix* b) { static_cast<void>(BildAlgorithmen->BildCopy8Bit(a, b)); },
        [this](CI1Matrix* e, CI1Matrix* p) {
            EingangBmI1 = BmI1Ein = e;
            BmI1Aus = p;
        },
        [this] { return BM_I1_PipelineAusfuehren(); });
}
