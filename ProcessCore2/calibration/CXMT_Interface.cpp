/*
 * Moves selected numbers between the facade's numbered parameter blocks and plain members that
 * callers edit directly. Constructing an adapter other than the zoom one fills its members through
 * GetPrm; a changed member reaches the facade only when SetPrm runs, and a block changed elsewhere
 * is seen only after another GetPrm. Nearly all of this traffic goes through Abholen for reading
 * and Umschreiben or Zurueckschreiben for writing, which differ per adapter only in the block
 * number and the lambda that picks the positions. The border queries and the noise passes call
 * SetPrm themselves before they use the facade.
 */
#include "CXMT_Interface.h"

#include "CTimeTable.h"
#include "RalixInterpolationsInterface1.h"

#include <algorithm>

namespace {

// One pair of work arrays of these sizes serves every block id, so a lambda may index only below
// them, whatever block it handles.
constexpr int kI = RalixInterpolationsInterface1::kMaxInt;
constexpr int kD = RalixInterpolationsInterface1::kMaxDouble;

// Widens an address to the 64-bit words that SetzeEinstellung takes; where pointers have 32 bits
// the upper half is zero.
uint64_t Wort(const void* zeiger) { return uint64_t(reinterpret_cast<uintptr_t>(zeiger)); }

// Read, change, write back: the block keeps every value the change leaves.
template <class F>
int Umschreiben(RalixInterpolationsInterface1* facade, int id, F&& aendern)
{
    // Without a facade the lambda never runs, so -1 also means that nothing was changed.
    if (!facade)
        return -1;
    // Zeroed, so that a position the facade does not fill reads as 0 and not as an indeterminate
    // value.
    int iw[kI] = {};
    double dw[kD] = {};
    // Read immediately before the change: positions the adapter does not hold go back with the
    // facade's present numbers, not with those from the adapter's last GetPrm.
    facade->HolePrmWerte(id, iw, dw);
    aendern(iw, dw);
    facade->SetzePrmWerte(id, iw, dw);
    return 0;
}

// An adapter's reader: A and B first (which fails without a facade), then
// block id into fresh work arrays that the reader takes apart.
template <class F>
[[nodiscard]] int Abholen(bool allgemein, RalixInterpolationsInterface1* facade, int id, F&& lesen)
{
    int iw[kI] = {};
    double dw[kD] = {};
    // Callers pass the result of Allgemein(), which is false exactly when the facade is null. That
    // is why facade is used below without a test of its own, and why A and B are already refreshed
    // when the lambda runs.
    if (!allgemein)
        return -1;
    facade->HolePrmWerte(id, iw, dw);
    lesen(iw, dw);
    return 0;
}

// An adapter's writer: its own block, then the general block 1999.
template <class F>
[[nodiscard]] int Zurueckschreiben(CXMT_Interface& adapter, int id, F&& aendern)
{
    if (Umschreiben(adapter.facade, id, aendern) != 0)
        return -1;
    // The qualified name switches virtual dispatch off. A plain adapter.SetPrm() would call the
    // override that led here and recurse without end.
    adapter.CXMT_Interface::SetPrm();
    return 0;
}

[[nodiscard]] int Groesse(RalixInterpolationsInterface1* facade, int id, int* n, int* m)
{
    if (!facade)
        return -1;
    return facade->PrmGroesse(id, n, m);
}

// The writer first, so that the facade sizes the border from current values.
[[nodiscard]] int Rand(CXMT_Interface& adapter, int algorithmus)
{
    // Tested here because the result of SetPrm is not looked at and the facade is used directly
    // afterwards.
    if (!adapter.facade)
        return -1;
    // Dispatched virtually, so the concrete adapter's own block is written, not just block 1999.
    adapter.SetPrm();
    return adapter.facade->AlgorithmusRand(algorithmus);
}

} // namespace

// ------------------------------------------------------------------ base

CXMT_Interface::CXMT_Interface(RalixInterpolationsInterface1* f, bool o) : facade(f), owned(o) { Allgemein(); }

CXMT_Interface::~CXMT_Interface()
{
    // Several adapters may share one facade as long as at most one of them has owned set; a second
    // owner would delete it twice.
    if (owned)
        delete facade;
}

