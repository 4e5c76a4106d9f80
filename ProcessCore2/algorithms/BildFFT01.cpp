/*
 * Turns 16-bit images and int vectors into pictures of their Fourier spectrum, rebuilds images
 * from such pictures, and convolves, deconvolves and correlates through the frequency domain. A
 * 2-D pass transforms the rows, transposes, transforms the former columns as rows and transposes
 * back; the result is then scaled into the output by one of three rules. The work arrays in vorrat
 * and the main engine are shared by the image methods, so two such calls on one object must not
 * overlap. Spektrum2D leaves its mean and largest value in members, and RueckTransformation reads
 * them to undo the scaling, so those values must belong to the pictures passed in.
 */
#include "BildFFT01.h"

#include "BandRunner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Added to negative angles in Phase, and the fixed full scale for the phases of vectors.
constexpr double kZweiPi = 6.283185307179586;

[[nodiscard]] bool Passt(int n)
{
    return n >= 2 && n <= FFT01::kMaxLaenge;
}

// Both dimensions must be valid transform lengths, and this check also guards the methods that
// transform rows alone.
[[nodiscard]] bool BildPasst(const CI2Matrix* bild)
{
    return bild && bild->data && Passt(bild->rows) && Passt(bild->columns);
}

// The output may be larger than the input; rows are written with its stride.
[[nodiscard]] bool AusgabePasst(const CI2Matrix* bild, const CI2Matrix* aus)
{
    return aus && aus->data && aus->rows >= bild->rows && aus->columns >= bild->columns;
}

// The stored length and the size of the data behind it are separate values, so both are tested on
// each side. The output may be longer than the input; its extra elements are not written.
[[nodiscard]] bool VektorPasst(const IVektor* v, const IVektor* aus)
{
    return v && aus && Passt(v->length) && int(v->data.size()) >= v->length && aus->length >= v->length &&
           int(aus->data.size()) >= v->length;
}

// Integer part toward zero, saturated to int so that no double reaches an
// undefined conversion.
[[nodiscard]] int Ganzzahl(double v)
{
    // The negated comparison also catches NaN, which compares false with everything; it becomes 0,
    // while values at or below the lower limit become INT32_MIN.
    if (!(v > -2147483648.0))
        return v != v ? 0 : INT32_MIN;
    if (!(v < 2147483647.0))
        return INT32_MAX;
    return int(v);
}

// A result sample as the signed 16-bit pixel the outputs hold.
uint16_t Pixel16(double v)
{
    // Going through uint32_t keeps the low 16 bits of the saturated integer: -1 is stored as
    // 65535, and 70000 as 4464. The callers' scaling has to keep results in range.
    return static_cast<uint16_t>(static_cast<uint32_t>(Ganzzahl(v)));
}

// Needs n of at least 1, because the search starts from v[0]. The callers' size checks guarantee
// that.
double Groesstes(const double* v, std::size_t n)
{
    double m = v[0];
    for (std::size_t i = 1; i < n; ++i)
        if (v[i] > m)
            m = v[i];
    return m;
}

// Like Groesstes, needs at least one value.
double Kleinstes(const double* v, std::size_t n)
{
    double m = v[0];
    for (std::size_t i = 1; i < n; ++i)
        if (v[i] < m)
            m = v[i];
    return m;
}

double Phase(double re, double im)
{
    // With signed zeros atan2 can answer pi for a coefficient of no magnitude, so a zero pair is
    // fixed at phase 0.
    if (re == 0.0 && im == 0.0)
        return 0.0;
    // atan2 answers -pi to pi; adding a full turn to the negative half gives phases from 0 to 2
    // pi, which the scaling rules can store without a sign. For re = 0 and im = -1, -1.571 becomes
    // 4.712.
    double p = std::atan2(im, re);
    if (p < 0.0)
        p += kZweiPi;
    return p;
}

// Rule A: v * 16383 / M, rounded by adding 0.5.
void RegelA(const double* v, int R, int C, double M, CI2Matrix* aus)
{
    for (int r = 0; r < R; ++r) {
        // Source rows are packed at C values, whereas target rows use the output's own width;
        // pixels to the right of column C keep their old content.
        const double* q = v + std::size_t(r) * C;
        uint16_t* z = aus->data + std::size_t(r) * aus->columns;
        // With M = 200 a value of 50 gives 4095.75 + 0.5, stored as 4096, and the largest value
        // gives 16383. M = 0 skips the division, so an all-zero field gives zeros.
        for (int c = 0; c < C; ++c)
            z[c] = Pixel16(M > 0.0 ? q[c] * 16383.0 / M + 0.5 : q[c] * 16383.0 + 0.5);
    }
}

// Rule B: (v - L) * K / (M - L) with K the integer part of the largest value
// M, so a result keeps roughly its own grey scale.
void RegelB(const double* v, int R, int C, double M, double L, CI2Matrix* aus)
{
    // K is truncated, so M = 200.7 gives K = 200 and the largest value is stored as 200.
    const double K = double(Ganzzahl(M));
    for (int r = 0; r < R; ++r) {
        const double* q = v + std::size_t(r) * C;
        uint16_t* z = aus->data + std::size_t(r) * aus->columns;
        // With L = 50 and M = 250, a value of 150 gives 100 * 250 / 200 = 125. If M equals L the
        // field is flat, the difference is 0 and zeros are written without a division by zero.
        for (int c = 0; c < C; ++c)
            z[c] = Pixel16(M > L ? (q[c] - L) * K / (M - L) + 0.5 : (q[c] - L) * K + 0.5);
    }
}

// Rule C for vectors.
void RegelC(const double* v, int n, double S, double D, IVektor* aus)
{
    // S is the full scale and D the value that reaches it. A phase of pi with S = 2000 and D = 2
    // pi gives 1000.5, stored as 1000.
    for (int i = 0; i < n; ++i)
        aus->data[std::size_t(i)] = Ganzzahl(D > 0.0 ? S * v[i] / D + 0.5 : S * v[i] + 0.5);
}

