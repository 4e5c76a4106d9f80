#include "MaskMoireFilter000.h"

#include "BandRunner.h"
#include "KastenFilter000.h"
#include "PixelBaender.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

// Three planes of one sample type, read and written by row and column.
template <class Matrix>
struct Ebenen {
    using Wert = std::remove_pointer_t<decltype(Matrix::data)>;
    Matrix *i1, *i2, *i3, *o1, *o2, *o3;
    int grenze;
    std::size_t C;
    void Lesen(int y, int x, int& a, int& g, int& b) const
    {
        const std::size_t i = std::size_t(y) * C + std::size_t(x);
        a = i1->data[i];
        g = i2->data[i];
        b = i3->data[i];
    }
    [[nodiscard]] int Gruen(int y, int x) const { return i2->data[std::size_t(y) * C + std::size_t(x)]; }
    void Schreiben(int y, int x, int a, int b) const
    {
        const std::size_t i = std::size_t(y) * C + std::size_t(x);
        o1->data[i] = Wert(a);
        o3->data[i] = Wert(b);
    }
    static void Kopie(const Matrix* a, Matrix* b)
    {
        if (a->data == b->data)
            return;
        if constexpr (sizeof(Wert) == sizeof(uint16_t))
            PixelBaender(*a, [&](std::size_t s, std::size_t e) {
                std::memcpy(b->data + s, a->data + s, (e - s) * sizeof(uint16_t));
            });
        else
            std::memcpy(b->data, a->data, std::size_t(a->rows) * std::size_t(a->columns));
    }
    void GruenKopieren() const { Kopie(i2, o2); }
    void AllesKopieren() const
    {
        Kopie(i1, o1);
        Kopie(i2, o2);
        Kopie(i3, o3);
    }
};

// Interleaved: rows of `columns` bytes, three bytes a pixel.
struct RGB24 {
    CI1Matrix *ein, *aus;
    int grenze;
    void Lesen(int y, int x, int& a, int& g, int& b) const
    {
        const uint8_t* p = ein->data + std::size_t(y) * std::size_t(ein->columns) + 3 * std::size_t(x);
        a = p[0];
        g = p[1];
        b = p[2];
    }
    // Green from the output copy.
    [[nodiscard]] int Gruen(int y, int x) const
    {
        return aus->data[std::size_t(y) * std::size_t(aus->columns) + 3 * std::size_t(x) + 1];
    }
    void Schreiben(int y, int x, int a, int b) const
    {
        uint8_t* p = aus->data + std::size_t(y) * std::size_t(aus->columns) + 3 * std::size_t(x);
        p[0] = uint8_t(a);
        p[2] = uint8_t(b);
    }
    void AllesKopieren() const
    {
        if (ein->data == aus->data)
            return;
        if (ein->columns == aus->columns) {
            std::memcpy(aus->data, ein->data, std::size_t(ein->rows) * std::size_t(ein->columns));
            return;
        }
        const std::size_t n = std::size_t(std::min(ein->columns, aus->columns));
        for (int y = 0; y < ein->rows; ++y)
            std::memcpy(aus->data + std::size_t(y) * std::size_t(aus->columns),
                        ein->data + std::size_t(y) * std::size_t(ein->columns), n);
    }
    void GruenKopieren() const { AllesKopieren(); }
};

// The mask as given: 8 or 16 bits, with its own row length.
struct Maske {
    const uint8_t* m8 = nullptr;
    const uint16_t* m16 = nullptr;
    std::size_t stride = 0;
    [[nodiscard]] int Wert(int y, int x) const
    {
        const std::size_t i = std::size_t(y) * stride + std::size_t(x);
        return m8 ? m8[i] : m16[i];
    }
};

// First and third colour from their smoothed shares f, g (of K) and green d.
inline void Rueckrechnung(int64_t f, int64_t g, int64_t d, int64_t M, int& o1, int& o3)
{
    constexpr int64_t K = MaskMoireFilter000::ColMax; // a constant divisor becomes a multiplication
    const int64_t h = f + g;
    int64_t l;
    if (h < K) {
        l = K - h;
    } else {
        f = K * f / h;
        g = K * g / h;
        l = 1;
    }
    const int64_t T = std::min(2 * K + d, K * d / l); // the estimated colour sum
    if (T <= 0) {
        o1 = o3 = 0;
        return;
    }
    o1 = int(std::clamp<int64_t>(f * T / K, 0, M));
    o3 = int(std::clamp<int64_t>(g * T / K, 0, M));
}

