#include "ZusammenhangsMittelFilter.h"

#include "BandRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

// Rows (columns) beyond the image repeat its border.
[[nodiscard]] int Klemmen(int i, int n)
{
    return std::clamp(i, 0, n - 1);
}

// The nearest index of the same parity inside the image.
[[nodiscard]] int GleicheParitaet(int i, int n)
{
    if (i < 0)
        i = i & 1;
    else if (i >= n)
        i = ((n - 1 - i) & 1) ? n - 2 : n - 1;
    return std::clamp(i, 0, n - 1);
}

// The low 8 bits of the integer part; products beyond 64 bits (a threshold
// near 0 gives a huge factor) take the slow exact path.
[[nodiscard]] inline int Low8(double v)
{
    if (v < 9.0e18)
        return int(static_cast<long long>(v) & 0xff);
    return int(std::fmod(std::trunc(v), 256.0));
}

// dst[j] = src[first + j] with the index clamped into the row: the part
// inside the row in one copy.
void ZeileKlemmen(const uint16_t* src, int n, int first, uint16_t* dst, int count)
{
    const int innenAnfang = std::clamp(-first, 0, count), innenEnde = std::clamp(n - first, innenAnfang, count);
    for (int j = 0; j < innenAnfang; ++j)
        dst[j] = src[Klemmen(first + j, n)];
    std::copy(src + first + innenAnfang, src + first + innenEnde, dst + innenAnfang);
    for (int j = innenEnde; j < count; ++j)
        dst[j] = src[Klemmen(first + j, n)];
}

// The margin a run pads its input with: the window's half width plus the
// classification's three rows. Other windows pass the input through and
// read no neighbours, so a window size from a caller never sizes the
// buffers.
[[nodiscard]] int Rand(int fenster)
{
    return fenster == 3 || fenster == 5 || fenster == 7 ? fenster / 2 + 3 : 0;
}

} // namespace

ZusammenhangsMittelFilter::ZusammenhangsMittelFilter()
{
    GewichteBauen();
}

void ZusammenhangsMittelFilter::SetParameter(int gwMax, double x, int window, bool ramp, double d)
{
    GwMax = gwMax;
    schwelle = x;
    fenster = window;
    rampe = ramp ? 1 : 0;
    // The Sobel sums are eight times the slope: a sample is flat when it
    // rises by less than x times its own value per pixel.
    gewichtsFaktor = x > 0 && x < 1 ? 0.125 / x : x >= 1 ? 0.0 : double(GwMax);
    rampenAnteil = d > 0 && d < 0.5 ? d : 0.05;
    GewichteBauen();
}

void ZusammenhangsMittelFilter::GewichteBauen()
{
    gewichte.reset();
    // Samples are 16-bit: a larger GwMax would size a table no sample
    // reaches, and runs refuse without it.
    if (GwMax < 1 || GwMax > 65535)
        return;
    const int rampenEnde = rampe ? int(GwMax * rampenAnteil) : 0;
    // Every worker set of a facade makes one of these filters with the same
    // first settings: the first table built is kept and shared by every
    // filter with those settings (nothing writes a table once it is built),
    // so a new worker set neither fills nor faults in one of its own.
    struct Erste {
        int gwMax;
        double faktor;
        int rampenEnde;
        double anteil;
        std::shared_ptr<const std::vector<double>> w;
    };
    try {
        // A first table that finds no memory is tried again by the next
        // filter.
        static const Erste erste{GwMax, gewichtsFaktor, rampenEnde, rampenAnteil, Bauen(rampenEnde)};
        if (GwMax == erste.gwMax && gewichtsFaktor == erste.faktor && rampenEnde == erste.rampenEnde &&
            rampenAnteil == erste.anteil)
            gewichte = erste.w;
        else
            gewichte = Bauen(rampenEnde);
    } catch (const std::bad_alloc&) {
        // Runs refuse without the table.
    }
}