int CXMT_Interface::Version(int* a, int* b, int* c)
{
    // Each output is optional: a null pointer is skipped and the others are still filled.
    if (a)
        *a = 2;
    if (b)
        *b = 20;
    if (c)
        *c = 20;
    return 0;
}

int CXMT_Interface::Reserviert1() { return 0; }
int CXMT_Interface::Reserviert2() { return 0; }

int CXMT_Interface::SetCallback(AblaufUeberwachung::Callback1 callback, int intervall)
{
    if (!facade)
        return -1;
    const uint64_t wort[2] = {Wort(reinterpret_cast<const void*>(callback)), 0};
    // A refused callback ends the call here, so the interval in block 1003 keeps its earlier
    // value.
    if (const int code = facade->SetzeEinstellung(1002, wort); code != 0)
        return code;
    const int iw[1] = {intervall};
    facade->SetzePrmWerte(1003, iw, nullptr);
    return 0;
}

// Three steps in a fixed order: the callback, the interval, then the value handed along with it.
// The interval lives in the same block 1003 that SetCallback writes, so the later of the two calls
// determines it. If the last step fails, callback and interval are already set.
int CXMT_Interface::SetCallbackInt(AblaufUeberwachung::Callback2 callback, int intervall, int wert)
{
    if (!facade)
        return -1;
    const uint64_t wort[2] = {Wort(reinterpret_cast<const void*>(callback)), 0};
    if (const int code = facade->SetzeEinstellung(1004, wort); code != 0)
        return code;
    const int iw[1] = {intervall};
    facade->SetzePrmWerte(1003, iw, nullptr);
    // The step through uint32_t prevents sign extension: -1 becomes 4294967295 with the upper half
    // zero, not a word of 64 set bits.
    const uint64_t benutzer[2] = {uint64_t(uint32_t(wert)), 0};
    return facade->SetzeEinstellung(1005, benutzer);
}

bool CXMT_Interface::Lesen(int id, int* iWerte, double* dWerte)
{
    if (!facade)
        return false;
    facade->HolePrmWerte(id, iWerte, dWerte);
    return true;
}

// Takes ints 0 and 1 directly and not through the virtual SetzeWerte. This way it also works for
// CXMT_Noise, whose SetzeWerte refuses arrays as short as 4. On failure both members keep their
// values.
bool CXMT_Interface::Allgemein()
{
    int iw[kI] = {};
    double dw[kD] = {};
    if (!Lesen(1999, iw, dw))
        return false;
    allgemeinA = iw[0];
    allgemeinB = iw[1];
    return true;
}

int CXMT_Interface::GetPrm()
{
    int iw[kI] = {};
    double dw[kD] = {};
    if (!Lesen(1999, iw, dw))
        return -1;
    SetzeWerte(4, 4, iw, dw);
    return 0;
}

int CXMT_Interface::SetPrm()
{
    // HoleWerte is dispatched virtually. In CXMT_Noise it answers -1 for 4 ints and leaves iw
    // alone, so block 1999 is written back with the numbers just read and that adapter's A and B
    // do not enter it.
    return Umschreiben(facade, 1999, [this](int* iw, double* dw) { HoleWerte(4, 4, iw, dw); });
}

int CXMT_Interface::SetzeWerte(int nInt, int nDouble, const int* iWerte, const double*)
{
    // Both counts are tested before anything moves, the ints first: if both are too short the
    // answer is -1.
    if (nInt < 3)
        return -1;
    if (nDouble < 3)
        return -2;
    allgemeinA = iWerte[0];
    allgemeinB = iWerte[1];
    return 0;
}

int CXMT_Interface::HoleWerte(int nInt, int nDouble, int* iWerte, double*)
{
    if (nInt < 3)
        return -1;
    if (nDouble < 3)
        return -2;
    // Only these two positions are written. Umschreiben relies on that, since the rest of the
    // array goes back into the block as it was read.
    iWerte[0] = allgemeinA;
    iWerte[1] = allgemeinB;
    return 0;
}

int CXMT_Interface::PrmGroesse(int* n, int* m)
{
    return Groesse(facade, 1999, n, m);
}

int CXMT_Interface::Rand2133()
{
    return Rand(*this, 2133);
}

int CXMT_Interface::Rand2018()
{
    return Rand(*this, 2018);
}