// R rows of C values into columns of a target whose rows hold 'stride'
// values. In tiles that write the target contiguously: image-sized strides
// are powers of two, so wider tiles would evict their own lines.
void Transponieren(const double* src, double* dst, int R, int C, int stride)
{
    constexpr int B = 16;
    for (int r0 = 0; r0 < R; r0 += B)
        for (int c0 = 0; c0 < C; c0 += B) {
            // The tiles at the right and lower edge are cut short, so R and C need not be
            // multiples of 16.
            const int r1 = std::min(R, r0 + B), c1 = std::min(C, c0 + B);
            for (int c = c0; c < c1; ++c)
                for (int r = r0; r < r1; ++r)
                    dst[std::size_t(c) * stride + r] = src[std::size_t(r) * C + c];
        }
}

// Reads the pixels as one packed run of rows * columns values.
double Mittelwert(const CI2Matrix* bild)
{
    const std::size_t n = std::size_t(bild->rows) * std::size_t(bild->columns);
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        s += double(bild->data[i]);
    return s / double(n);
}

// Band b of n over len indices: b * floor(len / n) up to the next band's
// start, the last band taking the remainder.
std::pair<int, int> Band(int b, int n, int len)
{
    // For len = 10 and n = 3 the bands are 0 to 3, 3 to 6 and 6 to 10. With more bands than
    // indices h is 0 and the last band does all the work, which is why KreuzKorrelationParallel
    // limits n beforehand.
    const int h = len / n;
    return {b * h, b == n - 1 ? len : (b + 1) * h};
}

} // namespace

// Three image-sized double arrays: the real and imaginary parts and a spare
// one that transposes and centres swap in.
struct BildFFT01::Spektrum {
    int R = 0, C = 0;
    // The three arrays own the memory, while re, im and frei are roles that move between them at
    // each swap. Code must go through the role pointers, since re need not point to a after a
    // transpose.
    std::unique_ptr<double[]> a, b, c;
    double* re = nullptr;
    double* im = nullptr;
    double* frei = nullptr;
    // Set by the banded correlation: the element-wise steps then run in row
    // bands too. Every step writes each value from the same inputs either
    // way, so the bytes do not change.
    bool parallel = false;

    // The arrays start uninitialised, so a user has to fill re and im before reading them.
    Spektrum(int rows, int cols)
        : R(rows), C(cols), a(new double[std::size_t(rows) * cols]), b(new double[std::size_t(rows) * cols]),
          c(new double[std::size_t(rows) * cols]), re(a.get()), im(b.get()), frei(c.get())
    {
    }
    // Widened before multiplying, so the product is not formed in int.
    std::size_t N() const { return std::size_t(R) * std::size_t(C); }

    // body(first, end) over rows 0 .. rows.
    template <class Body>
    void Zeilen(int rows, Body body) const
    {
        if (!parallel) {
            body(0, rows);
            return;
        }
        // The body itself answers 0, so a nonzero code comes from the runner. The steps built on
        // this return void, hence the code leaves as a thrown int.
        if (const int code = BandRunner{rows, 16, 0}.Run([&](int first, int end) {
            body(first, end);
            return 0;
        }))
            throw code;
    }

    // Transposition in bands of 16 source rows, the tile height, so each band
    // writes its own columns of the target.
    void Transponiere(double*& feld, int rows, int cols)
    {
        // The caller passes the current layout, because the same field is R x C before the first
        // transpose and C x R before the second. re and im must be transposed in pairs or their
        // indices no longer match.
        const double* q = feld;
        double* z = frei;
        // Source row 'first' becomes target column 'first', so a band's target starts at z + first
        // with a stride of 'rows'. Bands therefore write disjoint elements.
        Zeilen(rows, [&](int first, int end) { Transponieren(q + std::size_t(first) * cols, z + first, end - first, cols, rows); });
        // The result becomes the field and the old array becomes the spare one; pointers into
        // either taken before this call now have the other role.
        std::swap(feld, frei);
    }

    void Zentrieren(double*& feld)
    {
        const double* q = feld;
        double* z = frei;
        Zeilen(R, [&](int first, int end) {
            for (int r = first; r < end; ++r) {
                // Moves index 0 to R / 2 with wrap-around: for R = 5, row 0 goes to 2 and row 4 to
                // 1. Distinct source rows reach distinct target rows, so bands do not collide.
                const int zr = (r + R / 2) % R;
                for (int col = 0; col < C; ++col)
                    z[std::size_t(zr) * C + (col + C / 2) % C] = q[std::size_t(r) * C + col];
            }
        });
        std::swap(feld, frei);
    }

    // Works in place on both parts; the spare array is not touched.
    void Teilen(double d)
    {
        Zeilen(R, [&](int first, int end) {
            for (std::size_t i = std::size_t(first) * C; i < std::size_t(end) * C; ++i) {
                re[i] /= d;
                im[i] /= d;
            }
        });
    }

    // Conjugates the field, which is what lets a forward transform serve as the inverse.
    void ImNegieren()
    {
        Zeilen(R, [&](int first, int end) {
            for (std::size_t i = std::size_t(first) * C; i < std::size_t(end) * C; ++i)
                im[i] = -im[i];
        });
    }
};