std::shared_ptr<const std::vector<double>> ZusammenhangsMittelFilter::Bauen(int rampenEnde) const
{
    auto w = std::make_shared<std::vector<double>>(std::size_t(GwMax) + 1, 0.0);
    const double knick = GwMax * rampenAnteil;
    // The ramp meets the hyperbola at the knee, so dark samples, whose
    // relative slope would be huge, are not all classed as detail.
    for (int v = 1; v <= GwMax; ++v)
        (*w)[std::size_t(v)] = v < rampenEnde ? gewichtsFaktor * v / (knick * knick) : gewichtsFaktor / v;
    return w;
}

int ZusammenhangsMittelFilter::OhneSpeicher() const
{
    // Settings a table is built for, yet none was had: memory ran out.
    return GwMax >= 1 && GwMax <= 65535 && !gewichte ? 2 : 0;
}

bool ZusammenhangsMittelFilter::Bereit(const CBereich_Offset* region, const CI2Matrix* in, const CI2Matrix* out) const
{
    return GwMax >= 1 && gewichte && gewichte->size() == std::size_t(GwMax) + 1 && region && in && out && in->data && out->data &&
           in->rows > 0 && in->columns > 0 && out->rows == region->bottom - region->top + 1 &&
           out->columns == region->right - region->left + 1 && out->rows > 0 && out->columns > 0;
}

int ZusammenhangsMittelFilter::Puffer(int rows, int columns)
{
    const int c = Rand(fenster);
    const long long R = rows + 2LL * c, C = columns + 2LL * c;
    if (R > 0x7fffffff || C > 0x7fffffff)
        return 1;
    const std::size_t n = std::size_t(R) * std::size_t(C);
    try {
        paddedEingabe.resize(n);
        paddedErgebnis.resize(n);
        if (R != paddedRows || C != paddedColumns || detail.size() != n) {
            detail = std::vector<uint16_t>();
            glattesDetail = std::vector<uint16_t>();
            flach = std::vector<uint8_t>();
            paddedRows = paddedColumns = 0;
            detail.resize(n);
            glattesDetail.resize(n);
            flach.resize(n);
            paddedRows = int(R);
            paddedColumns = int(C);
        }
    } catch (const std::bad_alloc&) {
        paddedEingabe = std::vector<uint16_t>();
        paddedErgebnis = std::vector<uint16_t>();
        detail = std::vector<uint16_t>();
        return 2;
    } catch (const std::length_error&) {
        detail = std::vector<uint16_t>();
        paddedEingabe = std::vector<uint16_t>();
        paddedErgebnis = std::vector<uint16_t>();
        return 1;
    }
    // The passes write the same interior on every run and never the border
    // around it, which stays 0 from the allocation.
    return 0;
}