// ---------------------------------------------------------------- defects

CXMT_Blemishes::CXMT_Blemishes(RalixInterpolationsInterface1* f, bool o) : CXMT_Interface(f, o)
{
    // While a constructor runs, a virtual call would not reach a further derived class anyway; the
    // qualified name makes that visible. Without a facade GetPrm gives -1 and the members keep
    // their initial values.
    CXMT_Blemishes::GetPrm();
}

int CXMT_Blemishes::GetPrm()
{
    return Abholen(Allgemein(), facade, 251, [this](int* iw, double* dw) {
        // Two separate ranges of the block are packed into one array: ints 9 .. 14 become suche[0
        // .. 5] and ints 18 .. 20 become suche[6 .. 8]. SetPrm undoes the same mapping, so both
        // must change together.
        std::copy(iw + 9, iw + 15, suche);
        std::copy(iw + 18, iw + 21, suche + 6);
        // Block 501 is read into the same work arrays and replaces block 251, so suche has to be
        // filled before this call.
        Lesen(501, iw, dw);
        std::copy(iw, iw + 2, korrektur);
    });
}

int CXMT_Blemishes::SetPrm()
{
    // Reloads A and B from the facade, so values a caller put into allgemeinA or allgemeinB are
    // overwritten here and not stored. Success also shows that there is a facade, so the first
    // Umschreiben below needs no check.
    if (!Allgemein())
        return -1;
    Umschreiben(facade, 251, [this](int* iw, double*) {
        std::copy(suche, suche + 6, iw + 9);
        std::copy(suche + 6, suche + 9, iw + 18);
    });
    return Umschreiben(facade, 501, [this](int* iw, double*) { std::copy(korrektur, korrektur + 2, iw); });
}

// ---------------------------------------------------------------- binning

CXMT_Binning::CXMT_Binning(RalixInterpolationsInterface1* f, bool o) : CXMT_Interface(f, o)
{
    CXMT_Binning::GetPrm();
}

int CXMT_Binning::GetPrm()
{
    return Abholen(Allgemein(), facade, 5001, [this](int* iw, double*) {
        std::copy(iw, iw + 6, binning);
    });
}

int CXMT_Binning::SetPrm()
{
    if (Umschreiben(facade, 5001, [this](int* iw, double*) { std::copy(binning, binning + 6, iw); }) != 0)
        return -1;
    // A hand-over without memory leaves the facade's columns as they were;
    // its 2 is passed on, since the binning would step by the old ones.
    if (const int k = facade->BinningDefektspalten(defektSpalten); k != 0)
        return k;
    // Reached only when the columns were taken. After a failed hand-over block 5001 is already new
    // while block 1999 still has its old A and B.
    CXMT_Interface::SetPrm();
    return 0;
}

// ------------------------------------------------------------------ noise

bool CXMT_Noise::Gehalten(int k)
{
    // Positions 19, 20, 27 .. 30 and 35 .. 39 fall in the gaps. Reader and writer share this test,
    // so in those places werte is never filled from a block and the block keeps its own numbers.
    return (k >= 0 && k <= 18) || (k >= 21 && k <= 26) || (k >= 31 && k <= 34);
}

CXMT_Noise::CXMT_Noise(RalixInterpolationsInterface1* f, bool o, int n) : CXMT_Interface(f, o), nummer(n)
{
    CXMT_Noise::GetPrm();
}

int CXMT_Noise::SetzeWerte(int nInt, int nDouble, const int* iWerte, const double* d)
{
    // Stricter than the base class: whole arrays are required, because the loop reads iWerte up to
    // position 34 and the copy takes six doubles.
    if (nInt < kInts)
        return -1;
    if (nDouble < kDoubles)
        return -2;
    for (int k = 0; k < kInts; ++k)
        if (Gehalten(k))
            werte[k] = iWerte[k];
    std::copy(d, d + kDoubles, dWerte);
    return 0;
}

int CXMT_Noise::HoleWerte(int nInt, int nDouble, int* iWerte, double* d)
{
    if (nInt < kInts)
        return -1;
    if (nDouble < kDoubles)
        return -2;
    // The gaps in iWerte are left untouched, so a caller who passes a fresh array should
    // initialise it first.
    for (int k = 0; k < kInts; ++k)
        if (Gehalten(k))
            iWerte[k] = werte[k];
    std::copy(dWerte, dWerte + kDoubles, d);
    return 0;
}

