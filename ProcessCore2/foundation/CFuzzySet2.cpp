#include "CFuzzySet2.h"

#include <algorithm>
#include <mutex>

namespace {

// A facade's anti-moire filters own ten of these tables, and a development
// facade makes a facade for each worker set whenever its sets change: the
// tables of the facades it lets go are kept here for the next ones, so a new
// worker set neither maps nor faults in fresh pages for them. Bounded to the
// tables of eight worker sets; given back when the library is unloaded.
class TabellenVorrat {
public:
    TabellenVorrat() = default;
    TabellenVorrat(const TabellenVorrat&) = delete;
    TabellenVorrat& operator=(const TabellenVorrat&) = delete;

    ~TabellenVorrat()
    {
        std::lock_guard<std::mutex> lock(m);
        for (int i = 0; i < n; ++i)
            delete[] frei[i];
        n = 0;
        // Made on a filter's first use, so it outlives every static filter;
        // should one go later all the same, its table is deleted, not kept.
        geschlossen = true;
    }

    int* Nehmen()
    {
        std::lock_guard<std::mutex> lock(m);
        return n > 0 ? frei[--n] : nullptr;
    }

    [[nodiscard]] bool Ablegen(int* t)
    {
        std::lock_guard<std::mutex> lock(m);
        if (geschlossen || n == kPlaetze)
            return false;
        frei[n++] = t;
        return true;
    }

private:
    static constexpr int kPlaetze = 80;
    std::mutex m;
    int* frei[kPlaetze] = {};
    int n = 0;
    bool geschlossen = false;
};

TabellenVorrat& Vorrat()
{
    static TabellenVorrat v;
    return v;
}

int* TabelleNehmen()
{
    if (int* t = Vorrat().Nehmen())
        return t;
    return new int[CFuzzySet2::kGroesse];
}

} // namespace

CFuzzySet2::CFuzzySet2() : tabelle(TabelleNehmen()) {}

CFuzzySet2::~CFuzzySet2()
{
    if (tabelle && Vorrat().Ablegen(tabelle.get()))
        tabelle.release();
}

int CFuzzySet2::InitRampen(int inner, int outer)
{
    const int c = zentrum;
    outer = std::min(std::max(outer, 0), c);
    inner = std::min(std::max(inner, 0), outer);
    innen = inner;
    aussen = outer;
    stufeNiedrig = 0;
    stufeMitte = 128;
    stufeHoch = 256;
    int* t = tabelle.get();
    const int breite = outer - inner;
    for (int i = 0; i < c - outer; ++i)
        t[i] = 0;
    for (int k = 0; k < breite; ++k) {
        t[c - outer + k] = (128 * k) / breite;
        t[c + inner + k] = 128 + (128 * k) / breite;
    }
    for (int i = c - inner; i < c + inner; ++i)
        t[i] = 128;
    for (int i = c + outer; i < 2 * c; ++i)
        t[i] = 256;
    return 1;
}