int ZusammenhangsMittelFilter::Durchlauf()
{
    const int R = paddedRows, C = paddedColumns, W = fenster;
    const std::size_t S = std::size_t(C);
    const uint16_t* p = paddedEingabe.data();
    uint16_t* erg = paddedErgebnis.data();
    if (W != 3 && W != 5 && W != 7) {
        std::copy(paddedEingabe.begin(), paddedEingabe.end(), paddedErgebnis.begin());
        return 0;
    }
    const int G = GwMax;
    const double* w = gewichte->data();
    uint16_t* M = detail.data();
    uint16_t* Sd = glattesDetail.data();
    uint8_t* F = flach.data();
    const int band = BandRunner::HeightFor(R);

    // The later passes take their row stores in their bands; a band without
    // memory leaves the result unfinished, which no caller may take as done.
    int status = BandRunner{R, band, 0}.Run([&](int first, int end) {
        for (int y = std::max(first, 1); y < std::min(end, R - 1); ++y) {
            const uint16_t* o = p + std::size_t(y - 1) * S;
            const uint16_t* m = o + S;
            const uint16_t* u = m + S;
            for (int x = 1; x < C - 1; ++x) {
                const int gV = std::abs((o[x - 1] + 2 * o[x] + o[x + 1]) - (u[x - 1] + 2 * u[x] + u[x + 1]));
                const int gH = std::abs((o[x - 1] + 2 * m[x - 1] + u[x - 1]) - (o[x + 1] + 2 * m[x + 1] + u[x + 1]));
                // Samples above GwMax weigh as GwMax does.
                const double g = w[std::min(int(m[x]), G)];
                const int v = Low8(gV * g) + Low8(gH * g);
                M[std::size_t(y) * S + std::size_t(x)] = uint16_t(v);
                F[std::size_t(y) * S + std::size_t(x)] = v == 0 ? 1 : 0;
            }
        }
        return 0;
    });

    if (status != 0)
        return status;
    status = BandRunner{R, band, 0}.Run([&](int first, int end) {
        std::vector<int> spalten(S);
        for (int y = std::max(first, 3); y < std::min(end, R - 3); ++y) {
            for (int x = 0; x < C; ++x) {
                int s = 0;
                for (int i = -2; i <= 2; ++i)
                    s += M[std::size_t(y + i) * S + std::size_t(x)];
                spalten[std::size_t(x)] = s;
            }
            for (int x = 3; x < C - 3; ++x) {
                const int s = spalten[std::size_t(x - 2)] + spalten[std::size_t(x - 1)] + spalten[std::size_t(x)] +
                              spalten[std::size_t(x + 1)] + spalten[std::size_t(x + 2)];
                Sd[std::size_t(y) * S + std::size_t(x)] = uint16_t(int(0.04 * s));
            }
        }
        return 0;
    });

    if (status != 0)
        return status;
    const int c = W / 2 + 3, h = W / 2;
    return BandRunner{R, band, 0}.Run([&](int first, int end) {
        std::vector<long long> summe(S);
        std::vector<int> anzahl(S);
        int stapel[49];
        uint8_t gesehen[49];
        for (int y = std::max(first, c); y < std::min(end, R - c); ++y) {
            // Column sums of the samples whose smoothed detail is 0.
            for (int x = c - h; x < C - c + h; ++x) {
                long long s = 0;
                int n = 0;
                for (int i = -h; i <= h; ++i) {
                    const std::size_t k = std::size_t(y + i) * S + std::size_t(x);
                    if (Sd[k] == 0) {
                        s += p[k];
                        ++n;
                    }
                }
                summe[std::size_t(x)] = s;
                anzahl[std::size_t(x)] = n;
            }
            long long s = 0;
            int n = 0;
            for (int x = c - h; x < c + h; ++x) {
                s += summe[std::size_t(x)];
                n += anzahl[std::size_t(x)];
            }
            for (int x = c; x < C - c; ++x) {
                s += summe[std::size_t(x + h)];
                n += anzahl[std::size_t(x + h)];
                const std::size_t k = std::size_t(y) * S + std::size_t(x);
                if (Sd[k] == 0) {
                    erg[k] = uint16_t(double(s) / n);
                } else if (F[k] == 1) {
                    // Flood fill over flat samples, four neighbours, inside
                    // the window.
                    std::fill(gesehen, gesehen + W * W, uint8_t(0));
                    int oben = 0;
                    stapel[oben++] = h * W + h;
                    gesehen[h * W + h] = 1;
                    long long fs = 0;
                    int fn = 0;
                    while (oben > 0) {
                        const int q = stapel[--oben];
                        const int qy = q / W, qx = q % W;
                        const std::size_t pk = std::size_t(y - h + qy) * S + std::size_t(x - h + qx);
                        fs += p[pk];
                        ++fn;
                        const int ny[4] = {qy - 1, qy + 1, qy, qy};
                        const int nx[4] = {qx, qx, qx - 1, qx + 1};
                        for (int e = 0; e < 4; ++e) {
                            if (ny[e] < 0 || ny[e] >= W || nx[e] < 0 || nx[e] >= W)
                                continue;
                            const int nq = ny[e] * W + nx[e];
                            if (gesehen[nq] ||
                                F[std::size_t(y - h + ny[e]) * S + std::size_t(x - h + nx[e])] != 1)
                                continue;
                            gesehen[nq] = 1;
                            stapel[oben++] = nq;
                        }
                    }
                    erg[k] = uint16_t(double(fs) / fn);
                } else {
                    erg[k] = p[k];
                }
                s -= summe[std::size_t(x - h)];
                n -= anzahl[std::size_t(x - h)];
            }
        }
        return 0;
    });
}

