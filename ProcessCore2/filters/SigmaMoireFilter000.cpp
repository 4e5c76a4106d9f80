#include "SigmaMoireFilter000.h"

#include "DreiEbenenArithmetik.h"
#include "KastenFilter000.h"
#include "KontrastMass.h"
#include "PixelBaender.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int kAnteil = 0x7fff; // scale of the chromaticity shares

[[nodiscard]] int Code(int k)
{
    return k == 0 ? 0 : (k == -1 ? 8 : 7);
}

void Kopie(const CI2Matrix* from, CI2Matrix* to)
{
    if (from->data == to->data)
        return;
    EbeneKopieren(*from, to->data);
}

} // namespace

SigmaMoireFilter000::SigmaMoireFilter000() : timeTable(std::make_unique<CTimeTable>()) {}

void SigmaMoireFilter000::Schritt(const char* format, int value)
{
    char text[80];
    std::snprintf(text, sizeof text, format, value);
    static_cast<void>(LogText(text));  // logging has no failure to answer
    if (ablaufUeberwachung != nullptr)
        static_cast<void>(ablaufUeberwachung->Schritt(100));  // an abort is thrown, not answered
}

int SigmaMoireFilter000::LogText(const char* text)
{
    // Room for the cut text and four ints; the entry keeps 79 characters.
    char label[80 + 64];
    std::snprintf(label, sizeof label, "%.79s : %d %d %d %d ", text ? text : "", rows, columns, 0, 0);
    label[79] = '\0';
    static_cast<void>(timeTable->AddEntry(schrittZaehler++, label));  // a full log drops entries; never fails
    return 1;
}

void SigmaMoireFilter000::Kasten(int n, CI2Matrix* in, CI2Matrix* out)
{
    const int k = HaloBaender(*in, *out, n, 2 * n + 3, nullptr, [n](const CI2Matrix& a, CI2Matrix& b) {
        KastenFilter000 f;
        return f.Filterung(n, const_cast<CI2Matrix*>(&a), &b);
    });
    if (k != 0)
        throw k;
}

void SigmaMoireFilter000::Sigma(int n, CI2Matrix* in, CI2Matrix* out)
{
    const int k = HaloBaender(*in, *out, n, 2 * n + 3, nullptr, [n](const CI2Matrix& a, CI2Matrix& b) {
        KastenFilter002 f;
        // Its refusals come back negative, what it caught (2 for memory)
        // positive.
        const int r = f.Filterung(n, const_cast<CI2Matrix*>(&a), &b);
        return r > 0 ? r : Code(r);
    });
    if (k != 0)
        throw k;
}

void SigmaMoireFilter000::Differenz(const CI2Matrix* a, CI2Matrix* b)
{
    const uint16_t* x = a->data;
    uint16_t* y = b->data;
    PixelBaender(*a, [&](std::size_t s, std::size_t e) {
        for (std::size_t i = s; i < e; ++i)
            y[i] = uint16_t(x[i] > y[i] ? x[i] - y[i] : y[i] - x[i]);
    });
}

void SigmaMoireFilter000::Summe(CI2Matrix* sum, const CI2Matrix* add)
{
    if (GwMax < 2)
        return;
    uint16_t* s = sum->data;
    const uint16_t* a = add->data;
    const int m = GwMax;
    PixelBaender(*sum, [&](std::size_t b, std::size_t e) {
        for (std::size_t i = b; i < e; ++i)
            s[i] = uint16_t(std::min(m, int(s[i]) + int(a[i])));
    });
}

void SigmaMoireFilter000::LokalesSigma(int n, CI2Matrix* X, CI2Matrix* A, CI2Matrix* B)
{
    Kasten(n, X, B);
    Schritt("Klassifizierung Kasten0 Len = %d ", n);
    Differenz(X, B);
    Schritt("Klassifizierung BildDifferenzAbsolut");
    Sigma(n, B, A);
    Schritt("Klassifizierung Kasten2 Len = %d ", n);
}

int SigmaMoireFilter000::Klassifizierung(CI2Matrix* X, CI2Matrix* A, CI2Matrix* B)
{
    const int n = FilterLen;
    LokalesSigma(n, X, A, B);
    Kasten(n, A, B);
    Schritt("Klassifizierung Kasten0 Len = %d ", n);
    Differenz(A, B);
    Schritt("Klassifizierung BildDifferenzAbsolut");
    return 1;
}

