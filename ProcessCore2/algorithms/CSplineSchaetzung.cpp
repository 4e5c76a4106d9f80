/*
 * Fits a cubic B-spline with evenly spaced knots to weighted samples by least squares. The set-up
 * functions copy the input, pad both ends, fill the front by mirroring and the end by mirroring or
 * from further input, then pad again; Schaetzen builds and solves the normal equations from those
 * fields. The steps share werte, gewichte and versatz, the index of the first input sample, so
 * their order matters. A failed set-up ends the call before the fit.
 */
#include "CSplineSchaetzung.h"

#include "DMatrix.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexes one row of the basis table: D is constant, L linear, Q quadratic and C cubic. Within a
// degree the highest digit is the function's first piece and 0 its last. kStuecke is the row
// length.
enum Stueck { D0, L1, L0, Q2, Q1, Q0, C3, C2, C1, C0, kStuecke };

} // namespace

// Evaluates the pieces at sample i of K in an interval, raising the degree step by step: the
// quadratics need the linear values, the cubics the quadratic ones. At i = 0 the cubics C3 to C0
// are 0, 1/6, 2/3 and 1/6, which add up to 1.
void CSplineSchaetzung::Stuecke(int K, int i, double* p)
{
    const double t = double(i) / K, u = double(i) / (2.0 * K), s = double(i) / (3.0 * K);
    p[D0] = 1.0;
    p[L1] = t;
    p[L0] = 1.0 - t;
    p[Q2] = p[L1] * u;
    p[Q1] = (1.0 - u) * p[L1] + (u + 0.5) * p[L0];
    p[Q0] = (0.5 - u) * p[L0];
    p[C3] = p[Q2] * s;
    p[C2] = (1.0 - s) * p[Q2] + (s + 1.0 / 3.0) * p[Q1];
    p[C1] = (s + 2.0 / 3.0) * p[Q0] + (2.0 / 3.0 - s) * p[Q1];
    p[C0] = (1.0 / 3.0 - s) * p[Q0];
}

int CSplineSchaetzung::FelderAnlegen()
{
    if (n <= 0 || !eingabeWerte || !eingabeGewichte)
        return 1;
    werte.resize(std::size_t(n));
    gewichte.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        werte[std::size_t(i)] = eingabeWerte[i];
        gewichte[std::size_t(i)] = eingabeGewichte[i] != 0 ? 1 : 0;
    }
    versatz = 0;
    return 0;
}

int CSplineSchaetzung::RandErweitern()
{
    const int P = (ordnung + 1) * K;
    if (werte.empty() || P <= 0)
        return 1;
    const double vorn = werte.front(), hinten = werte.back();
    const int gv = gewichte.front(), gh = gewichte.back();
    werte.insert(werte.begin(), std::size_t(P), vorn);
    werte.insert(werte.end(), std::size_t(P), hinten);
    gewichte.insert(gewichte.begin(), std::size_t(P), gv);
    gewichte.insert(gewichte.end(), std::size_t(P), gh);
    // Added rather than set, because the set-up extends twice. With ordnung 3, K 10 and n 100, P
    // is 40: the length goes to 180 and then 260, versatz to 40 and then 80.
    versatz += P;
    return 0;
}

int CSplineSchaetzung::RandSpiegeln()
{
    if (werte.empty())
        return 1;
    // The mirror point is input index m. Samples in front of it, input included, are replaced by
    // the negated ones behind it, so the curve is odd about that point; the sample there stays.
    // With the point at or beyond an end of the field the loop does nothing.
    const int len = int(werte.size()), c = versatz + m;
    for (int k = 0; k < std::min(c, len - c - 1); ++k)
        werte[std::size_t(c - 1 - k)] = -werte[std::size_t(c + 1 + k)];
    return 0;
}

int CSplineSchaetzung::GewichteSpiegeln()
{
    if (gewichte.empty())
        return 1;
    const int len = int(gewichte.size()), c = versatz + m;
    for (int k = 0; k < std::min(c, len - c - 1); ++k)
        gewichte[std::size_t(c - 1 - k)] = gewichte[std::size_t(c + 1 + k)];
    return 0;
}

