#include "RalixInterpolationsInterface1.h"

#include "KastenFilterBM000.h"
#include "KleineBildKernel.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

int RalixInterpolationsInterface1::BinningVorfilter(CI2Matrix* bild)
{
    const int* p = bloecke[BlockIndex(5001)].i;
    if (!p[1]) {
        // The work image stands for the caller's image; pixels it owned
        // from a filtered call go first.
        binningPuffer.reset();
        binningBild = bild ? CI2Matrix{bild->rows, bild->columns, bild->data} : CI2Matrix{0, 0, nullptr};
        return 0;
    }
    if (!bild || !bild->data || bild->rows <= 0 || bild->columns <= 0)
        return 7;
    if (!binningPuffer || binningBild.rows != bild->rows || binningBild.columns != bild->columns) {
        binningPuffer.reset();
        binningBild = CI2Matrix{0, 0, nullptr};
        const std::size_t n = std::size_t(bild->rows) * std::size_t(bild->columns);
        binningPuffer.reset(new (std::nothrow) uint16_t[n]);
        if (!binningPuffer)
            return 2;
        binningBild = CI2Matrix{bild->rows, bild->columns, binningPuffer.get()};
    }
    KastenFilterBM000 kasten;
    int status = 0;
    try {
        status = kasten.Filterung(p[2], bild, &binningBild);
    } catch (int code) {
        status = code;
    }
    // A rejected radius leaves the work image as it was: nothing is binned
    // rather than a stale image.
    if (status != 0)
        return status == 2 ? 2 : 7;
    if (p[3] > 0 && p[4] > 0)
        BildGewichtetMitteln(p[3], p[4], *bild, binningBild);
    return 0;
}

template <class Lauf>
int RalixInterpolationsInterface1::FarbBinning(CI2Matrix* bild, const Lauf& lauf)
{
    const int status = BinningVorfilter(bild);
    if (status == 0) {
        binning.maximum = GwMax();
        lauf(binningBild);
    }
    if (!binningPuffer)
        binningBild = CI2Matrix{0, 0, nullptr};
    return status;
}

int RalixInterpolationsInterface1::BinningFarbe(int nummer, int phase, CI2Matrix* bild, CI2Matrix* rot,
                                                CI2Matrix* gruen, CI2Matrix* blau)
{
    return Geschuetzt([&]() -> int {
        if (!rot || !gruen || !blau)
            return 0;
        return FarbBinning(bild, [&](const CI2Matrix& ein) {
            if (nummer == 5003) {
                if (spaltenDefekteAn)
                    static_cast<void>(binning.FarbBinningVolleGroesseTabelle(ein, *blau, *gruen, *rot, phase));  // a refusal writes nothing
                else
                    static_cast<void>(binning.FarbBinningVolleGroesse(ein, *blau, *gruen, *rot, phase));  // a refusal writes nothing
            } else {
                if (spaltenDefekteAn)
                    static_cast<void>(binning.FarbBinningHalbeGroesseTabelle(ein, *blau, *gruen, *rot, phase));  // a refusal writes nothing
                else
                    static_cast<void>(binning.FarbBinningHalbeGroesse(ein, *blau, *gruen, *rot, phase));  // a refusal writes nothing
            }
        });
    });
}

