/*
 * Smooths 16-bit samples by a weighted mean over a square window, with weights looked up by
 * brightness difference and by window position. Both entry paths first copy the region plus a
 * margin of r samples into padded, so the kernels need no border tests: FilterungEbene fills it
 * from one plane, Ebenen from one colour of the mosaic at a time, spreading each smoothed plane
 * back over the output. Buffers, sizes and plane number are members, so one object can serve one
 * call at a time. SetParameter must precede the adaptive table setters, whose lengths follow
 * GwMax.
 */
#include "CNoisefilterSUSAN.h"

#include "BandRunner.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

namespace {

// A row or column outside 0 .. n - 1 mirrored at the border with the border
// sample repeated (-1 takes 0, n takes n - 1), then clamped for images
// smaller than the margin.
[[nodiscard]] int Spiegeln(int i, int n)
{
    // For n = 5, -2 becomes 1 and 6 becomes 2 * 5 - 1 - 6 = 3.
    if (i < 0)
        i = -i - 1;
    else if (i >= n)
        i = 2 * n - 1 - i;
    // With n = 3, -5 mirrors to 4, still outside, and ends at 2.
    return std::clamp(i, 0, n - 1);
}

// The nearest index of the same parity inside 0 .. n - 1 (any inside index
// when the image is too small to have one).
[[nodiscard]] int GleicheParitaet(int i, int n)
{
    // The lowest bit of a negative int is its parity too: -3 gives 1, -2 gives 0. Beyond the end
    // with n = 6, 7 gives 5 and 6 gives 4. Losing the parity would mix another colour into a Bayer
    // plane.
    if (i < 0)
        i = i & 1;
    else if (i >= n)
        i = ((n - 1 - i) & 1) ? n - 2 : n - 1;
    // For n = 1 an odd index has no partner: 1 gives n - 2 = -1 above and becomes 0 here.
    return std::clamp(i, 0, n - 1);
}

// The output must match the region exactly, but the region's position is not compared with the
// input: the padding steps redirect rows and columns that fall outside.
[[nodiscard]] bool Passt(const CBereich_Offset* region, const CI2Matrix* in, const CI2Matrix* out)
{
    return region && in && out && in->data && out->data && out->rows == region->bottom - region->top + 1 &&
           out->columns == region->right - region->left + 1 && out->rows > 0 && out->columns > 0 && in->rows > 0 &&
           in->columns > 0;
}

// Padded sizes beyond int cannot be filtered.
[[nodiscard]] bool Groesse(long long rows, long long columns, std::vector<uint16_t>& buffer)
{
    // Callers add the margin in long long, so the sum cannot wrap before this test; afterwards the
    // same sum is known to fit the int members paddedRows and paddedColumns.
    if (rows > 0x7fffffff || columns > 0x7fffffff)
        return false;
    try {
        buffer.resize(std::size_t(rows) * std::size_t(columns));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

// The brightness weights of a difference range and tolerance.
void HelligkeitFuellen(std::vector<float>& h, int gwMax, double t)
{
    // At t = 350 a difference of 0 weighs 1, 350 weighs exp(-1) = 0.37 and 700 weighs exp(-4) =
    // 0.018. Adding gwMax shifts the negative differences to index 0 and up.
    for (int d = -gwMax; d <= gwMax; ++d) {
        const double q = d / t;
        h[std::size_t(d + gwMax)] = float(std::exp(-(q * q)));
    }
}

std::shared_ptr<const std::vector<float>> Bauen(int gwMax, double t)
{
    auto h = std::make_shared<std::vector<float>>(2 * std::size_t(gwMax) + 1);
    HelligkeitFuellen(*h, gwMax, t);
    return h;
}

} // namespace

// A failed build is not reported here; it leaves helligkeit null or the masks empty, and the
// filter calls then return 1.
CNoisefilterSUSAN::CNoisefilterSUSAN()
{
    TabelleBauen();
    MaskenBauen();
}

int CNoisefilterSUSAN::TabelleBauen()
{
    // Dropped first, so that a refusal or a failed allocation leaves null rather than a table for
    // older settings. The test !(t > 0) also refuses a NaN.
    helligkeit.reset();
    // Samples are 16-bit: a larger GwMax sizes a table no difference reaches.
    if (GwMax < 1 || GwMax > 65535 || !(t > 0))
        return 1;
    // Every worker set of a facade builds its filters with the same first
    // settings: the first table made is kept and shared by every filter with
    // those settings (nothing writes a table once it is built), so a new
    // worker set neither fills nor faults in one of its own.
    struct Erste {
        int gwMax;
        double t;
        std::shared_ptr<const std::vector<float>> h;
    };
    try {
        // A first table that finds no memory is tried again by the next
        // filter.
        static const Erste erste{GwMax, t, Bauen(GwMax, t)};
        // A filter set back to the first settings takes up the shared table again; other settings
        // get a table of their own.
        helligkeit = GwMax == erste.gwMax && t == erste.t ? erste.h : Bauen(GwMax, t);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int CNoisefilterSUSAN::MaskenBauen()
{
    // Emptied before the radius test, so a refused radius cannot leave masks of another window
    // size behind.
    bayerMaske = std::vector<float>();
    ebenenMaske = std::vector<float>();
    if (r < 1 || r > kMaxRadius)
        return 1;
    const int w = 2 * r + 1;
    try {
        bayerMaske.resize(std::size_t(w) * std::size_t(w));
        ebenenMaske.resize(std::size_t(w) * std::size_t(w));
    } catch (const std::bad_alloc&) {
        // If the second resize fails the first mask already exists; dropping both keeps them
        // either both usable or both empty.
        bayerMaske = std::vector<float>();
        ebenenMaske = std::vector<float>();
        return 1;
    }
    const double s2 = sigma * sigma;
    for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j) {
            const std::size_t k = std::size_t(i + r) * std::size_t(w) + std::size_t(j + r);
            const double d2 = double(i * i + j * j);
            // For r = 3, s2 is 3.96: a direct neighbour weighs exp(-1 / 3.96) = 0.78 here and
            // exp(-4 / 3.96) = 0.36 in the Bayer mask.
            ebenenMaske[k] = float(std::exp(-d2 / s2));
            // One step in a colour plane spans two sensor pixels.
            bayerMaske[k] = float(std::exp(-4.0 * d2 / s2));
        }
    // The loop gave the centre exp(0) = 1. With 0 instead, a lone outlier does not hold on to its
    // own value, but the sum of weights can become 0, which the kernels have to catch.
    const std::size_t mitte = std::size_t(r) * std::size_t(w) + std::size_t(r);
    ebenenMaske[mitte] = 0.0f;
    bayerMaske[mitte] = 0.0f;
    return 0;
}

// The values are stored even when a rebuild refuses them; the missing table or masks then block
// filtering until a later call succeeds.
int CNoisefilterSUSAN::SetParameter(int gwMax, int mode, double tValue, int radius)
{
    GwMax = gwMax;
    modus = mode;
    t = tValue;
    r = radius;
    switch (r) {
    case 1: sigma = 0.67; break;
    case 2: sigma = 1.32; break;
    case 3: sigma = 1.99; break;
    case 4: sigma = 2.65; break;
    // In double: r - 1 overflows int for the smallest radius, which the
    // masks then refuse.
    default: sigma = (double(r) - 1.0) * 0.6666666666666666; break;
    }
    // Both rebuilds run whatever the other returns; MaskenBauen reads r and sigma, so these are
    // set before.
    return TabelleBauen() + MaskenBauen();
}

void CNoisefilterSUSAN::Glaettung(const float* mask)
{
    const int w = 2 * r + 1, C = resultColumns, P = paddedColumns, G = GwMax;
    // Points at the middle entry, so B[d] is valid for d from -G to G, the range the clamp below
    // enforces.
    const float* B = helligkeit->data() + G;
    const uint16_t* pad = padded.data();
    uint16_t* res = result;
    // Taps outside, samples inside: every sample still adds its taps in
    // window order, but neighbouring samples are independent work. Columns
    // go in blocks whose sums stay in the first-level cache.
    constexpr int kBlock = 512;
    // Bands read padded and write just their own result rows, with sums local to the band. The
    // method returns nothing, so a nonzero code is thrown as an int.
    if (const int code = BandRunner{resultRows, BandRunner::HeightFor(resultRows), 0}.Run([&](int first, int end) {
        float sum[kBlock], total[kBlock];
        for (int i = first; i < end; ++i) {
            const uint16_t* mitteZeile = pad + std::size_t(i + r) * std::size_t(P) + std::size_t(r);
            uint16_t* o = res + std::size_t(i) * std::size_t(C);
            for (int x0 = 0; x0 < C; x0 += kBlock) {
                const int n = std::min(kBlock, C - x0);
                const uint16_t* mitte = mitteZeile + x0;
                std::fill_n(sum, n, 0.0f);
                std::fill_n(total, n, 0.0f);
                for (int a = 0; a < w; ++a) {
                    // Tap (a, b) of sample x lies at padded row i + a, column x + b; a = b = r is
                    // the centre itself, so no index goes below 0.
                    const uint16_t* zeile = pad + std::size_t(i + a) * std::size_t(P) + std::size_t(x0);
                    for (int b = 0; b < w; ++b) {
                        const float m = mask[a * w + b];
                        const uint16_t* v = zeile + b;
                        for (int x = 0; x < n; ++x) {
                            // Samples above GwMax use the table's last weight.
                            const int d = std::clamp(int(mitte[x]) - int(v[x]), -G, G);
                            const float wt = B[d] * m;
                            sum[x] += float(v[x]) * wt;
                            total[x] += wt;
                        }
                    }
                }
                // Weights far from the centre's brightness underflow to 0 in float: at t = 350, a
                // sample 4000 away from all its neighbours has total 0. It keeps its value, and no
                // division by zero occurs.
                for (int x = 0; x < n; ++x)
                    o[x0 + x] = total[x] > 0.0f ? uint16_t(int(sum[x] / total[x])) : mitte[x];
            }
        }
        return 0;
    }))
        throw code;
}

int CNoisefilterSUSAN::FilterungEbene(const CBereich_Offset* region, const CI2Matrix* in, CI2Matrix* out)
{
    if (GwMax < 1 || !helligkeit || ebenenMaske.empty() || !Passt(region, in, out))
        return 1;
    bereich = region;
    const int rows = out->rows, cols = out->columns;
    if (!Groesse(rows + 2LL * r, cols + 2LL * r, padded))
        return 1;
    paddedRows = rows + 2 * r;
    paddedColumns = cols + 2 * r;
    if (const int code = BandRunner{paddedRows, BandRunner::HeightFor(paddedRows), 0}.Run([&](int firstRow, int endRow) {
        for (int i = firstRow; i < endRow; ++i) {
            const uint16_t* src =
                in->data + std::size_t(Spiegeln(region->top + i - r, in->rows)) * std::size_t(in->columns);
            uint16_t* dst = padded.data() + std::size_t(i) * std::size_t(paddedColumns);
            // Padded column j stands for input column first + j. With left = 0, r = 3, n = 100 and
            // 10 output columns, first is -3: columns 0 to 2 are mirrored from input columns 2, 1,
            // 0, and 3 to 15 are copied in one piece.
            const int first = region->left - r, n = in->columns;
            const int innenAnfang = std::clamp(-first, 0, paddedColumns);
            const int innenEnde = std::clamp(n - first, innenAnfang, paddedColumns);
            for (int j = 0; j < innenAnfang; ++j)
                dst[j] = src[Spiegeln(first + j, n)];
            std::copy(src + first + innenAnfang, src + first + innenEnde, dst + innenAnfang);
            for (int j = innenEnde; j < paddedColumns; ++j)
                dst[j] = src[Spiegeln(first + j, n)];
        }
        return 0;
    }))
        return code;
    // The kernel can write straight into the output, as the input is not read again after the
    // padding.
    resultRows = rows;
    resultColumns = cols;
    result = out->data;
    Glaettung(ebenenMaske.data());
    return 0;
}

bool CNoisefilterSUSAN::MosaikBereit(const CBereich_Offset* region, const CI2Matrix* in, const CI2Matrix* out) const
{
    return GwMax >= 1 && helligkeit != nullptr && !bayerMaske.empty() && Passt(region, in, out);
}

int CNoisefilterSUSAN::Ebenen(const CBereich_Offset* region, const CI2Matrix* in, CI2Matrix* out)
{
    bereich = region;
    // Planes 1 to 4 start at offsets (0,0), (0,1), (1,0) and (1,1) in the region. The counter is a
    // member because EbeneGlaetten takes no argument and an override may need it.
    for (ebene = 1; ebene <= 4; ++ebene) {
        const int rho = ebene >= 3 ? 1 : 0, gamma = (ebene == 2 || ebene == 4) ? 1 : 0;
        // Rounds up for the plane that starts first: 5 rows give 3 for rho = 0 and 2 for rho = 1.
        // A single row leaves nothing for rho = 1, and that plane is skipped.
        const int Rp = (out->rows - rho + 1) / 2, Cp = (out->columns - gamma + 1) / 2;
        // Fresh vectors release the previous plane's memory before the next buffers are requested.
        padded = std::vector<uint16_t>();
        ergebnisPuffer = std::vector<uint16_t>();
        if (Rp <= 0 || Cp <= 0)
            continue;
        if (!Groesse(Rp + 2LL * r, Cp + 2LL * r, padded) || !Groesse(Rp, Cp, ergebnisPuffer))
            return 1;
        paddedRows = Rp + 2 * r;
        paddedColumns = Cp + 2 * r;
        for (int i = 0; i < paddedRows; ++i) {
            // Steps of two sensor rows stay on one colour. For top = 0, rho = 1, r = 3, padded row
            // 0 asks for row -5 and gets row 1, so the margin repeats the outermost row of that
            // colour.
            const int y = GleicheParitaet(region->top + rho + 2 * (i - r), in->rows);
            const uint16_t* src = in->data + std::size_t(y) * std::size_t(in->columns);
            uint16_t* dst = padded.data() + std::size_t(i) * std::size_t(paddedColumns);
            for (int j = 0; j < paddedColumns; ++j)
                dst[j] = src[GleicheParitaet(region->left + gamma + 2 * (j - r), in->columns)];
        }
        resultRows = Rp;
        resultColumns = Cp;
        // The kernel writes contiguous rows, while a plane's samples lie two apart in the output,
        // hence the buffer in between.
        result = ergebnisPuffer.data();
        EbeneGlaetten();
        for (int i = 0; i < Rp; ++i) {
            uint16_t* o = out->data + std::size_t(2 * i + rho) * std::size_t(out->columns) + std::size_t(gamma);
            const uint16_t* e = ergebnisPuffer.data() + std::size_t(i) * std::size_t(Cp);
            for (int j = 0; j < Cp; ++j)
                o[2 * j] = e[j];
        }
    }
    // The result pointer refers to this buffer, so it is cleared along with it.
    padded = std::vector<uint16_t>();
    ergebnisPuffer = std::vector<uint16_t>();
    result = nullptr;
    return 0;
}

int CNoisefilterSUSAN::Filterung(const CBereich_Offset* region, const CI2Matrix* in, CI2Matrix* out)
{
    if (!MosaikBereit(region, in, out))
        return 1;
    return Ebenen(region, in, out);
}

// ------------------------------------------------------------------ adaptive

int CNoisefilterSUSANAdaptiv::SetAehnlichkeitsTabelle(int k, const float* table)
{
    if (k < 0 || k >= kTabellen || !table || GwMax < 1)
        return 1;
    try {
        // The caller's array must hold 2 GwMax + 1 floats for the current GwMax; its length cannot
        // be checked here.
        aehnlichkeit[std::size_t(k)].assign(table, table + 2 * std::size_t(GwMax) + 1);
    } catch (const std::bad_alloc&) {
        // An empty table makes TabellenBereit refuse.
        aehnlichkeit[std::size_t(k)] = std::vector<float>();
        return 1;
    }
    return 0;
}

int CNoisefilterSUSANAdaptiv::SetKlassenTabelle(int colour, const int* table)
{
    if (colour < 0 || colour > 2 || !table || GwMax < 1)
        return 1;
    std::vector<int>& k = klassen[std::size_t(colour)];
    try {
        k.assign(table, table + std::size_t(GwMax) + 1);
    } catch (const std::bad_alloc&) {
        k = std::vector<int>();
        return 1;
    }
    // After this every entry is a valid index into aehnlichkeit, which TabellenBereit and the
    // kernel rely on.
    for (int& v : k)
        v = std::clamp(v, 0, kTabellen - 1);
    return 0;
}

bool CNoisefilterSUSANAdaptiv::TabellenBereit() const
{
    // The lengths reveal tables made before GwMax changed. Similarity tables that no class entry
    // names may stay empty.
    const std::size_t klasse = std::size_t(GwMax) + 1, tabelle = 2 * std::size_t(GwMax) + 1;
    for (const std::vector<int>& k : klassen) {
        if (k.size() != klasse)
            return false;
        for (const int v : k)
            if (aehnlichkeit[std::size_t(v)].size() != tabelle)
                return false;
    }
    return true;
}

int CNoisefilterSUSANAdaptiv::FilterungAdaptiv(const CBereich_Offset* region, const CI2Matrix* in, CI2Matrix* out)
{
    if (!MosaikBereit(region, in, out) || !TabellenBereit())
        return 1;
    // Ebenen reaches the kernel through the virtual EbeneGlaetten; this flag selects the adaptive
    // one there, so that a plain Filterung on the same object still uses the base kernel.
    adaptiv = true;
    const int status = Ebenen(region, in, out);
    adaptiv = false;
    return status;
}

void CNoisefilterSUSANAdaptiv::EbeneGlaetten()
{
    if (!adaptiv) {
        CNoisefilterSUSAN::EbeneGlaetten();
        return;
    }
    // Colour of each plane (1 .. 4) by the region's Bayer phase: 0 red,
    // 1 green, 2 blue.
    static constexpr int kFarbe[4][4] = {{0, 1, 1, 2}, {1, 0, 2, 1}, {1, 2, 0, 1}, {2, 1, 1, 0}};
    // The mask keeps the row within 0 to 3. Phase 1 with plane 2 gives kFarbe[1][1] = 0, red.
    GlaettungAdaptiv(kFarbe[bereich->phase & 3][ebene - 1]);
}

void CNoisefilterSUSANAdaptiv::GlaettungAdaptiv(int colour)
{
    // Callable from outside, so it checks again for itself; on a refusal the result stays
    // untouched.
    if (colour < 0 || colour > 2 || !TabellenBereit())
        return;
    const int w = 2 * r + 1, C = resultColumns, P = paddedColumns, G = GwMax;
    const int* klasse = klassen[std::size_t(colour)].data();
    const float* mask = bayerMaske.data();
    const uint16_t* pad = padded.data();
    uint16_t* res = result;
    if (const int code = BandRunner{resultRows, BandRunner::HeightFor(resultRows), 0}.Run([&](int first, int end) {
        std::vector<double> sum(static_cast<std::size_t>(C)), total(static_cast<std::size_t>(C));
        std::vector<const float*> S(static_cast<std::size_t>(C));
        for (int i = first; i < end; ++i) {
            std::fill(sum.begin(), sum.end(), 0.0);
            std::fill(total.begin(), total.end(), 0.0);
            const uint16_t* mitte = pad + std::size_t(i + r) * std::size_t(P) + std::size_t(r);
            // The table depends on the centre alone, so it is looked up once per sample and not
            // per tap. A class table ends at GwMax, so with G = 16383 a centre of 20000 uses entry
            // 16383.
            for (int x = 0; x < C; ++x)
                S[std::size_t(x)] = aehnlichkeit[std::size_t(klasse[std::min(int(mitte[x]), G)])].data() + G;
            for (int a = 0; a < w; ++a) {
                const uint16_t* zeile = pad + std::size_t(i + a) * std::size_t(P);
                for (int b = 0; b < w; ++b) {
                    const float m = mask[a * w + b];
                    const uint16_t* v = zeile + b;
                    for (int x = 0; x < C; ++x) {
                        const int d = std::clamp(int(mitte[x]) - int(v[x]), -G, G);
                        const double wt = double(S[std::size_t(x)][d] * m);
                        total[std::size_t(x)] += wt;
                        sum[std::size_t(x)] += double(v[x]) * wt;
                    }
                }
            }
            uint16_t* o = res + std::size_t(i) * std::size_t(C);
            // A centre whose weights add up to 0 or less stays as it is.
            for (int x = 0; x < C; ++x)
                o[x] = total[std::size_t(x)] > 0.0 ? uint16_t(int(sum[std::size_t(x)] / total[std::size_t(x)])) : mitte[x];
        }
        return 0;
    }))
        throw code;
}