int CXMT_Noise::HoleWerteSkaliert(int nInt, int nDouble, int* iWerte, double* d, double x, double y, double z)
{
    const int status = HoleWerte(nInt, nDouble, iWerte, d);
    // Written as !(x > 0.0) so that NaN is turned away along with zero and negative factors; x <=
    // 0.0 would let NaN through.
    if (status != 0 || !(x > 0.0) || !(y > 0.0) || !(z > 0.0))
        return status;
    // Each channel's threshold grows by how much weaker its gain is than
    // the strongest one: the noise it sees was amplified less.
    const double e = std::max({x, y, z});
    // Scaled from werte and not from iWerte, so repeated calls do not compound; the conversion
    // cuts the fraction. With all three thresholds 100 and x = 2, y = 1, z = 0.5, e is 2 and
    // positions 16, 17, 18 become 200, 100 and 400.
    iWerte[16] = int(werte[16] * e / y);
    iWerte[17] = int(werte[17] * e / x);
    iWerte[18] = int(werte[18] * e / z);
    return 0;
}

int CXMT_Noise::PrmGroesse(int* n, int* m)
{
    return Groesse(facade, 6001, n, m);
}

int CXMT_Noise::GetPrm()
{
    return Abholen(Allgemein(), facade, 6001, [this](int* iw, double* dw) {
        CXMT_Noise::SetzeWerte(kInts, kDoubles, iw, dw);
    });
}

int CXMT_Noise::SetPrm()
{
    return Zurueckschreiben(*this, 6001,
                            [this](int* iw, double* dw) { CXMT_Noise::HoleWerte(kInts, kDoubles, iw, dw); });
}

// The scaled thresholds go into the block only; werte keeps the plain ones. A later SetPrm,
// including the one at the start of EinKanalLauf and DreiKanalFilterLauf, therefore writes the
// plain thresholds again.
int CXMT_Noise::SetPrmSkaliert(double x, double y, double z)
{
    return Zurueckschreiben(*this, 6001,
                            // Arrays of the block's own sizes: the reader answers 0.
                            [&](int* iw, double* dw) {
                                static_cast<void>(HoleWerteSkaliert(kInts, kDoubles, iw, dw, x, y, z));
                            });
}

int CXMT_Noise::EinKanalVorbereiten(int spalten, int zeilen, uint16_t* e, const CBereich_Offset* b, uint16_t* a)
{
    ein[0] = CI2Matrix{zeilen, spalten, e};
    // The region's edges are inclusive: top 10 and bottom 19 give 10 rows. The output plane must
    // have room for exactly this size, and b must not be null.
    aus[0] = CI2Matrix{b->bottom - b->top + 1, b->right - b->left + 1, a};
    bereich = *b;
    // The flag is cleared only in the held copy; the caller's region stays as it was.
    bereich.flag = 0;
    return 0;
}

int CXMT_Noise::DreiKanalVorbereiten(int spalten, int zeilen, uint16_t* e1, uint16_t* e2, uint16_t* e3,
                                     const CBereich_Offset* b, uint16_t* a1, uint16_t* a2, uint16_t* a3)
{
    uint16_t* const e[3] = {e1, e2, e3};
    uint16_t* const a[3] = {a1, a2, a3};
    for (int k = 0; k < 3; ++k) {
        ein[k] = CI2Matrix{zeilen, spalten, e[k]};
        aus[k] = CI2Matrix{b->bottom - b->top + 1, b->right - b->left + 1, a[k]};
    }
    bereich = *b;
    bereich.flag = 0;
    return 0;
}

int CXMT_Noise::EinKanalLauf(int spalten, int zeilen, uint16_t* e, const CBereich_Offset* b, uint16_t* a)
{
    if (!facade)
        return -1;
    // Before the pass, so that the filter works with the members as they are now.
    SetPrm();
    EinKanalVorbereiten(spalten, zeilen, e, b, a);
    // The pass receives a copy of the caller's region with its flag as given, while
    // DreiKanalFilterLauf hands over the member bereich with the flag at 0.
    CBereich_Offset region = *b;
    return facade->RauschFilterEbeneBereich(nummer, &region, &ein[0], &aus[0]);
}