// body(y) for every row, in bands on all cores.
template <class Body>
void Zeilenweise(int rows, int columns, Body&& body)
{
    if (const int code = BandRunner{rows, BandHoehe(rows, columns)}.Run([&](int first, int end) {
        for (int y = first; y < end; ++y)
            body(y);
        return 0;
    }))
        throw code;
}

} // namespace

struct MaskMoireFilter000::Form {
    virtual ~Form() = default;
    virtual void Anteile(MaskMoireFilter000& f, CI2Matrix& first, CI2Matrix& third, const Maske* m) = 0;
    virtual void Rueck(MaskMoireFilter000& f, const Maske* m) = 0;
    virtual void Gruen() = 0;
    virtual void Alles() = 0;
    int zeilen = 0, spalten = 0;
    // The whole-image run's copy step: green only, or the interleaved image.
    const char* kopieText = "Korrektur SchnelleBildCopy";
};

namespace {

template <class F>
struct FormVon : MaskMoireFilter000::Form {
    F f;
    explicit FormVon(F form, int r, int c) : f(form)
    {
        zeilen = r;
        spalten = c;
    }
    void Anteile(MaskMoireFilter000& filter, CI2Matrix& first, CI2Matrix& third, const Maske* m) override
    {
        constexpr int64_t K = MaskMoireFilter000::ColMax;
        const int schwelle = filter.MarkierSwl;
        const std::size_t C = std::size_t(spalten);
        Zeilenweise(zeilen, spalten, [&](int y) {
            uint16_t* p = first.data + std::size_t(y) * C;
            uint16_t* q = third.data + std::size_t(y) * C;
            for (int x = 0; x < spalten; ++x) {
                int a, g, b;
                f.Lesen(y, x, a, g, b);
                const int64_t s = int64_t(a) + g + b;
                const bool an = !m || m->Wert(y, x) > schwelle;
                p[x] = uint16_t(an && s != 0 ? a * K / s : 0);
                q[x] = uint16_t(an && s != 0 ? b * K / s : 0);
            }
        });
    }
    void Rueck(MaskMoireFilter000& filter, const Maske* m) override
    {
        const int64_t M = f.grenze;
        const int schwelle = filter.MarkierSwl;
        const std::size_t C = std::size_t(spalten);
        const uint16_t* A = filter.A->data;
        const uint16_t* B = filter.B->data;
        Zeilenweise(zeilen, spalten, [&](int y) {
            for (int x = 0; x < spalten; ++x) {
                if (m && m->Wert(y, x) <= schwelle)
                    continue;
                const std::size_t i = std::size_t(y) * C + std::size_t(x);
                int o1, o3;
                Rueckrechnung(A[i], B[i], f.Gruen(y, x), M, o1, o3);
                f.Schreiben(y, x, o1, o3);
            }
        });
    }
    void Gruen() override { f.GruenKopieren(); }
    void Alles() override { f.AllesKopieren(); }
};

} // namespace

MaskMoireFilter000::MaskMoireFilter000() : timeTable(std::make_unique<CTimeTable>()) {}

int MaskMoireFilter000::LogText(const char* text)
{
    // Room for the cut text and four ints; the entry keeps 79 characters.
    char label[80 + 64];
    std::snprintf(label, sizeof label, "%.79s : %d %d %d %d ", text ? text : "", rows, columns, 0, 0);
    label[79] = '\0';
    static_cast<void>(timeTable->AddEntry(schrittZaehler++, label));  // a full log drops entries; never fails
    return 1;
}

void MaskMoireFilter000::Eintrag(const char* format, int value)
{
    char text[80];
    std::snprintf(text, sizeof text, format, value);
    static_cast<void>(LogText(text));  // logging has no failure to answer
}