namespace {

using Bereich = std::pair<int, int>;

// Rows first..end of an image (minus mu) through the real-input transform.
void ZeilenReell(FFT01& motor, const CI2Matrix* bild, double mu, double* re, double* im, int first, int end)
{
    const int C = bild->columns;
    // The row buffer belongs to this call, so bands running at the same time do not share it.
    std::vector<double> zeile(static_cast<std::size_t>(C));
    for (int r = first; r < end; ++r) {
        const uint16_t* p = bild->data + std::size_t(r) * C;
        // Subtracting the mean brings the coefficient at index 0 to about zero; mu = 0 leaves the
        // pixels as they are.
        for (int c = 0; c < C; ++c)
            zeile[std::size_t(c)] = double(p[c]) - mu;
        static_cast<void>(motor.FFTReell(C, zeile.data(), re + std::size_t(r) * C, im + std::size_t(r) * C));  // answers 0
    }
}

// Rows first..end of length n through the complex transform, in place.
void ZeilenKomplex(FFT01& motor, int n, double* re, double* im, int first, int end)
{
    for (int r = first; r < end; ++r)
        static_cast<void>(motor.FFTKomplex(n, re + std::size_t(r) * n, im + std::size_t(r) * n,
                                           re + std::size_t(r) * n, im + std::size_t(r) * n));  // answers 0
}

} // namespace

BildFFT01::BildFFT01() : motor(std::make_unique<FFT01>())
{
    // One engine for each band, so that bands running at once do not work on the same engine.
    for (auto& m : bandMotoren)
        m = std::make_unique<FFT01>();
}

// Defined here, where Spektrum is a complete type, because the unique_ptrs in vorrat have to
// delete it.
BildFFT01::~BildFFT01() = default;

int BildFFT01::HoleParameter(int* iWerte, double* dWerte) const
{
    // Either pointer may be null to skip its block; otherwise there must be room for 3 ints and 7
    // doubles. The order matches SetzeParameter, so a block read here can be handed back
    // unchanged.
    if (iWerte) {
        iWerte[0] = SpektrumGlaetten ? 1 : 0;
        iWerte[1] = AusgabeArt;
        iWerte[2] = MittelwertAbziehen;
    }
    if (dWerte) {
        const double d[7] = {Skalierung, WienerKonstante, Mittelwert1, MaxBetrag, MaxPhase, MaxLeistung, Mittelwert2};
        std::copy(d, d + 7, dWerte);
    }
    return 0;
}

int BildFFT01::SetzeParameter(const int* iWerte, const double* dWerte)
{
    // Values are stored without a range check; the methods that use them decide what a value of
    // zero or below means. A null block leaves its members as they are.
    if (iWerte) {
        SpektrumGlaetten = iWerte[0] != 0;
        AusgabeArt = iWerte[1];
        MittelwertAbziehen = iWerte[2];
    }
    if (dWerte) {
        Skalierung = dWerte[0];
        WienerKonstante = dWerte[1];
        Mittelwert1 = dWerte[2];
        MaxBetrag = dWerte[3];
        MaxPhase = dWerte[4];
        MaxLeistung = dWerte[5];
        Mittelwert2 = dWerte[6];
    }
    return 0;
}

namespace {

// Forward 2-D transform: rows (minus mu) through the real-input transform,
// then the columns on transposed copies through the complex one.
template <class S>
void Vorwaerts(FFT01& motor, const CI2Matrix* bild, double mu, S& f)
{
    ZeilenReell(motor, bild, mu, f.re, f.im, 0, f.R);
    f.Transponiere(f.re, f.R, f.C);
    f.Transponiere(f.im, f.R, f.C);
    // After the transposes the field holds C rows of length R, so the lengths are swapped here.
    // The two transposes that follow restore the R x C layout that callers index.
    ZeilenKomplex(motor, f.R, f.re, f.im, 0, f.C);
    f.Transponiere(f.re, f.C, f.R);
    f.Transponiere(f.im, f.C, f.R);
}

// The forward transform with complex rows, without scaling.
template <class S>
void VorwaertsKomplex(FFT01& motor, S& f)
{
    // The rows are transformed in place, so the input in re and im is lost.
    ZeilenKomplex(motor, f.C, f.re, f.im, 0, f.R);
    f.Transponiere(f.re, f.R, f.C);
    f.Transponiere(f.im, f.R, f.C);
    ZeilenKomplex(motor, f.R, f.re, f.im, 0, f.C);
    f.Transponiere(f.re, f.C, f.R);
    f.Transponiere(f.im, f.C, f.R);
}

// Inverse: the conjugate of the spatial result.
template <class S>
void Invers(FFT01& motor, S& f)
{
    // Conjugating the input of a forward transform gives the conjugate of the inverse, apart from
    // the factor R * C. In one dimension, {1, 3} has the spectrum {4, -2}; transforming that
    // forward again gives {2, 6}, and dividing by 2 restores {1, 3}. A caller that needs the true
    // sign of im negates it afterwards; a magnitude does not depend on it.
    f.ImNegieren();
    VorwaertsKomplex(motor, f);
    f.Teilen(double(f.R) * double(f.C));
}

// Overwrites re with the magnitude and leaves im as it was.
void Betrag(double* re, const double* im, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        re[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
}

} // namespace

// Slot 0 holds the image and slot 1 a second field that must exist at the same time, such as a
// kernel. The reference stays valid until the same slot is requested in another size, and the
// contents are whatever the last use left.
BildFFT01::Spektrum& BildFFT01::Arbeitsfeld(int R, int C, int welches)
{
    std::unique_ptr<Spektrum>& f = vorrat[welches];
    if (!f || f->R != R || f->C != C) {
        // Freed before the new one is allocated, so the old and the new arrays are not in memory
        // together.
        f.reset();
        f = std::make_unique<Spektrum>(R, C);
    }
    return *f;
}

// 'maximum' is a reference to the member that belongs to the chosen quantity. It and Mittelwert1
// are written only after the size checks have passed, so a refused call leaves the scaling of the
// previous spectrum in place.
int BildFFT01::Spektrum2D(const CI2Matrix* bild, CI2Matrix* aus, bool zentriert, Groesse g, double& maximum)
{
    if (!BildPasst(bild) || !AusgabePasst(bild, aus))
        return 1;
    Spektrum& f = Arbeitsfeld(bild->rows, bild->columns);
    // Without the mean the coefficient at (0, 0) would usually be far larger than the others and
    // push them towards 0 in the scaled picture.
    const double mu = Mittelwert(bild);
    Vorwaerts(*motor, bild, mu, f);
    if (zentriert) {
        f.Zentrieren(f.re);
        f.Zentrieren(f.im);
    }
    const std::size_t n = f.N();
    for (std::size_t i = 0; i < n; ++i) {
        // Both parts are copied first because the result overwrites re.
        const double re = f.re[i], im = f.im[i];
        f.re[i] = g == Groesse::Betrag ? std::sqrt(re * re + im * im)
                  : g == Groesse::Leistung ? re * re + im * im
                                          : Phase(re, im);
    }
    const double M = Groesstes(f.re, n);
    Mittelwert1 = mu;
    maximum = M;
    // The divisor M is the value just stored in 'maximum', so RueckTransformation can turn the
    // pixels back into coefficients.
    RegelA(f.re, f.R, f.C, M, aus);
    return 0;
}

int BildFFT01::BetragsSpektrum(const CI2Matrix* bild, CI2Matrix* aus)
{
    return Spektrum2D(bild, aus, false, Groesse::Betrag, MaxBetrag);
}

int BildFFT01::BetragsSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus)
{
    return Spektrum2D(bild, aus, true, Groesse::Betrag, MaxBetrag);
}

