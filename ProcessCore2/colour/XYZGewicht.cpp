#include "XYZGewicht.h"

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
    if (eintraege.empty())
        return nullptr;
    return &eintraege[i >= 0 && i < anzahl ? static_cast<std::size_t>(i) : 0];
}

const XYZGewicht* XYZGewichtVektor::Eintrag(int i) const
{
    return const_cast<XYZGewichtVektor*>(this)->Eintrag(i);
}