void MaskMoireFilter000::Fortschritt(long long units)
{
    // An abort is thrown, not answered.
    if (ablaufUeberwachung != nullptr)
        static_cast<void>(ablaufUeberwachung->Schritt(int(std::min<long long>(units, 0x7fffffff))));
}

void MaskMoireFilter000::Init(int r, int c)
{
    rows = r;
    columns = c;
    gespeicherteFilterLen = FilterLen;
    int n = FilterLen;
    if (2LL * n + 1 > c - 2)
        n = (c - 3) / 2;
    if (2LL * n + 1 > r - 2)
        n = (r - 3) / 2;
    if (2 * n + 1 > 254)
        n = 126;
    FilterLen = n;
    if (n < 1)
        throw 7;
    A.Allokieren(r, c);
    B.Allokieren(r, c);
    C.Allokieren(r, c);
    D.Allokieren(r, c);
    if (ablaufUeberwachung != nullptr)
        static_cast<void>(ablaufUeberwachung->SetTeiler(c));  // cannot fail
}

void MaskMoireFilter000::Freigabe()
{
    FilterLen = gespeicherteFilterLen;
    A.Freigeben();
    B.Freigeben();
    C.Freigeben();
    D.Freigeben();
}

namespace {

// Box runs in row bands; mean (000), sum (001), or normalised by a divisor.
[[nodiscard]] int Box(int n, CI2Matrix* in, CI2Matrix* out, AblaufUeberwachung* monitor, int art, CI2Matrix* divisor = nullptr)
{
    return HaloBaender(*in, *out, n, 2 * n + 3, monitor, [&](const CI2Matrix& a, CI2Matrix& b) {
        CI2Matrix* ein = const_cast<CI2Matrix*>(&a);
        if (art == 0) {
            KastenFilter000 f;
            return f.Filterung(n, ein, &b);
        }
        if (art == 1) {
            KastenFilter001 f;
            return f.Filterung(n, ein, &b);
        }
        CI2Matrix d{a.rows, a.columns, divisor->data + (a.data - in->data)};
        try {
            KastenFilter003 f;
            static_cast<void>(f.FilterungNormiert(n, ein, &b, &d));  // failures are thrown
        } catch (int code) {
            return code;
        }
        return 0;
    });
}

void Pruefen(int k)
{
    if (k != 0)
        throw k;
}

} // namespace

template <class Steps>
int MaskMoireFilter000::Lauf(const Form& form, const char* startText, Steps&& steps)
{
    try {
        schrittZaehler = 0;
        static_cast<void>(timeTable->Reset());  // cannot fail
        static_cast<void>(LogText(startText));  // logging has no failure to answer
        Init(form.zeilen, form.spalten);
        steps(1LL * rows * columns);
        Freigabe();
        return 0;
    } catch (int code) {
        Freigabe();
        return code;
    } catch (const std::bad_alloc&) {
        Freigabe();
        return 2;
    }
}

int MaskMoireFilter000::Ganz(Form& form)
{
    return Lauf(form, "Start Mask", [&](long long flaeche) {
        form.Anteile(*this, *C, *D, nullptr);
        Eintrag("Farb_TonKomplett  ColMax = %d ", ColMax);
        Fortschritt(flaeche);
        Pruefen(Box(FilterLen, C.get(), A.get(), ablaufUeberwachung, 0));
        Eintrag("KastenFilterKrt Rot FilterLen = %d ", FilterLen);
        Pruefen(Box(FilterLen, D.get(), B.get(), ablaufUeberwachung, 0));
        Eintrag("KastenFilterKrt Blau FilterLen = %d ", FilterLen);
        form.Gruen();
        Eintrag(form.kopieText);
        Fortschritt(flaeche);
        form.Rueck(*this, nullptr);
        Eintrag("Farb_TonKomplettInvers  ColMax = %d ", ColMax);
        Fortschritt(flaeche);
    });
}