int CSplineSchaetzung::EndeAusEingabe()
{
    if (werte.empty() || !eingabeWerte || !eingabeGewichte)
        return 1;
    const int len = int(werte.size());
    for (int k = 0; k < versatz && len - versatz + k < len; ++k) {
        // Reads past n: both input arrays must continue for versatz more entries, which is
        // (ordnung + 1) * K after the first extension.
        werte[std::size_t(len - versatz + k)] = eingabeWerte[n + k];
        gewichte[std::size_t(len - versatz + k)] = eingabeGewichte[n + k] != 0 ? 1 : 0;
    }
    return 0;
}

int CSplineSchaetzung::EndePunktspiegeln()
{
    if (werte.empty())
        return 1;
    const int len = int(werte.size()), e = len - versatz - 1;
    // Reflecting through the last input sample continues the slope: final values 8 and 10 are
    // followed by 12.
    for (int k = 0; k < versatz && e - 1 - k >= 0 && e + 1 + k < len; ++k)
        werte[std::size_t(e + 1 + k)] = 2.0 * werte[std::size_t(e)] - werte[std::size_t(e - 1 - k)];
    return 0;
}

int CSplineSchaetzung::EndGewichteSpiegeln()
{
    if (gewichte.empty())
        return 1;
    const int len = int(gewichte.size()), e = len - versatz - 1;
    for (int k = 0; k < versatz && e - 1 - k >= 0 && e + 1 + k < len; ++k)
        gewichte[std::size_t(e + 1 + k)] = gewichte[std::size_t(e - 1 - k)];
    return 0;
}

int CSplineSchaetzung::Schaetzen()
{
    if (K < 1 || werte.empty())
        return 1;
    const int N = int(werte.size());
    const int c = N / K;
    if (c < 13)
        return 1;
    // Which basis function uses which piece on which interval.
    struct Abschnitt {
        int j;
        Stueck stueck;
    };
    std::vector<std::vector<Abschnitt>> aufIntervall(static_cast<std::size_t>(c));
    auto decke = [&](int j, int intervall, Stueck st) { aufIntervall[std::size_t(intervall)].push_back({j, st}); };
    // Towards both ends the functions drop in degree, so that c intervals carry exactly c
    // functions. Inside, function j covers intervals j to j + 3.
    decke(0, 0, D0);
    decke(1, 1, L1);
    decke(1, 2, L0);
    decke(2, 2, Q2);
    decke(2, 3, Q1);
    decke(2, 4, Q0);
    for (int j = 3; j <= c - 4; ++j) {
        decke(j, j, C3);
        decke(j, j + 1, C2);
        decke(j, j + 2, C1);
        decke(j, j + 3, C0);
    }
    decke(c - 3, c - 3, Q2);
    decke(c - 3, c - 2, Q1);
    decke(c - 3, c - 1, Q0);
    decke(c - 2, c - 2, L1);
    decke(c - 2, c - 1, L0);
    decke(c - 1, c - 1, D0);

    // Evenly spaced knots make the pieces the same on each interval, so one table of K rows serves
    // them all.
    std::vector<std::vector<double>> tabelle(static_cast<std::size_t>(K), std::vector<double>(kStuecke));
    for (int i = 0; i < K; ++i)
        Stuecke(K, i, tabelle[std::size_t(i)].data());

    // Normal equations: A sums weight times products of basis values, r weight times sample times
    // basis value. Functions sharing an interval are at most 3 apart, which makes A a band matrix.
    DMatrix A(c, c);
    DVektor r(c);
    for (int q = 0; q < c; ++q)
        for (int i = 0; i < K; ++i) {
            const std::size_t pos = std::size_t(q) * K + i;
            const double w = gewichte[pos];
            if (w == 0.0)
                continue;
            const double v = werte[pos];
            for (const Abschnitt& a : aufIntervall[std::size_t(q)]) {
                const double ba = tabelle[std::size_t(i)][a.stueck];
                r.data[std::size_t(a.j)] += w * v * ba;
                for (const Abschnitt& b : aufIntervall[std::size_t(q)])
                    if (std::abs(a.j - b.j) <= 3)
                        A.at(a.j, b.j) += w * ba * tabelle[std::size_t(i)][b.stueck];
            }
        }
    DMatrix inv(c, c);
    // The coefficients are assigned only after the checks, so a failed fit keeps the earlier ones.
    if (A.InverseIterativ(inv, 0.001, c, c) < 0)
        return 1;
    DVektor x(c);
    if (inv.MulVektor(r, x, c) < 0)
        return 1;
    // A basis function without weighted samples leaves the system singular;
    // the iteration then ends in no finite solution, which is no result.
    for (double v : x.data)
        if (!std::isfinite(v))
            return 1;
    // Keeps the functions that reach the input. With ordnung 3, K 10 and n 100 there are 26
    // intervals and the input fills 8 to 17; the 13 functions kept are 5 to 17.
    const int anzahl = c - 3 * ordnung - 4;
    koeffizienten.assign(x.data.begin() + (ordnung + 2), x.data.begin() + (ordnung + 2) + anzahl);
    return 0;
}

