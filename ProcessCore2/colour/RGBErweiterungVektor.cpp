/*
 * Keeps a list of term vectors and uses it on both sides of a linear fit. Add fills the list
 * colour by colour, the two NormalMatrix methods sum weighted term products over it, and the
 * prediction methods multiply entries with finished coefficients to get XYZ. Prediction needs two
 * lists that hold the same colours in the same order, one with terms for Y and one for x and y.
 */
#include "RGBErweiterungVektor.h"

#include "DMatrix.h"
#include "DVektor.h"
#include "FarbTripel.h"
#include "XYZGewicht.h"

#include <algorithm>

namespace {

constexpr int kWachstum = 250;
// The white patch of the 240-field chart.
constexpr int kWeissfeld = 113;

std::size_t Idx(int n)
{
    return static_cast<std::size_t>(n);
}

} // namespace

RGBErweiterungVektor::RGBErweiterungVektor(int n)
{
    Reserviere(n);
}

// When full, the storage grows from 240 to 490 entries, for example. That resize may move the
// entries, so pointers obtained from Eintrag must not be kept across an Add.
int RGBErweiterungVektor::Add(int n, const double* terme)
{
    if (anzahl >= kapazitaet)
        Reserviere(anzahl + kWachstum);
    RGBErweiterung000& e = eintraege[Idx(anzahl)];
    e.AnzahlTerme = std::clamp(n, 0, RGBErweiterung000::kMaxTerme);
    std::copy_n(terme, e.AnzahlTerme, e.Terme);
    return ++anzahl;
}

RGBErweiterung000* RGBErweiterungVektor::Eintrag(int i)
{
    if (eintraege.empty())
        return nullptr;
    // With storage reserved but nothing added, this gives the unused entry 0 rather than null.
    return &eintraege[i >= 0 && i < anzahl ? Idx(i) : 0];
}

const RGBErweiterung000* RGBErweiterungVektor::Eintrag(int i) const
{
    return const_cast<RGBErweiterungVektor*>(this)->Eintrag(i);
}

int RGBErweiterungVektor::TermAnzahl() const
{
    return anzahl > 0 ? eintraege[0].Gueltig() : 0;
}

int RGBErweiterungVektor::Reserviere(int n)
{
    // Shrinking cuts off the tail and lowers the count with it: 200 entries reduced to a capacity
    // of 100 leave the first 100.
    kapazitaet = std::max(n, 0);
    eintraege.resize(Idx(kapazitaet));
    anzahl = std::min(anzahl, kapazitaet);
    return kapazitaet;
}

int RGBErweiterungVektor::NormalMatrix(const XYZGewichtVektor& gewichte, int kanal, DMatrix& out) const
{
    if (out.rows != out.columns)
        return -1;
    const int e = TermAnzahl();
    if (out.rows != e || e < 1)
        return -2;
    // Also -3 for an empty weight list or a channel outside 0 .. 2; out is still untouched here.
    if (gewichte.anzahl < 1 || kanal < 0 || kanal > 2)
        return -3;
    for (int i = 0; i < e; ++i)
        for (int j = 0; j < e; ++j) {
            // One entry with terms (2, 3) and weight 0.5 gives the rows 2, 3 and 3, 4.5.
            double s = 0.0;
            for (int k = 0; k < anzahl; ++k) {
                const double* t = eintraege[Idx(k)].Terme;
                s += gewichte.Eintrag(k)->w[kanal] * t[i] * t[j];
            }
            out.at(i, j) = s;
        }
    return 1;
}

int RGBErweiterungVektor::NormalMatrixGewichtet(const DVektor& w, DMatrix& out) const
{
    if (out.rows != out.columns)
        return -1;
    const int e = TermAnzahl();
    if (out.rows != e || e < 1)
        return -2;
    if (w.length < anzahl || w.data.size() < Idx(anzahl))
        return -3;
    for (int i = 0; i < e; ++i)
        for (int j = 0; j < e; ++j) {
            double s = 0.0;
            for (int k = 0; k < anzahl; ++k) {
                const double* t = eintraege[Idx(k)].Terme;
                s += w.data[Idx(k)] * t[i] * t[j];
            }
            out.at(i, j) = s;
        }
    return 1;
}

int RGBErweiterungVektor::PredictFromXYy(int k, const RGBErweiterungVektor& chroma, const DMatrix& koeff,
                                         CIE_XYZ& out) const
{
    const int e = chroma.TermAnzahl();
    if (anzahl < 1 || e < 1 || koeff.rows != 3 || koeff.columns != e)
        return 0;
    // Row 1 is zero beyond the channel-1 terms, so the sum over e terms
    // takes nothing from the unused tail of the channel-1 entry.
    const double* a = Eintrag(k)->Terme;
    // An index outside one list falls back to entry 0 in that list alone.
    const double* b = chroma.Eintrag(k)->Terme;
    double x = 0.0, Y = 0.0, y = 0.0;
    for (int i = 0; i < e; ++i) {
        Y += koeff.at(1, i) * a[i];
        x += koeff.at(0, i) * b[i];
        y += koeff.at(2, i) * b[i];
    }
    // Black keeps no chromaticity.
    if (Y > 0.0) {
        // Y = 20, x = 0.3, y = 0.4 gives X = 15 and Z = 15.
        out.X = x * Y / y;
        out.Y = Y;
        out.Z = (1.0 - x - y) * Y / y;
    } else {
        out.X = 0.0;
        out.Y = Y;
        out.Z = 0.0;
    }
    return 1;
}

int RGBErweiterungVektor::TransformiereWeissfeld(const RGBErweiterungVektor& chroma, const DMatrix& koeff,
                                                 CIE_XYZ& out) const
{
    PredictFromXYy(kWeissfeld, chroma, koeff, out);
    return 1;
}