int ZusammenhangsMittelFilter::Filterung(const CBereich_Offset* region, const CI2Matrix* in, CI2Matrix* out)
{
    if (const int s = OhneSpeicher())
        return s;
    if (!Bereit(region, in, out))
        return 1;
    if (const int s = Puffer(out->rows, out->columns))
        return s;
    const int c = Rand(fenster);
    if (const int code = BandRunner{paddedRows, BandRunner::HeightFor(paddedRows), 0}.Run([&](int first, int end) {
        for (int i = first; i < end; ++i) {
            const uint16_t* src =
                in->data + std::size_t(Klemmen(region->top + i - c, in->rows)) * std::size_t(in->columns);
            uint16_t* dst = paddedEingabe.data() + std::size_t(i) * std::size_t(paddedColumns);
            ZeileKlemmen(src, in->columns, region->left - c, dst, paddedColumns);
        }
        return 0;
    }))
        return code;
    if (const int s = Durchlauf())
        return s;
    if (const int code = BandRunner{out->rows, BandRunner::HeightFor(out->rows), 0}.Run([&](int first, int end) {
        for (int i = first; i < end; ++i)
            std::copy_n(paddedErgebnis.data() + std::size_t(i + c) * std::size_t(paddedColumns) + std::size_t(c),
                        out->columns, out->data + std::size_t(i) * std::size_t(out->columns));
        return 0;
    }))
        return code;
    return 0;
}

int ZusammenhangsMittelFilter::FilterungBM(const CBereich_Offset* region, const CI2Matrix* in, CI2Matrix* out)
{
    if (const int s = OhneSpeicher())
        return s;
    if (!Bereit(region, in, out))
        return 1;
    const int c = Rand(fenster);
    for (int ebene = 1; ebene <= 4; ++ebene) {
        const int rho = ebene >= 3 ? 1 : 0, gamma = (ebene == 2 || ebene == 4) ? 1 : 0;
        const int Rp = (out->rows - rho + 1) / 2, Cp = (out->columns - gamma + 1) / 2;
        if (Rp <= 0 || Cp <= 0)
            continue;
        if (const int s = Puffer(Rp, Cp))
            return s;
        for (int i = 0; i < paddedRows; ++i) {
            const int y = GleicheParitaet(region->top + rho + 2 * (i - c), in->rows);
            const uint16_t* src = in->data + std::size_t(y) * std::size_t(in->columns);
            uint16_t* dst = paddedEingabe.data() + std::size_t(i) * std::size_t(paddedColumns);
            for (int j = 0; j < paddedColumns; ++j)
                dst[j] = src[GleicheParitaet(region->left + gamma + 2 * (j - c), in->columns)];
        }
        if (const int s = Durchlauf())
            return s;
        for (int i = 0; i < Rp; ++i) {
            const uint16_t* e = paddedErgebnis.data() + std::size_t(i + c) * std::size_t(paddedColumns) + std::size_t(c);
            uint16_t* o = out->data + std::size_t(2 * i + rho) * std::size_t(out->columns) + std::size_t(gamma);
            for (int j = 0; j < Cp; ++j)
                o[2 * j] = e[j];
        }
    }
    return 0;
}