namespace {

// The contrast measure at distance d of the local sigma, in row bands.
template <class Mass>
void Kontrast(int d, CI2Matrix* A, CI2Matrix* B, Mass mass)
{
    const int k = HaloBaender(*A, *B, d, d + 1, nullptr,
                              [&](const CI2Matrix& a, CI2Matrix& b) { return Code(mass(d, a, b)); });
    if (k != 0)
        throw k;
}

} // namespace

template <class Mass>
int SigmaMoireFilter000::SigmaKontrast(CI2Matrix* X, CI2Matrix* A, CI2Matrix* B, Mass mass, const char* text)
{
    const int n = FilterLen;
    LokalesSigma(n, X, A, B);
    Kontrast(2 * n, A, B, mass);
    Schritt(text, 2 * n);
    return 1;
}

int SigmaMoireFilter003::Klassifizierung(CI2Matrix* X, CI2Matrix* A, CI2Matrix* B)
{
    return SigmaKontrast(
        X, A, B, [](int d, const CI2Matrix& a, CI2Matrix& b) { return KontrastMassRelativ(d, a, b); },
        "Klassifizierung ParallelerGradientenBetragRelativ Len = %d ");
}

int SigmaMoireFilter004::Klassifizierung(CI2Matrix* X, CI2Matrix* A, CI2Matrix* B)
{
    return SigmaKontrast(
        X, A, B, [](int d, const CI2Matrix& a, CI2Matrix& b) { return KontrastMass(d, a, b); },
        "Klassifizierung ParallelerGradientenBetragRelativ1 Len = %d ");
}

int SigmaMoireFilter000::Korrektur(CI2Matrix* X, CI2Matrix* A, CI2Matrix* C)
{
    Kasten(FilterLen, X, A);
    Schritt("Korrektur Kasten0 Len = %d ", FilterLen);
    uint16_t* x = X->data;
    const uint16_t* a = A->data;
    const uint16_t* c = C->data;
    const int swl = Swl;
    PixelBaender(*X, [&](std::size_t s, std::size_t e) {
        for (std::size_t i = s; i < e; ++i)
            if (c[i] < swl)
                x[i] = a[i];
    });
    Schritt("Korrektur Differenz Swl = %d ", Swl);
    return 1;
}

int SigmaMoireFilter000::Init()
{
    rows = bild[0]->rows;
    columns = bild[0]->columns;
    try {
        W1.Allokieren(rows, columns);
        W2.Allokieren(rows, columns);
        W3.Allokieren(rows, columns);
    } catch (int code) {
        return code;
    }
    return 0;
}

int SigmaMoireFilter000::FreigabeSpeicher()
{
    W1.Freigeben();
    W2.Freigeben();
    W3.Freigeben();
    W4.Freigeben();
    return 1;
}

int SigmaMoireFilter000::PlanesPruefen(std::initializer_list<CI2Matrix*> planes)
{
    const int count = int(planes.size());
    std::copy(planes.begin(), planes.end(), bild);
    for (int i = 0; i < count; ++i)
        if (!bild[i] || !bild[i]->data || bild[i]->rows != bild[0]->rows || bild[i]->columns != bild[0]->columns)
            return 8;
    // The box windows need 2 FilterLen + 1 samples within rows - 2 and
    // columns - 2; the contrast measures 2 FilterLen within both.
    const long long mindestens = 2LL * FilterLen + 3;
    if (bild[0]->rows < mindestens || bild[0]->columns < mindestens)
        return 7;
    return 0;
}

void SigmaMoireFilter000::LaufBeginn()
{
    if (ablaufUeberwachung != nullptr)
        static_cast<void>(ablaufUeberwachung->SetTeiler(100));  // cannot fail
    schrittZaehler = 0;
    static_cast<void>(timeTable->Reset());  // cannot fail
    // Carries the size of the previous run: this run's is set by Init.
    static_cast<void>(LogText("Start Sigma"));  // logging has no failure to answer
    const int k = Init();
    if (k != 0)
        throw k;
}

template <class Steps>
int SigmaMoireFilter000::Lauf(Steps&& steps)
{
    try {
        LaufBeginn();
        steps();
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
        return 0;
    } catch (int code) {
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
        return code;
    } catch (const std::bad_alloc&) {
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
        return 2;
    }
}