int MaskMoireFilter000::Maskiert(Form& form, const uint8_t* m8, const uint16_t* m16, int stride,
                                 const char* maskenText)
{
    Maske m;
    m.m8 = m8;
    m.m16 = m16;
    m.stride = std::size_t(stride);
    return Lauf(form, "Start Sigma", [&](long long flaeche) {
        // The mask read straight into its marks: 1 above the threshold.
        const int schwelle = MarkierSwl;
        const std::size_t Cc = std::size_t(columns);
        uint16_t* c = C->data;
        Zeilenweise(rows, columns, [&](int y) {
            for (int x = 0; x < columns; ++x)
                c[std::size_t(y) * Cc + std::size_t(x)] = uint16_t(m.Wert(y, x) > schwelle ? 1 : 0);
        });
        Eintrag(maskenText);
        Fortschritt(flaeche);
        Eintrag("Digitalisierung MarkierSwl = %d ", MarkierSwl);
        Fortschritt(flaeche);
        // The number of marked pixels in every box.
        Pruefen(Box(FilterLen, C.get(), D.get(), ablaufUeberwachung, 1));
        Eintrag("Normierungsfaktoren FilterLen = %d ", FilterLen);
        form.Anteile(*this, *B, *C, &m);
        Eintrag("Farb_TonReduziert  ColMax = %d ", ColMax);
        Fortschritt(flaeche);
        // Mean shares over the marked pixels of each box.
        Pruefen(Box(FilterLen, B.get(), A.get(), ablaufUeberwachung, 2, D.get()));
        Eintrag("KastenFilterKrt Rot FilterLen = %d ", FilterLen);
        Pruefen(Box(FilterLen, C.get(), B.get(), ablaufUeberwachung, 2, D.get()));
        Eintrag("KastenFilterKrt Blau FilterLen = %d ", FilterLen);
        form.Alles();
        Eintrag(form.kopieText);
        Fortschritt(flaeche);
        form.Rueck(*this, &m);
        Eintrag("Farb_TonReduziertInver  ColMax = %d ", ColMax);
        Fortschritt(flaeche);
    });
}

namespace {

[[nodiscard]] bool Gueltig(const CI1Matrix* m)
{
    return m && m->data && m->rows > 0 && m->columns > 0;
}
[[nodiscard]] bool Gueltig(const CI2Matrix* m)
{
    return m && m->data && m->rows > 0 && m->columns > 0;
}
template <class M>
[[nodiscard]] bool Gleich(const M* a, const M* b)
{
    return Gueltig(a) && Gueltig(b) && a->rows == b->rows && a->columns == b->columns;
}
template <class M>
[[nodiscard]] bool SechsGleich(M* a, M* b, M* c, M* d, M* e, M* f)
{
    return Gleich(a, b) && Gleich(a, c) && Gleich(a, d) && Gleich(a, e) && Gleich(a, f);
}
[[nodiscard]] bool Leer(const void* mask, const void* data)
{
    return mask == nullptr || data == nullptr;
}

FormVon<RGB24> Form24(int width, CI1Matrix* in, CI1Matrix* out, int gwMax)
{
    FormVon<RGB24> form(RGB24{in, out, std::min(gwMax, 255)}, in->rows, width);
    form.kopieText = "Korrektur CopyRGBinRGBout";
    return form;
}

// Three planes, each sample at most `grenze`.
template <class M>
FormVon<Ebenen<M>> DreiEbenen(M* in1, M* in2, M* in3, M* out1, M* out2, M* out3, int grenze)
{
    return FormVon<Ebenen<M>>(Ebenen<M>{in1, in2, in3, out1, out2, out3, grenze, std::size_t(in1->columns)},
                              in1->rows, in1->columns);
}

} // namespace

int MaskMoireFilter000::FilterungRGB24(int width, CI1Matrix* in, CI1Matrix* out)
{
    if (!Gueltig(in) || !Gueltig(out) || width < 1 || in->rows != out->rows || 3LL * width > in->columns ||
        3LL * width > out->columns)
        return 8;
    FormVon<RGB24> form = Form24(width, in, out, GwMax);
    return Ganz(form);
}

int MaskMoireFilter000::FilterungRGB24Maske(int width, CI1Matrix* mask, CI1Matrix* in, CI1Matrix* out)
{
    if (Leer(mask, mask ? mask->data : nullptr))
        return FilterungRGB24(width, in, out);
    if (!Gueltig(in) || !Gueltig(out) || width < 1 || in->rows != out->rows || 3LL * width > in->columns ||
        3LL * width > out->columns || mask->rows != in->rows || mask->columns < width)
        return 8;
    FormVon<RGB24> form = Form24(width, in, out, GwMax);
    return Maskiert(form, mask->data, nullptr, mask->columns, "Convert");
}

