#include "RalixFarbmanagementInterface1.h"

#include <new>
#include <tuple>
#include <utility>
#include <vector>

RalixFarbmanagementInterface1::RalixFarbmanagementInterface1()
{
    for (int id = 0; id < kBloecke; ++id)
        PrmStandardName(id, namen[id]);
    // Until a calibration is fitted or set, camera values pass unchanged
    // and the chain maps them into the output space as XYZ.
    for (DMatrix* m : {&InversMatrix, &ModellMatrix, &WeissModellMatrix, &KalibrierMatrix, &WeissabgleichMatrix,
                       &AusgabeWeissMatrix})
        static_cast<void>(m->Einheitsmatrix(3));  // throws when it cannot allocate
    AktualisiereMatrizen();
}

RalixFarbmanagementInterface1::~RalixFarbmanagementInterface1() = default;

int RalixFarbmanagementInterface1::Version(int* major, int* minor, int* patch)
{
    if (major)
        *major = 1;
    if (minor)
        *minor = 9;
    if (patch)
        *patch = 25;
    return 0;
}

int RalixFarbmanagementInterface1::Reserviert()
{
    return 0;
}

int RalixFarbmanagementInterface1::SetzeMaximalwert(int value)
{
    Maximalwert = value;
    return 0;
}

int RalixFarbmanagementInterface1::HoleMaximalwert()
{
    return Maximalwert;
}

namespace {

// The plain members an operation may change on its way to a result.
auto Skalare(RalixFarbmanagementInterface1& f)
{
    return std::tie(f.Tafeltyp, f.TafelKennung, f.Referenzfeld, f.KalibrierNummer, f.ZielweissKennung, f.MaskenVon,
                    f.MaskenBis, f.SpektralModus, f.NummerKalibrierung, f.NummerModell, f.NummerInvers, f.Maximalwert,
                    f.RGBMaximum, f.RGBZiel, f.ZielFarbtemperatur, f.ZielweissGesetzt, f.Zielweiss, f.Kameraweiss,
                    f.Zweitweiss, f.ReferenzfeldXYZ, f.PrimaerRot, f.PrimaerGruen, f.PrimaerBlau, f.AusgabeWeiss,
                    f.ReferenzRGB, f.ReferenzfeldRGB, f.MaskenGewichte);
}

template <class... T>
std::tuple<T...> Werte(const std::tuple<T&...>& t)
{
    return t;
}

std::vector<DMatrix*> Matrizen(RalixFarbmanagementInterface1& f)
{
    return {&f.InversMatrix,       &f.ModellMatrix, &f.WeissModellMatrix, &f.KalibrierMatrix,
            &f.WeissabgleichMatrix, &f.AusgabeWeissMatrix, &f.WeissKette, &f.PrimaerWeissKette,
            &f.AusgabeRaumMatrix,  &f.PrimaerMatrix, &f.AusgabeMatrix};
}

std::vector<FarbTripelVektor*> Listen(RalixFarbmanagementInterface1& f)
{
    return {&f.XYZVektor, &f.RGBVektor, &f.RauschVektor};
}

} // namespace

// Copies of what the calibration, the matrix setters and the chart lists
// change; taking them may throw, putting them back cannot.
struct RalixFarbmanagementInterface1::Stand {
    decltype(Werte(Skalare(std::declval<RalixFarbmanagementInterface1&>()))) skalare;
    std::vector<DMatrix> matrizen;
    std::vector<std::pair<int, std::vector<FarbTripel>>> listen;
    IVektor maske{0};
};

int RalixFarbmanagementInterface1::GanzAufruf(int keinSpeicher, int (*aufruf)(void*), void* operation)
{
    if (ganzTiefe > 0)
        return aufruf(operation);
    struct Tiefe {
        int& t;
        ~Tiefe() { --t; }
    } tiefe{++ganzTiefe};
    try {
        Stand alt{Werte(Skalare(*this)), {}, {}, IVektor(0)};
        for (DMatrix* m : Matrizen(*this)) {
            alt.matrizen.emplace_back(0, 0);
            (void)alt.matrizen.back().Assign(*m); // answers 0, or throws when memory runs out
        }
        for (FarbTripelVektor* l : Listen(*this))
            alt.listen.emplace_back(l->anzahl, l->eintraege);
        (void)alt.maske.Assign(Maske); // answers 0, or throws when memory runs out
        try {
            return aufruf(operation);
        } catch (...) {
            Skalare(*this) = alt.skalare;
            std::size_t i = 0;
            for (DMatrix* m : Matrizen(*this))
                *m = std::move(alt.matrizen[i++]);
            i = 0;
            for (FarbTripelVektor* l : Listen(*this)) {
                l->anzahl = alt.listen[i].first;
                l->eintraege.swap(alt.listen[i++].second);
            }
            Maske = std::move(alt.maske);
            throw;
        }
    } catch (int code) {
        // A thrown 0 would read as success with nothing done.
        return code != 0 ? code : keinSpeicher;
    } catch (const std::bad_alloc&) {
        return keinSpeicher;
    }
}