int SigmaMoireFilter000::FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                      CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    if (const int k = PlanesPruefen({inRed, inGreen, inBlue, outRed, outGreen, outBlue}); k != 0)
        return k;
    return Lauf([&] {
        // The passes throw their failures.
        static_cast<void>(Klassifizierung(inRed, W1.get(), W2.get()));
        static_cast<void>(Klassifizierung(inGreen, W1.get(), W3.get()));
        Summe(W2.get(), W3.get());
        Schritt("Korrektur BildSumme GwMax = %d ", GwMax);
        static_cast<void>(Klassifizierung(inBlue, W1.get(), W3.get()));  // failures are thrown
        Summe(W2.get(), W3.get());
        Schritt("Korrektur BildSumme GwMax = %d ", GwMax);
        // The shares are corrected in work planes and reach the outputs only
        // after the last pass that may want memory (the box filters' band
        // buffers): a run that finds none leaves the outputs, and planes
        // the caller filters in place, as they were.
        W4.Allokieren(rows, columns);
        CI2Matrix* arbeit[3] = {W3.get(), W1.get(), W4.get()};
        for (int k = 0; k < 3; ++k) {
            Kopie(bild[k], arbeit[k]);
            Schritt("Korrektur SchnelleBildCopy");
        }
        ChromatizitaetBerechnen(*arbeit[0], *arbeit[1], *arbeit[2], kAnteil);
        Schritt("Farb_Ton1  GwMax = %d ", kAnteil);
        // Green is the input's: W1 is free again for the box means.
        SigmaMoireFilter000::Korrektur(arbeit[0], W1.get(), W2.get());
        SigmaMoireFilter000::Korrektur(arbeit[2], W1.get(), W2.get());
        Kopie(inGreen, outGreen);
        Kopie(arbeit[0], outRed);
        Kopie(arbeit[2], outBlue);
        ChromatizitaetZurueckrechnen(*outRed, *outGreen, *outBlue, kAnteil);
        Schritt("Farb_Ton1Invers  GwMax = %d ", kAnteil);
    });
}

int SigmaMoireFilter000::KlassifizierungSumme(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue,
                                              CI2Matrix* out)
{
    if (const int k = PlanesPruefen({inRed, inGreen, inBlue, out}); k != 0)
        return k;
    return Lauf([&] {
        // The sum grows in a work plane and reaches out after the last pass
        // that may want memory, as in FilterungRGB.
        static_cast<void>(Klassifizierung(inRed, W1.get(), W2.get()));  // failures are thrown
        static_cast<void>(Klassifizierung(inGreen, W1.get(), W3.get()));  // failures are thrown
        Summe(W3.get(), W2.get());
        static_cast<void>(Klassifizierung(inBlue, W1.get(), W2.get()));  // failures are thrown
        Summe(W3.get(), W2.get());
        Kopie(W3.get(), out);
    });
}

int SigmaMoireFilter000::KlassifizierungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue,
                                            CI2Matrix* outRed, CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    if (const int k = PlanesPruefen({inRed, inGreen, inBlue, outRed, outGreen, outBlue}); k != 0)
        return k;
    return Lauf([&] {
        // The passes throw their failures.
        static_cast<void>(Klassifizierung(inRed, W1.get(), W2.get()));
        static_cast<void>(Klassifizierung(inGreen, W1.get(), W3.get()));
        W4.Allokieren(rows, columns);
        static_cast<void>(Klassifizierung(inBlue, W1.get(), W4.get()));  // failures are thrown
        Kopie(W2.get(), outRed);
        Kopie(W3.get(), outGreen);
        Kopie(W4.get(), outBlue);
    });
}

int SigmaMoireFilter000::SetAblaufUeberwachung(AblaufUeberwachung* monitor)
{
    ablaufUeberwachung = monitor;
    return 1;
}

int SigmaMoireFilter000::SetParameter(const int* values)
{
    if (values != nullptr) {
        FilterLen = std::max(values[0], 1);
        Swl = std::max(values[1], 1);
    }
    return 1;
}

int SigmaMoireFilter000::GetParameter(int* values)
{
    if (values != nullptr) {
        values[0] = FilterLen;
        values[1] = Swl;
    }
    return 1;
}