int BildFFT01::PhasenSpektrum(const CI2Matrix* bild, CI2Matrix* aus)
{
    return Spektrum2D(bild, aus, false, Groesse::Phase, MaxPhase);
}

int BildFFT01::PhasenSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus)
{
    return Spektrum2D(bild, aus, true, Groesse::Phase, MaxPhase);
}

int BildFFT01::LeistungsSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus)
{
    return Spektrum2D(bild, aus, true, Groesse::Leistung, MaxLeistung);
}

int BildFFT01::HinUndRueckTransformation(const CI2Matrix* bild, CI2Matrix* aus)
{
    if (!BildPasst(bild) || !AusgabePasst(bild, aus))
        return 1;
    Spektrum& f = Arbeitsfeld(bild->rows, bild->columns);
    // The mean is left in (mu = 0), so nothing has to be added back after the inverse.
    Vorwaerts(*motor, bild, 0.0, f);
    Invers(*motor, f);
    f.ImNegieren();
    Betrag(f.re, f.im, f.N());
    // L = 0 keeps zero at zero, and the integer part of the maximum serves as full scale, so the
    // grey values return roughly unchanged.
    RegelB(f.re, f.R, f.C, Groesstes(f.re, f.N()), 0.0, aus);
    return 0;
}

// Pixel i of both pictures is taken as coefficient i, so the pictures must be the uncentred ones.
// MaxBetrag, MaxPhase and Mittelwert1 must come from the same image, through the spectrum methods
// or SetzeParameter.
int BildFFT01::RueckTransformation(const CI2Matrix* betrag, const CI2Matrix* phase, CI2Matrix* aus)
{
    if (!BildPasst(betrag) || !phase || !phase->data || phase->rows != betrag->rows ||
        phase->columns != betrag->columns || !AusgabePasst(betrag, aus))
        return 1;
    Spektrum& f = Arbeitsfeld(betrag->rows, betrag->columns);
    const std::size_t n = f.N();
    for (std::size_t i = 0; i < n; ++i) {
        const double P = betrag->data[i], Q = phase->data[i];
        // Reverses rule A: with MaxBetrag = 300 a pixel of 5461 gives 5461 * 300 / 16383 = 100. A
        // maximum of zero or below stands for rule A's case without a divisor, so only 16383 is
        // divided out.
        const double m = MaxBetrag > 0.0 ? P * MaxBetrag / 16383.0 : P / 16383.0;
        const double phi = MaxPhase > 0.0 ? Q * MaxPhase / 16383.0 : Q / 16383.0;
        // Back from magnitude and angle to real and imaginary part, the form the inverse needs.
        f.re[i] = m * std::cos(phi);
        f.im[i] = m * std::sin(phi);
    }
    Invers(*motor, f);
    f.ImNegieren();
    // Spektrum2D removed the mean before transforming, so it has to be added back to the spatial
    // values.
    for (std::size_t i = 0; i < n; ++i)
        f.re[i] += Mittelwert1;
    RegelB(f.re, f.R, f.C, Groesstes(f.re, n), 0.0, aus);
    return 0;
}

// Each row is transformed alone with its own mean removed. The whole result is collected in q
// first, because the common scale needs the maximum over all rows. The mean and maximum members
// are not changed, so this does not disturb a later RueckTransformation.
int BildFFT01::ZeilenSpektrum(const CI2Matrix* bild, CI2Matrix* aus, Groesse g, bool gesamt)
{
    if (!BildPasst(bild) || !AusgabePasst(bild, aus))
        return 1;
    const int R = bild->rows, C = bild->columns;
    std::vector<double> q(std::size_t(R) * C), zeile(static_cast<std::size_t>(C)), re(static_cast<std::size_t>(C)), im(static_cast<std::size_t>(C));
    for (int r = 0; r < R; ++r) {
        const uint16_t* p = bild->data + std::size_t(r) * C;
        double s = 0.0;
        for (int c = 0; c < C; ++c)
            s += double(p[c]);
        const double mu = s / double(C);
        for (int c = 0; c < C; ++c)
            zeile[std::size_t(c)] = double(p[c]) - mu;
        static_cast<void>(motor->FFTReell(C, zeile.data(), re.data(), im.data()));  // answers 0
        double* z = q.data() + std::size_t(r) * C;
        for (int c = 0; c < C; ++c)
            z[c] = g == Groesse::Betrag ? std::sqrt(re[std::size_t(c)] * re[std::size_t(c)] +
                                                    im[std::size_t(c)] * im[std::size_t(c)])
                                        : Phase(re[std::size_t(c)], im[std::size_t(c)]);
    }
    // A common maximum keeps rows comparable: for row peaks of 10 and 100 the first is stored as
    // 1638 and the second as 16383. Scaled separately below, both peaks would be 16383.
    if (gesamt) {
        RegelA(q.data(), R, C, Groesstes(q.data(), q.size()), aus);
        return 0;
    }
    for (int r = 0; r < R; ++r) {
        // A one-row view of the output with its full width, so rule A can scale a single row.
        CI2Matrix zeileAus{1, aus->columns, aus->data + std::size_t(r) * aus->columns};
        const double* z = q.data() + std::size_t(r) * C;
        RegelA(z, 1, C, Groesstes(z, std::size_t(C)), &zeileAus);
    }
    return 0;
}