int CSplineSchaetzung::HoleFelder(int kapazitaet, int* g, int* w) const
{
    if (werte.empty() || kapazitaet < int(werte.size()))
        return -1;
    for (std::size_t i = 0; i < werte.size(); ++i) {
        g[i] = gewichte[i];
        w[i] = int(werte[i] + 0.5);
    }
    return 0;
}

int CSplineSchaetzung::AnzahlWerte(int* laenge) const
{
    if (werte.empty())
        return -1;
    *laenge = int(werte.size());
    return 0;
}

int CSplineSchaetzung::HoleKoeffizienten(Info* info, double* k) const
{
    // Both pointers may be null; a first call without k returns the count the array needs.
    if (info) {
        info->ordnung = ordnung;
        info->K = K;
        info->n = n;
    }
    if (k)
        std::copy(koeffizienten.begin(), koeffizienten.end(), k);
    return int(koeffizienten.size());
}

int CSplineInterpolation::Freigabe()
{
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    for (auto& f : felder)
        std::vector<double>().swap(f);
    return 0;
}

namespace {

void Eingaben(CSplineSchaetzung* s, int n, int K, const int* g, const int* w, int m)
{
    s->n = n;
    s->K = K;
    // Only the pointers are kept, so the input must stay alive until the set-up has read it.
    s->eingabeGewichte = g;
    s->eingabeWerte = w;
    s->m = m;
}

// The ends carry weight whatever the input said, so the fit is anchored.
[[nodiscard]] int Abschluss(CSplineSchaetzung* s)
{
    // Set before the second extension, which repeats the end weights; the whole outer padding thus
    // counts with weight 1.
    s->gewichte.front() = 1;
    s->gewichte.back() = 1;
    return s->RandErweitern();
}

} // namespace

[[nodiscard]] int SplineSchaetzungVorbereiten(CSplineSchaetzung* s, int n, int K, const int* g, const int* w, int m)
{
    Eingaben(s, n, K, g, w, m);
    if (s->FelderAnlegen() != 0 || s->RandErweitern() != 0)
        return 1;
    // The mirrors refuse only empty fields, which the set-up just ruled out.
    static_cast<void>(s->RandSpiegeln());
    static_cast<void>(s->GewichteSpiegeln());
    // The end mirrors fill versatz entries and have to run before Abschluss pads again, or they
    // would overwrite the outer padding too.
    static_cast<void>(s->EndePunktspiegeln());
    static_cast<void>(s->EndGewichteSpiegeln());
    return Abschluss(s);
}

[[nodiscard]] int SplineSchaetzungVorbereitenFortgesetzt(CSplineSchaetzung* s, int einstellung, int n, int K, const int* g,
                                           const int* w, int m)
{
    Eingaben(s, n, K, g, w, m);
    s->einstellung = einstellung;
    if (s->FelderAnlegen() != 0 || s->RandErweitern() != 0)
        return 1;
    // The mirrors refuse only empty fields, which the set-up just ruled out.
    static_cast<void>(s->RandSpiegeln());
    static_cast<void>(s->GewichteSpiegeln());
    // Replaces the end mirrors of the other set-up: the curve continues with the real samples
    // after n.
    static_cast<void>(s->EndeAusEingabe());
    return Abschluss(s);
}

[[nodiscard]] int SplineSchaetzungGespiegelt(CSplineSchaetzung* s, int n, int K, const int* g, const int* w, int m)
{
    const int status = SplineSchaetzungVorbereiten(s, n, K, g, w, m);
    return status != 0 ? status : s->Schaetzen();
}

[[nodiscard]] int SplineSchaetzungFortgesetzt(CSplineSchaetzung* s, int einstellung, int n, int K, const int* g, const int* w,
                                int m)
{
    const int status = SplineSchaetzungVorbereitenFortgesetzt(s, einstellung, n, K, g, w, m);
    return status != 0 ? status : s->Schaetzen();
}