int RalixInterpolationsInterface1::BinningFarbeGefiltert(int, int phase, CI2Matrix* bild, CI2Matrix* rot,
                                                         CI2Matrix* gruen, CI2Matrix* blau)
{
    return Geschuetzt([&]() -> int {
        if (!rot || !gruen || !blau)
            return 0;
        // The columns are repaired in the caller's image before the prefilter
        // reads it; a prefilter that then refuses must leave the image as it was.
        std::unique_ptr<uint16_t[]> vorher;
        std::size_t n = 0;
        if (spaltenDefekteAn && bild && bild->data) {
            const int* p = bloecke[BlockIndex(5001)].i;
            if (p[1] && bild->rows > 0 && bild->columns > 0) {
                n = std::size_t(bild->rows) * std::size_t(bild->columns);
                vorher.reset(new (std::nothrow) uint16_t[n]);
                if (!vorher)
                    return 2;
                std::copy_n(bild->data, n, vorher.get());
            }
            int offsets[2] = {};
            korrektur2.GetOffset(offsets);
            // Restored however the repair ends.
            struct Zurueck {
                BlemishKorrektur2& k;
                int* o;
                ~Zurueck() { k.SetOffset(o[0], o[1]); }
            } zurueck{korrektur2, offsets};
            if (p[5] == 1)
                korrektur2.SetOffset(offsets[0], offsets[1] + p[0] - 1);
            korrektur2.maximum = GwMax();
            const CBlemishPixel2& l = *binningDefekte;
            korrektur2.SpaltenKorrigierenBinning(bild, l.columnDefects.begin(),
                                                 std::clamp(l.columnDefectCount, 0, l.columnDefects.count), p[0]);
        }
        const int status = FarbBinning(bild, [&](const CI2Matrix& ein) {
            static_cast<void>(binning.FarbBinningGefiltert(ein, *blau, *gruen, *rot, phase));  // a refusal writes nothing
        });
        if (status != 0 && vorher)
            std::copy_n(vorher.get(), n, bild->data);
        return status;
    });
}

int RalixInterpolationsInterface1::BinningBayer(int, int phase, CI2Matrix* bild, CI2Matrix* aus)
{
    return Geschuetzt([&]() -> int {
        if (!bild || !aus)
            return 0;
        binning.maximum = GwMax();
        if (spaltenDefekteAn)
            static_cast<void>(binning.BayerBinningTabelle(*bild, *aus, phase));  // a refusal writes nothing
        else
            static_cast<void>(binning.BayerBinning(*bild, *aus, phase));  // a refusal writes nothing
        return 0;
    });
}

int RalixInterpolationsInterface1::BinningZeilen(int, CI2Matrix* bild, CI2Matrix* aus)
{
    return Geschuetzt([&]() -> int {
        if (!bild || !aus)
            return 0;
        binning.maximum = GwMax();
        static_cast<void>(binning.ZeilenMittelung(*bild, *aus, binning.schrittweite));  // a refusal writes nothing
        return 0;
    });
}

int RalixInterpolationsInterface1::BinningSpalten(int, CI2Matrix* bild, CI2Matrix* aus)
{
    return Geschuetzt([&]() -> int {
        if (!bild || !aus)
            return 0;
        binning.maximum = GwMax();
        static_cast<void>(binning.Unterabtastung(*bild, *aus, binning.schrittweite, 1));  // a refusal writes nothing
        return 0;
    });
}

int RalixInterpolationsInterface1::BinningDefektspalten(CBlemishPixel2* liste)
{
    return Geschuetzt([&]() -> int {
        if (!liste) {
            spaltenDefekteAn = false;
            return 0;
        }
        // The new list and the binning object's table are built before
        // either replaces the old one: memory that runs out on the way
        // leaves the switch, the list and the table as they were, so the
        // next binning does not repair against an emptied list.
        auto neu = std::make_unique<CBlemishPixel2>(10000);
        liste->SpaltenUebernehmen(neu.get());
        const CBlemishPixel2& l = *neu;
        const int n = std::clamp(l.columnDefectCount, 0, l.columnDefects.count);
        std::vector<int32_t> werte(1 + 3 * std::size_t(n));
        werte[0] = n;
        for (int k = 0; k < n; ++k) {
            const Spaltendefekt& d = l.columnDefects.begin()[k];
            werte[1 + 3 * k] = d.column;
            werte[2 + 3 * k] = d.firstRow;
            werte[3 + 3 * k] = d.lastRow;
        }
        binning.TabellenWerteSetzen(werte.data());
        binningDefekte.swap(neu);
        spaltenDefekteAn = true;
        return 0;
    });
}