int CXMT_Noise::DreiKanalFilterLauf(int spalten, int zeilen, uint16_t* e1, uint16_t* e2, uint16_t* e3,
                                    const CBereich_Offset* b, uint16_t* a1, uint16_t* a2, uint16_t* a3)
{
    if (!facade)
        return -1;
    SetPrm();
    DreiKanalVorbereiten(spalten, zeilen, e1, e2, e3, b, a1, a2, a3);
    return facade->RauschFilterRGBBereich(nummer, &bereich, &ein[0], &ein[1], &ein[2], &aus[0], &aus[1], &aus[2]);
}

int CXMT_Noise::ZeittabelleAnhaengen(CTimeTable* ziel)
{
    if (!facade)
        return -1;
    // A pass without a time table, or a null target, is not an error: nothing is appended and the
    // answer is still 0.
    if (const CTimeTable* lauf = facade->LaufTimeTable(nummer); lauf && ziel)
        static_cast<void>(ziel->AddTable(*lauf));  // a full log drops entries; never fails
    return 0;
}

// ------------------------------------------------------------- sharpness

CXMT_Sharpness::CXMT_Sharpness(RalixInterpolationsInterface1* f, bool o) : CXMT_Interface(f, o)
{
    CXMT_Sharpness::GetPrm();
}

int CXMT_Sharpness::GetPrm()
{
    return Abholen(Allgemein(), facade, 11001, [this](int* iw, double*) {
        std::copy(iw, iw + 10, schaerfe);
    });
}

int CXMT_Sharpness::SetPrm()
{
    return Zurueckschreiben(*this, 11001, [this](int* iw, double*) { std::copy(schaerfe, schaerfe + 10, iw); });
}

// ----------------------------------------------------------- desaturation

CXMT_Desaturation::CXMT_Desaturation(RalixInterpolationsInterface1* f, bool o) : CXMT_Interface(f, o)
{
    CXMT_Desaturation::GetPrm();
}

int CXMT_Desaturation::GetPrm()
{
    return Abholen(Allgemein(), facade, 12001, [this](int*, double* dw) {
        d0 = dw[0];
        d1 = dw[1];
        d2 = dw[2];
        d4 = dw[4];
        // With double 4 at 4.0 and double 8 at 2.0 the ratio is 0.5; if d4 is then set to 6.0,
        // SetPrm writes 3.0 to double 8. A double 4 that is not positive gives no usable ratio, so
        // 1.0 stands in and double 8 will be written equal to double 4.
        verhaeltnis8 = d4 > 0.0 ? dw[8] / d4 : 1.0;
    });
}

int CXMT_Desaturation::SetPrm()
{
    return Zurueckschreiben(*this, 12001, [this](int*, double* dw) {
        dw[0] = d0;
        dw[1] = d1;
        dw[2] = d2;
        dw[4] = d4;
        dw[8] = d4 * verhaeltnis8;
    });
}

// ---------------------------------------------------------------- desmear

CXMT_Desmear::CXMT_Desmear(RalixInterpolationsInterface1* f, bool o) : CXMT_Interface(f, o)
{
    CXMT_Desmear::GetPrm();
}

int CXMT_Desmear::GetPrm()
{
    return Abholen(Allgemein(), facade, 13001, [this](int* iw, double* dw) {
        modus = iw[0];
        std::copy(dw, dw + 3, werte);
    });
}

int CXMT_Desmear::SetPrm()
{
    return Zurueckschreiben(*this, 13001, [this](int* iw, double* dw) {
        iw[0] = modus;
        std::copy(werte, werte + 3, dw);
    });
}

// ----------------------------------------------------------- RGB dynamics

CXMT_RGBDynamics::CXMT_RGBDynamics(RalixInterpolationsInterface1* f, bool o) : CXMT_Interface(f, o)
{
    CXMT_RGBDynamics::GetPrm();
}

int CXMT_RGBDynamics::GetPrm()
{
    return Abholen(Allgemein(), facade, 14001, [this](int*, double* dw) {
        std::copy(dw, dw + 5, werte);
    });
}