int MaskMoireFilter000::FilterungRGB8(CI1Matrix* in1, CI1Matrix* in2, CI1Matrix* in3, CI1Matrix* out1,
                                      CI1Matrix* out2, CI1Matrix* out3)
{
    if (!SechsGleich(in1, in2, in3, out1, out2, out3))
        return 8;
    auto form = DreiEbenen(in1, in2, in3, out1, out2, out3, std::min(GwMax, 255));
    return Ganz(form);
}

int MaskMoireFilter000::FilterungRGB8Maske(CI1Matrix* mask, CI1Matrix* in1, CI1Matrix* in2, CI1Matrix* in3,
                                           CI1Matrix* out1, CI1Matrix* out2, CI1Matrix* out3)
{
    if (Leer(mask, mask ? mask->data : nullptr))
        return FilterungRGB8(in1, in2, in3, out1, out2, out3);
    if (!SechsGleich(in1, in2, in3, out1, out2, out3) || !Gleich(mask, in1))
        return 8;
    auto form = DreiEbenen(in1, in2, in3, out1, out2, out3, std::min(GwMax, 255));
    return Maskiert(form, mask->data, nullptr, mask->columns, "Convert");
}

int MaskMoireFilter000::FilterungRGB16(CI2Matrix* in1, CI2Matrix* in2, CI2Matrix* in3, CI2Matrix* out1,
                                       CI2Matrix* out2, CI2Matrix* out3)
{
    if (!SechsGleich(in1, in2, in3, out1, out2, out3))
        return 8;
    auto form = DreiEbenen(in1, in2, in3, out1, out2, out3, std::clamp(GwMax, 0, 0xffff));
    return Ganz(form);
}

int MaskMoireFilter000::FilterungRGB16Maske8(CI1Matrix* mask, CI2Matrix* in1, CI2Matrix* in2, CI2Matrix* in3,
                                             CI2Matrix* out1, CI2Matrix* out2, CI2Matrix* out3)
{
    if (Leer(mask, mask ? mask->data : nullptr))
        return FilterungRGB16(in1, in2, in3, out1, out2, out3);
    if (!SechsGleich(in1, in2, in3, out1, out2, out3) || !Gueltig(mask) || mask->rows != in1->rows ||
        mask->columns != in1->columns)
        return 8;
    auto form = DreiEbenen(in1, in2, in3, out1, out2, out3, std::clamp(GwMax, 0, 0xffff));
    return Maskiert(form, mask->data, nullptr, mask->columns, "Convert");
}

int MaskMoireFilter000::FilterungRGB16Maske16(CI2Matrix* mask, CI2Matrix* in1, CI2Matrix* in2, CI2Matrix* in3,
                                              CI2Matrix* out1, CI2Matrix* out2, CI2Matrix* out3)
{
    if (Leer(mask, mask ? mask->data : nullptr))
        return FilterungRGB16(in1, in2, in3, out1, out2, out3);
    if (!SechsGleich(in1, in2, in3, out1, out2, out3) || !Gleich(mask, in1))
        return 8;
    auto form = DreiEbenen(in1, in2, in3, out1, out2, out3, std::clamp(GwMax, 0, 0xffff));
    return Maskiert(form, nullptr, mask->data, mask->columns, "SchnelleBildCopy ");
}

int MaskMoireFilter000::SetAblaufUeberwachung(AblaufUeberwachung* monitor)
{
    ablaufUeberwachung = monitor;
    return 1;
}

int MaskMoireFilter000::SetParameter(const int* values)
{
    if (values != nullptr) {
        FilterLen = values[0] <= 0 ? 1 : values[0];
        MarkierSwl = values[1] <= 0 ? 1 : values[1];
        gespeicherteFilterLen = FilterLen;
    }
    return 1;
}

int MaskMoireFilter000::GetParameter(int* values)
{
    if (values != nullptr) {
        values[0] = FilterLen;
        values[1] = MarkierSwl;
    }
    return 1;
}