int BildFFT01::ZeilenBetragsSpektrum(const CI2Matrix* bild, CI2Matrix* aus)
{
    return ZeilenSpektrum(bild, aus, Groesse::Betrag, false);
}

int BildFFT01::ZeilenBetragsSpektrumGesamt(const CI2Matrix* bild, CI2Matrix* aus)
{
    return ZeilenSpektrum(bild, aus, Groesse::Betrag, true);
}

int BildFFT01::ZeilenPhasenSpektrum(const CI2Matrix* bild, CI2Matrix* aus)
{
    return ZeilenSpektrum(bild, aus, Groesse::Phase, false);
}

int BildFFT01::ZeilenPhasenSpektrumGesamt(const CI2Matrix* bild, CI2Matrix* aus)
{
    return ZeilenSpektrum(bild, aus, Groesse::Phase, true);
}

namespace {

// Forward, conjugate, complex transform, conjugate, divide by n: the signal
// back, through the same engine.
void HinUndZurueck(FFT01& motor, int n, const double* x, double* re, double* im)
{
    // The transforms answer 0.
    static_cast<void>(motor.FFTReell(n, x, re, im));
    // Conjugating before and after the second forward transform makes it an inverse, still lacking
    // the division by n.
    for (int i = 0; i < n; ++i)
        im[i] = -im[i];
    static_cast<void>(motor.FFTKomplex(n, re, im, re, im));
    for (int i = 0; i < n; ++i)
        im[i] = -im[i];
    for (int i = 0; i < n; ++i) {
        re[i] /= double(n);
        im[i] /= double(n);
    }
    // re ends as a magnitude, so it is never negative, whatever the sign of x.
    for (int i = 0; i < n; ++i)
        re[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
}

} // namespace

int BildFFT01::ZeilenHinUndRueckTransformation(const CI2Matrix* bild, CI2Matrix* aus)
{
    if (!BildPasst(bild) || !AusgabePasst(bild, aus))
        return 1;
    const int R = bild->rows, C = bild->columns;
    std::vector<double> zeile(static_cast<std::size_t>(C)), re(static_cast<std::size_t>(C)), im(static_cast<std::size_t>(C));
    for (int r = 0; r < R; ++r) {
        const uint16_t* p = bild->data + std::size_t(r) * C;
        for (int c = 0; c < C; ++c)
            zeile[std::size_t(c)] = double(p[c]);
        HinUndZurueck(*motor, C, zeile.data(), re.data(), im.data());
        CI2Matrix zeileAus{1, aus->columns, aus->data + std::size_t(r) * aus->columns};
        // Each row is scaled by its own maximum, so a dark row keeps its grey level next to a
        // bright one.
        RegelB(re.data(), 1, C, Groesstes(re.data(), std::size_t(C)), 0.0, &zeileAus);
    }
    return 0;
}

// The engine is a parameter so that a caller can supply its own; the buffers are local, so no
// shared work field is involved.
int BildFFT01::VektorSpektrum(FFT01& motor, const IVektor* v, IVektor* aus, Groesse g, bool zentriert)
{
    if (!VektorPasst(v, aus))
        return 1;
    const int n = v->length;
    std::vector<double> x(static_cast<std::size_t>(n)), re(static_cast<std::size_t>(n)), im(static_cast<std::size_t>(n)), q(static_cast<std::size_t>(n));
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += double(v->data[std::size_t(i)]);
    const double mu = s / double(n);
    for (int i = 0; i < n; ++i)
        x[std::size_t(i)] = double(v->data[std::size_t(i)]) - mu;
    static_cast<void>(motor.FFTReell(n, x.data(), re.data(), im.data()));  // answers 0
    for (int i = 0; i < n; ++i) {
        const double a = re[std::size_t(i)], b = im[std::size_t(i)];
        // Centring happens while storing: for n = 5 index 0 goes to 2 and index 3 to 0.
        const int to = zentriert ? (i + n / 2) % n : i;
        q[std::size_t(to)] = g == Groesse::Betrag ? std::sqrt(a * a + b * b) : Phase(a, b);
    }
    // Magnitudes are scaled to their own maximum, so results of two vectors are not comparable in
    // size. Phases use the fixed range 2 pi to 2000, so equal phases give equal numbers in any
    // vector.
    if (g == Groesse::Betrag)
        RegelC(q.data(), n, 16383.0, Groesstes(q.data(), q.size()), aus);
    else
        RegelC(q.data(), n, 2000.0, kZweiPi, aus);
    return 0;
}

int BildFFT01::VektorBetragsSpektrum(const IVektor* v, IVektor* aus)
{
    return VektorSpektrum(*motor, v, aus, Groesse::Betrag, false);
}

int BildFFT01::VektorBetragsSpektrumGesamt(const IVektor* v, IVektor* aus)
{
    // The same as VektorBetragsSpektrum: a single vector has just one maximum to scale by.
    return VektorSpektrum(*motor, v, aus, Groesse::Betrag, false);
}

int BildFFT01::VektorBetragsSpektrumZentriert(const IVektor* v, IVektor* aus)
{
    return VektorSpektrum(*motor, v, aus, Groesse::Betrag, true);
}

int BildFFT01::VektorBetragsSpektrumZentriert(FFT01& m, const IVektor* v, IVektor* aus)
{
    return VektorSpektrum(m, v, aus, Groesse::Betrag, true);
}

int BildFFT01::VektorPhasenSpektrum(const IVektor* v, IVektor* aus)
{
    return VektorSpektrum(*motor, v, aus, Groesse::Phase, false);
}

int BildFFT01::VektorPhasenSpektrumGesamt(const IVektor* v, IVektor* aus)
{
    return VektorSpektrum(*motor, v, aus, Groesse::Phase, false);
}

int BildFFT01::VektorPhasenSpektrumZentriert(const IVektor* v, IVektor* aus)
{
    return VektorSpektrum(*motor, v, aus, Groesse::Phase, true);
}

int BildFFT01::VektorHinUndRueckTransformation(const IVektor* v, IVektor* aus)
{
    // The signal is not returned at its own level: its largest magnitude is scaled to 16383.
    if (!VektorPasst(v, aus))
        return 1;
    const int n = v->length;
    std::vector<double> x(static_cast<std::size_t>(n)), re(static_cast<std::size_t>(n)), im(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[std::size_t(i)] = double(v->data[std::size_t(i)]);
    HinUndZurueck(*motor, n, x.data(), re.data(), im.data());
    RegelC(re.data(), n, 16383.0, Groesstes(re.data(), re.size()), aus);
    return 0;
}

namespace {

// Demands equal sizes, unlike AusgabePasst, because the two fields are combined index by index.
[[nodiscard]] bool GleicheGroesse(const CI2Matrix* a, const CI2Matrix* b)
{
    return b && b->data && b->rows == a->rows && b->columns == a->columns;
}

// (-1)^(u + v): moves the kernel's centre (R/2, C/2) to the origin.
double Vorzeichen(int u, int v)
{
    // Shifting by half of an even length multiplies coefficient u by -1 to the power u, so the
    // sign flips when u + v is odd, as at (2, 3).
    return ((u + v) & 1) ? -1.0 : 1.0;
}

} // namespace

// Answers null if the sizes differ or the kernel is empty, and callers must test that before they
// use h. The output must have exactly the input's size here.
BildFFT01::Spektrum* BildFFT01::KernUndBild(const CI2Matrix* bild, const CI2Matrix* kern, const CI2Matrix* aus,
                                            Spektrum*& h)
{
    if (!BildPasst(bild) || !GleicheGroesse(bild, kern) || !GleicheGroesse(bild, aus))
        return nullptr;
    // The kernel goes to slot 1 and the image to slot 0, so both spectra exist together. The
    // kernel comes first, so that a kernel of zeros stops the call before the image is
    // transformed.
    h = &Arbeitsfeld(bild->rows, bild->columns, 1);
    if (!KernSpektrum(kern, *h))
        return nullptr;
    Spektrum& x = Arbeitsfeld(bild->rows, bild->columns);
    Vorwaerts(*motor, bild, 0.0, x);
    return &x;
}

// Pixels are unsigned, so the sum is 0 only if all of them are; dividing by it would then be
// impossible.
bool BildFFT01::KernSpektrum(const CI2Matrix* kern, Spektrum& h)
{
    double S = 0.0;
    for (std::size_t i = 0; i < h.N(); ++i)
        S += double(kern->data[i]);
    if (S == 0.0)
        return false;
    Vorwaerts(*motor, kern, 0.0, h);
    // Dividing by the pixel sum makes the coefficient at (0, 0) equal to 1, so a convolution keeps
    // the mean brightness. WienerEntfaltung also relies on this.
    h.Teilen(S);
    return true;
}


int BildFFT01::Faltung(const CI2Matrix* bild, const CI2Matrix* kern, CI2Matrix* aus)
{
    Spektrum* hp = nullptr;
    Spektrum* xp = KernUndBild(bild, kern, aus, hp);
    if (!xp)
        return 1;
    Spektrum& h = *hp;
    Spektrum& x = *xp;
    for (int u = 0; u < x.R; ++u)
        for (int v = 0; v < x.C; ++v) {
            const std::size_t i = std::size_t(u) * x.C + v;
            const double s = Vorzeichen(u, v);
            // Copied before the complex product, since x.re[i] is overwritten while its old value
            // is still needed for x.im[i].
            const double xr = x.re[i], xi = x.im[i], hr = h.re[i], hi = h.im[i];
            x.re[i] = s * (xr * hr - xi * hi);
            x.im[i] = s * (xi * hr + xr * hi);
        }
    // A product of spectra is a circular convolution, so the kernel wraps around at the image
    // borders.
    Invers(*motor, x);
    Betrag(x.re, x.im, x.N());
    RegelB(x.re, x.R, x.C, Groesstes(x.re, x.N()), 0.0, aus);
    return 0;
}

int BildFFT01::WienerEntfaltung(const CI2Matrix* bild, const CI2Matrix* kern, CI2Matrix* aus)
{
    Spektrum* hp = nullptr;
    Spektrum* xp = KernUndBild(bild, kern, aus, hp);
    if (!xp)
        return 1;
    Spektrum& h = *hp;
    Spektrum& x = *xp;
    const int R = x.R, C = x.C;
    const std::size_t n = x.N();
    if (SpektrumGlaetten) {
        // Magnitude into the spare array, phase into im; each smoothing step
        // reads its neighbour before that one is smoothed.
        double* m = x.frei;
        // im holds the phase until the last loop of this block restores re and im. m borrows the
        // spare array, so no transpose or centring may come in between.
        for (std::size_t i = 0; i < n; ++i) {
            const double re = x.re[i], im = x.im[i];
            m[i] = std::sqrt(re * re + im * im);
            x.im[i] = Phase(re, im);
        }
        // The last column has no right neighbour and stays as it is: 4, 8, 2 becomes 6, 5, 2. The
        // next loop does the same downwards on these results and leaves the last row.
        for (int r = 0; r < R; ++r)
            for (int c = 0; c + 1 < C; ++c)
                m[std::size_t(r) * C + c] = (m[std::size_t(r) * C + c] + m[std::size_t(r) * C + c + 1]) * 0.5;
        for (int r = 0; r + 1 < R; ++r)
            for (int c = 0; c < C; ++c)
                m[std::size_t(r) * C + c] = (m[std::size_t(r) * C + c] + m[std::size_t(r + 1) * C + c]) * 0.5;
        for (std::size_t i = 0; i < n; ++i) {
            const double phi = x.im[i];
            x.re[i] = m[i] * std::cos(phi);
            x.im[i] = m[i] * std::sin(phi);
        }
    }
    // The forward transform is not normalised, so the power of noise in a coefficient grows with
    // the pixel count; RC brings the constant to that scale. A constant of zero or below counts as
    // 1.
    const double RC = double(R) * double(C);
    double d = WienerKonstante > 0.0 ? RC * WienerKonstante : RC;
    if (!(d > 0.0))
        d = 1.0;
    for (int u = 0; u < R; ++u)
        for (int v = 0; v < C; ++v) {
            const std::size_t i = std::size_t(u) * C + v;
            const double s = Vorzeichen(u, v);
            const double xr = x.re[i], xi = x.im[i], hr = h.re[i], hi = h.im[i];
            // Image spectrum times the conjugate of the kernel spectrum, with the sign that moves
            // the kernel's centre to the origin.
            const double pr = s * (xr * hr + xi * hi);
            const double pi = s * (xi * hr - xr * hi);
            // Power above the threshold d. Where it does not exceed d, W and thus G are 0 and the
            // coefficient is dropped.
            const double W = std::max(pr * pr + pi * pi - d, 0.0);
            // With d = 100, a power of 500 and a squared kernel magnitude of 0.5, W is 400 and G =
            // 400 / (200 + 100) = 1.33. Since d is positive the divisor cannot be 0. The
            // coefficient at (0, 0) passes unchanged to keep the mean brightness, the kernel being
            // normalised to 1 there.
            const double G = (u == 0 && v == 0) ? 1.0 : W / ((hr * hr + hi * hi) * W + d);
            x.re[i] = G * pr;
            x.im[i] = G * pi;
        }
    Invers(*motor, x);
    double L = 0.0;
    // 0 shows the magnitude with black at 0, 1 the phase and any other value the real part. The
    // last two are shifted by their smallest value, as a real part can be negative.
    if (AusgabeArt == 0) {
        Betrag(x.re, x.im, n);
    } else if (AusgabeArt == 1) {
        for (std::size_t i = 0; i < n; ++i)
            x.re[i] = Phase(x.re[i], x.im[i]);
        L = Kleinstes(x.re, n);
    } else {
        L = Kleinstes(x.re, n);
    }
    RegelB(x.re, R, C, Groesstes(x.re, n), L, aus);
    return 0;
}

int BildFFT01::AutoKorrelation(const CI2Matrix* bild, CI2Matrix* aus)
{
    if (!BildPasst(bild) || !AusgabePasst(bild, aus))
        return 1;
    Spektrum& x = Arbeitsfeld(bild->rows, bild->columns);
    Vorwaerts(*motor, bild, 0.0, x);
    x.Teilen(double(x.R) * double(x.C));
    const std::size_t n = x.N();
    // The power spectrum replaces the coefficients; it is real, so im is cleared.
    for (std::size_t i = 0; i < n; ++i) {
        x.re[i] = x.re[i] * x.re[i] + x.im[i] * x.im[i];
        x.im[i] = 0.0;
    }
    x.ImNegieren();
    // A forward transform without Invers' division is enough: the spectrum was already divided by
    // R * C before squaring. The value at zero shift is the mean of the squared pixels.
    VorwaertsKomplex(*motor, x);
    // Puts zero shift at (R / 2, C / 2), the middle of the picture.
    x.Zentrieren(x.re);
    x.Zentrieren(x.im);
    Betrag(x.re, x.im, n);
    RegelA(x.re, x.R, x.C, Groesstes(x.re, n), aus);
    return 0;
}

int BildFFT01::KreuzKorrelation(const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* aus)
{
    // 0 bands selects the main engine and serial steps.
    return KreuzKorrelationIntern(0, 1, a, b, aus);
}

int BildFFT01::KreuzKorrelationParallel(int T, int sequentiell, const CI2Matrix* a, const CI2Matrix* b,
                                        CI2Matrix* aus)
{
    // Tested here already because the rows and columns of a are read below; b and aus are checked
    // in KreuzKorrelationIntern.
    if (!BildPasst(a))
        return 1;
    // T below 1 counts as 1, and the upper limit keeps the band index inside bandMotoren. Limiting
    // n to the smaller image side as well leaves no band empty in the row or the column pass.
    int n = std::min(T < 1 ? 1 : T, kBandMotoren);
    n = std::min(n, std::min(a->rows, a->columns));
    return KreuzKorrelationIntern(n, sequentiell, a, b, aus);
}

// baender 0: everything on the main engine. Otherwise each pass runs band i
// of that many on band engine i; every row is transformed alone, so the
// split changes no value.
int BildFFT01::KreuzKorrelationIntern(int baender, int sequentiell, const CI2Matrix* a, const CI2Matrix* b,
                                      CI2Matrix* aus)
{
    if (!BildPasst(a) || !GleicheGroesse(a, b) || !AusgabePasst(a, aus))
        return 1;
    const int R = a->rows, C = a->columns;
    const int n = baender < 1 ? 1 : baender;
    // In one pass each band index has its own engine, so concurrent bands never meet on one.
    auto motorFuer = [&](int band) -> FFT01& { return baender < 1 ? *motor : *bandMotoren[band]; };
    // Runs body(band, first, end) over the bands of len indices. A band of
    // the runner that fails (a row buffer or an engine's table without
    // memory) answers its code: the spectra then miss its rows, so the
    // correlation stops before the output is written.
    auto proBand = [&](int len, auto body) -> int {
        // With 'sequentiell' set, the same bands run one after another on the calling thread,
        // still on their band engines.
        if (baender < 1 || sequentiell) {
            for (int i = 0; i < n; ++i) {
                const Bereich z = Band(i, n, len);
                body(i, z.first, z.second);
            }
            return 0;
        }
        return BandRunner{n, 1, 0}.Run([&](int i, int) {
            const Bereich z = Band(i, n, len);
            body(i, z.first, z.second);
            return 0;
        });
    };

    // The means reach the caller's block only with a correlation made.
    const double mu1 = MittelwertAbziehen ? Mittelwert(a) : 0.0;
    const double mu2 = MittelwertAbziehen ? Mittelwert(b) : 0.0;
    // The same passes as Vorwaerts, split into bands. The transposes sit between the band runs and
    // must wait for a complete pass, since they read rows of all bands.
    auto vorwaerts = [&](const CI2Matrix* bild, double mu, Spektrum& f) -> int {
        if (const int s = proBand(
                R, [&](int i, int first, int end) { ZeilenReell(motorFuer(i), bild, mu, f.re, f.im, first, end); });
            s != 0)
            return s;
        f.Transponiere(f.re, R, C);
        f.Transponiere(f.im, R, C);
        if (const int s = proBand(
                C, [&](int i, int first, int end) { ZeilenKomplex(motorFuer(i), R, f.re, f.im, first, end); });
            s != 0)
            return s;
        f.Transponiere(f.re, C, R);
        f.Transponiere(f.im, C, R);
        return 0;
    };
    Spektrum& fa = Arbeitsfeld(R, C);
    // The second image needs its own slot, or it would overwrite the spectrum of the first.
    Spektrum& fb = Arbeitsfeld(R, C, 1);
    fa.parallel = fb.parallel = baender > 0 && !sequentiell;
    // The work spectra go back to serial steps however the run ends.
    struct Seriell {
        Spektrum& a;
        Spektrum& b;
        // The spectra stay in vorrat after this call, and the other methods use the same objects.
        // A flag left set would make their steps run in bands too.
        ~Seriell() { a.parallel = b.parallel = false; }
    } seriell{fa, fb};
    if (const int s = vorwaerts(a, mu1, fa); s != 0)
        return s;
    if (const int s = vorwaerts(b, mu2, fb); s != 0)
        return s;
    const double RC = double(R) * double(C);
    fa.Teilen(RC);
    fb.Teilen(RC);
    if (const int s = proBand(R,
                              [&](int, int first, int end) {
                                  for (std::size_t i = std::size_t(first) * C; i < std::size_t(end) * C; ++i) {
                                      const double ar = fa.re[i], ai = fa.im[i], br = fb.re[i], bi = fb.im[i];
                                      // Spectrum of a times the conjugate of that of b. After the
                                      // inverse and centring, a copy of b moved down by 3 rows as
                                      // image a puts the peak at row R / 2 + 3, column C / 2.
                                      fa.re[i] = ar * br + ai * bi;
                                      fa.im[i] = ai * br - ar * bi;
                                  }
                              });
        s != 0)
        return s;
    // From here to the last transpose this is Invers in bands, without its division, because both
    // spectra were already divided by R * C.
    fa.ImNegieren();
    if (const int s = proBand(
            R, [&](int i, int first, int end) { ZeilenKomplex(motorFuer(i), C, fa.re, fa.im, first, end); });
        s != 0)
        return s;
    fa.Transponiere(fa.re, R, C);
    fa.Transponiere(fa.im, R, C);
    if (const int s = proBand(
            C, [&](int i, int first, int end) { ZeilenKomplex(motorFuer(i), R, fa.re, fa.im, first, end); });
        s != 0)
        return s;
    fa.Transponiere(fa.re, C, R);
    fa.Transponiere(fa.im, C, R);
    fa.Zentrieren(fa.re);
    fa.Zentrieren(fa.im);
    fa.Zeilen(R, [&](int first, int end) {
        Betrag(fa.re + std::size_t(first) * C, fa.im + std::size_t(first) * C, std::size_t(end - first) * C);
    });
    // Taken over the whole field before the bands are scaled, so that they share one divisor.
    const double M = Groesstes(fa.re, fa.N());
    fa.Zeilen(R, [&](int first, int end) {
        // A view of the band's own output rows; bands write disjoint rows.
        CI2Matrix teil{end - first, aus->columns, aus->data + std::size_t(first) * aus->columns};
        RegelA(fa.re + std::size_t(first) * C, end - first, C, M, &teil);
    });
    Mittelwert1 = mu1;
    Mittelwert2 = mu2;
    return 0;
}

[[nodiscard]] int BildZentrieren(int cols, int rows, const uint16_t* quelle, uint16_t* ziel)
{
    // Any size from 1 upwards is accepted, as no transform is involved. Both buffers hold cols *
    // rows pixels without gaps and must not overlap, since pixels are moved in one pass.
    if (cols < 1 || rows < 1 || !quelle || !ziel)
        return 1;
    for (int r = 0; r < rows; ++r) {
        const int zr = (r + rows / 2) % rows;
        // For 5 columns, column 0 goes to 2 and column 4 to 1, the same shift as Zentrieren
        // applies to a spectrum.
        for (int c = 0; c < cols; ++c)
            ziel[std::size_t(zr) * cols + (c + cols / 2) % cols] = quelle[std::size_t(r) * cols + c];
    }
    return 0;
}