int CXMT_RGBDynamics::SetPrm()
{
    // The ints are not touched by the lambda, so they return to block 14001 as they were read.
    return Zurueckschreiben(*this, 14001, [this](int*, double* dw) { std::copy(werte, werte + 5, dw); });
}

// ------------------------------------------------------------- dual output

CXMT_DualOutput::CXMT_DualOutput(RalixInterpolationsInterface1* f, bool o) : CXMT_Interface(f, o)
{
    CXMT_DualOutput::GetPrm();
}

int CXMT_DualOutput::GetPrm()
{
    return Abholen(Allgemein(), facade, 16001, [this](int* iw, double* dw) {
        std::copy(iw, iw + 3, werte);
        d0 = dw[0];
    });
}

int CXMT_DualOutput::SetPrm()
{
    return Zurueckschreiben(*this, 16001, [this](int* iw, double* dw) {
        std::copy(werte, werte + 3, iw);
        dw[0] = d0;
    });
}

// ----------------------------------------------------------- interpolation

CXMT_Interpolation::CXMT_Interpolation(RalixInterpolationsInterface1* f, bool o) : CXMT_Interface(f, o)
{
    CXMT_Interpolation::GetPrm();
}

int CXMT_Interpolation::GetPrm()
{
    return Abholen(Allgemein(), facade, 2000, [this](int* iw, double* dw) {
        interpolation[0] = iw[0];
        interpolation[1] = iw[1];
        std::copy(iw + 4, iw + 9, interpolation + 2);
        // Overwrites the work arrays with block 4001, so the values of block 2000 must have been
        // copied out by now.
        Lesen(4001, iw, dw);
        for (int k = 0; k < 4; ++k) {
            const int lo = iw[2 * k], hi = iw[2 * k + 1];
            // The interval 10 .. 20 becomes centre 15 and width 10. This lets a caller shift or
            // widen it by changing one number.
            zentrum[k] = (lo + hi) / 2;
            breite[k] = hi - lo;
        }
    });
}

int CXMT_Interpolation::SetPrm()
{
    if (Umschreiben(facade, 2000, [this](int* iw, double*) {
            iw[0] = interpolation[0];
            iw[1] = interpolation[1];
            std::copy(interpolation + 2, interpolation + 7, iw + 4);
        }) != 0)
        return -1;
    // The write to block 2000 has already shown that there is a facade, so this result needs no
    // check.
    Umschreiben(facade, 4001, [this](int* iw, double*) {
        for (int k = 0; k < 4; ++k) {
            // Integer halves on both sides of the centre: centre 15 and width 10 give 10 .. 20
            // again. The remainder of an odd width is dropped, so centre 12 and width 5 are
            // written as 10 .. 14.
            iw[2 * k] = zentrum[k] - breite[k] / 2;
            iw[2 * k + 1] = zentrum[k] + breite[k] / 2;
        }
    });
    CXMT_Interface::SetPrm();
    return 0;
}

// ------------------------------------------------------------------- zoom

CXMT_Zoom::CXMT_Zoom(RalixInterpolationsInterface1* f, bool o) : facade(f), owned(o) {}

CXMT_Zoom::~CXMT_Zoom()
{
    if (owned)
        delete facade;
}

// Writes the same two ints as SetPrmHalb, so whichever of the two ran last determines block 17001.
int CXMT_Zoom::SetPrm()
{
    return Umschreiben(facade, 17001, [this](int* iw, double*) {
        iw[0] = halb ? faktor >> 1 : faktor;
        // Uses iw[0] after the halving above, so the order of the two lines matters. With faktor
        // 8, halb set and p negative, int 0 is 4 and int 1 is 2; a p of 0 or more is written
        // unchanged.
        iw[1] = p < 0 ? iw[0] >> 1 : p;
    });
}

int CXMT_Zoom::SetPrmHalb()
{
    return Umschreiben(facade, 17001, [this](int* iw, double*) {
        int v = start < 0 ? faktor >> 1 : start;
        // The flag halves an explicitly given start as well as the derived one. With faktor 8,
        // start negative and halb set, v goes from 4 to 2, and a negative q then makes int 1 equal
        // to 1.
        if (halb)
            v >>= 1;
        iw[0] = v;
        iw[1] = q < 0 ? iw[0] >> 1 : q;
    });
}
