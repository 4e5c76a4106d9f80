/*
 * Builds and edits the weights with which target colours enter a calibration fit, one triple per
 * target. The two Lab routines derive a triple from how far Lab moves when one channel is nudged,
 * so channels to which Lab reacts strongly weigh more; HaengeEinsAn appends neutral triples
 * instead. Clearing zeroes triples in place and Nachgewichten scales them in place after a first
 * fit, so entry k stays with target k.
 */
#include "XYZGewicht.h"

#include "DVektor.h"
#include "FarbTripelVektor.h"

#include <algorithm>
#include <cmath>

namespace {

// Lists grow in steps of a chart's worth of patches.
constexpr int kWachstum = 250;

} // namespace

XYZGewichtVektor::XYZGewichtVektor(int n)
{
    if (n > 0) {
        kapazitaet = n;
        eintraege.resize(static_cast<std::size_t>(n));
    }
}

// The vector is kept at kapazitaet entries, of which the first anzahl count. Growing may move
// them, so a pointer from Eintrag must not be held across an Add.
int XYZGewichtVektor::Add(double wx, double wy, double wz)
{
    if (anzahl >= kapazitaet) {
        kapazitaet = anzahl + kWachstum;
        eintraege.resize(static_cast<std::size_t>(kapazitaet));
    }
    eintraege[static_cast<std::size_t>(anzahl)] = XYZGewicht(wx, wy, wz);
    return ++anzahl;
}

XYZGewicht* XYZGewichtVektor::Eintrag(int i)
{
    // A list with reserved storage but no entries still yields slot 0, so a non-null result does
    // not prove that an entry exists.
    if (eintraege.empty())
        return nullptr;
    return &eintraege[i >= 0 && i < anzahl ? static_cast<std::size_t>(i) : 0];
}

const XYZGewicht* XYZGewichtVektor::Eintrag(int i) const
{
    return const_cast<XYZGewichtVektor*>(this)->Eintrag(i);
}

int XYZGewichtVektor::LoescheBereich(int von, int bis)
{
    if (bis > anzahl)
        return -2;
    // A negative von starts at 0; a range with von at or past bis changes nothing and still
    // returns 1.
    for (int k = von < 0 ? 0 : von; k < bis; ++k)
        eintraege[static_cast<std::size_t>(k)] = XYZGewicht(0.0, 0.0, 0.0);
    return 1;
}

int XYZGewichtVektor::LoescheMaske(const IVektor& maske)
{
    const int n = std::min(anzahl, maske.length < static_cast<int>(maske.data.size())
                                       ? maske.length
                                       : static_cast<int>(maske.data.size()));
    for (int k = 0; k < n; ++k)
        if (maske.data[static_cast<std::size_t>(k)] != 0)
            eintraege[static_cast<std::size_t>(k)] = XYZGewicht(0.0, 0.0, 0.0);
    return 1;
}

int XYZGewichtVektor::Nachgewichten(const FarbTripelVektor& labFehler)
{
    const int n = std::min(anzahl, labFehler.anzahl);
    double summe = 0.0;
    for (int k = 0; k < n; ++k) {
        const FarbTripel& f = labFehler.Wert(k);
        summe += f.v[0] * f.v[0] + f.v[1] * f.v[1] + f.v[2] * f.v[2];
    }
    // One entry leaves no degree of freedom: the threshold is infinite.
    const double schwelle = 2.0 * std::sqrt(summe / (anzahl - 1));
    for (int k = 0; k < n; ++k) {
        const FarbTripel& f = labFehler.Wert(k);
        const double e = std::sqrt(f.v[0] * f.v[0] + f.v[1] * f.v[1] + f.v[2] * f.v[2]);
        // Six entries with one error of 10 and the rest 0 give 2 * sqrt(100 / 5) = 8.94, so that
        // entry is raised. With five the threshold is exactly 10 and nothing is raised.
        if (e > schwelle)
            for (double& w : eintraege[static_cast<std::size_t>(k)].w)
                w *= 10.0;
    }
    return 0;
}

int HaengeEinsAn(int n, XYZGewichtVektor& out)
{
    for (int k = 0; k < n; ++k)
        out.Add(1.0, 1.0, 1.0);
    return 1;
}

namespace {

double LabAbstand(const CIE_Lab& a, const CIE_Lab& b)
{
    return std::sqrt((a.L - b.L) * (a.L - b.L) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
}

CIE_Lab Lab(double X, double Y, double Z, const CIE_XYZ& weiss)
{
    CIE_Lab l;
    l.FromXYZ(X, Y, Z, weiss);
    return l;
}

} // namespace

int FarbTripelVektor::LabGewichteXYZ(const CIE_XYZ& weiss, XYZGewichtVektor& out) const
{
    for (int k = 0; k < anzahl; ++k) {
        const FarbTripel& t = eintraege[static_cast<std::size_t>(k)];
        double w[3];
        for (int c = 0; c < 3; ++c) {
            double lo[3] = {t.v[0], t.v[1], t.v[2]}, hi[3] = {t.v[0], t.v[1], t.v[2]};
            // The other two channels stay put. The spread of 2 is not divided out, so the weights
            // are relative.
            lo[c] -= 1.0;
            hi[c] += 1.0;
            w[c] = LabAbstand(Lab(lo[0], lo[1], lo[2], weiss), Lab(hi[0], hi[1], hi[2], weiss));
        }
        out.Add(w[0], w[1], w[2]);
    }
    return 1;
}

int FarbTripelVektor::LabGewichtexYy(const CIE_XYZ& weiss, XYZGewichtVektor& out) const
{
    // x, y and z go into Lab in place of X, Y and Z and sum to 1, so the white is brought to sum 1
    // as well.
    const double sw = weiss.X + weiss.Y + weiss.Z;
    const CIE_XYZ w(weiss.X / sw, weiss.Y / sw, weiss.Z / sw);
    constexpr double d = 0.05;
    for (int k = 0; k < anzahl; ++k) {
        const FarbTripel& t = eintraege[static_cast<std::size_t>(k)];
        // The triple is stored in the order x, Y, y, and the weights are appended in that same
        // order.
        const double x = t.v[0], Y = t.v[1], y = t.v[2], z = 1.0 - x - y;
        const double wx = LabAbstand(Lab(x - d, y, z, w), Lab(x + d, y, z, w));
        const double wy = LabAbstand(Lab(x, y - d, z, w), Lab(x, y + d, z, w));
        // Back to XYZ: x = 0.3, y = 0.4, Y = 40 give the scale 100, hence X = 30 and Z = 30.
        const double X = Y > 0.0 ? Y / y * x : 0.0, Z = Y > 0.0 ? Y / y * z : 0.0;
        const double wY = std::fabs(Lab(X, Y + 1.0, Z, weiss).L - Lab(X, Y - 1.0, Z, weiss).L);
        out.Add(wx, wY, wy);
    }
    return 1;
}
