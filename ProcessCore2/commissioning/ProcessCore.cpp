#include "ProcessCore.h"

#include "CBlemishPixel2.h"
#include "CI2Matrix.h"
#include "FassadenCode.h"
#include "ProzessPrmListe2.h"
#include "TovKameraInbetriebnahmeInterface1.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

static_assert(sizeof(unsigned short) == sizeof(uint16_t), "frames hand their samples over without a copy");

namespace {

constexpr int kListenKapazitaet = 10000;

std::unique_ptr<CBlemishPixel2> NeueBlemishListe()
{
    return std::make_unique<CBlemishPixel2>(kListenKapazitaet);
}

// The caller's bytes are copied into words first: a byte vector promises no
// 16-bit alignment, and the copy is what the reader may look at, never more.
// A table the reader refuses leaves the list empty, and `gelesen` false.
std::unique_ptr<CBlemishPixel2> BlemishTabelleLesen(const std::vector<unsigned char>& tabelle, bool* gelesen = nullptr)
{
    auto liste = NeueBlemishListe();
    liste->Leeren();
    int status = 0;
    if (!tabelle.empty()) {
        const std::size_t worte = std::min<std::size_t>(tabelle.size() / 2, INT_MAX);
        // A single byte holds no word: too short for any header.
        std::vector<uint16_t> w(std::max<std::size_t>(worte, 1), 0);
        std::memcpy(w.data(), tabelle.data(), worte * 2);
        status = liste->Entpacken(int(worte), w.data());
    }
    if (gelesen)
        *gelesen = status == 0;
    return liste;
}

// False when the list does not fit the table's 16-bit words: a table cut to
// them would read back as other defects, so none is made.
[[nodiscard]] bool BlemishTabelleErzeugen(CBlemishPixel2& liste, std::vector<unsigned char>& tabelle)
{
    const int bedarf = liste.Packen(0, nullptr);
    if (bedarf >= 0)
        return false;
    const int n = -bedarf;
    std::vector<uint16_t> worte(std::size_t(n), 0);
    if (liste.Packen(n, worte.data()) != n)
        return false;
    tabelle.resize(std::size_t(n) * 2);
    std::memcpy(tabelle.data(), worte.data(), tabelle.size());
    return true;
}

using Eintrag = std::pair<ProcessCore::EBlemishType, std::pair<int, int>>;

// Both coordinates non-zero: their product, else their sum, in 32-bit
// arithmetic as the callers expect it (wrapping, not undefined).
[[nodiscard]] int Schluessel(const Eintrag& e)
{
    const int a = e.second.first;
    const int b = e.second.second;
    if (a != 0 && b != 0)
        return int(uint32_t(a) * uint32_t(b));
    return int(uint32_t(a) + uint32_t(b));
}

void GruppeAnhaengen(std::vector<Eintrag>& ergebnis, std::vector<Eintrag>& gruppe)
{
    std::sort(gruppe.begin(), gruppe.end(),
              [](const Eintrag& x, const Eintrag& y) { return Schluessel(x) < Schluessel(y); });
    ergebnis.insert(ergebnis.end(), gruppe.begin(), gruppe.end());
    gruppe.clear();
}

} // namespace

class ProcessCoreImpl {
public:
    explicit ProcessCoreImpl(const std::vector<char>& text);

    [[nodiscard]] bool addBlemishes(const std::vector<unsigned char>& table);
    std::vector<Eintrag> convertBlemishes(const std::vector<unsigned char>& table);
    std::pair<const unsigned char*, unsigned long long> getBlemishData();
    [[nodiscard]] bool searchDarkBlemishes(std::vector<std::pair<std::pair<int, int>, std::vector<unsigned short>>>& frames);
    std::string version();
    // After a search that failed part way: nothing of it is held.
    void Verworfen() noexcept;

private:
    // Declared in creation order; destroyed in reverse: table, defect list,
    // parameter list, facade.
    std::unique_ptr<TovKameraInbetriebnahmeInterface> fassade;
    std::unique_ptr<ProzessPrmListe2> prmListe;
    std::unique_ptr<CBlemishPixel2> blemishListe;
    std::vector<unsigned char> tabelle;
};

ProcessCoreImpl::ProcessCoreImpl(const std::vector<char>& text)
    : fassade(ErzeugeTovKameraInbetriebnahmeInterface1()), prmListe(CreateProzessPrmListe2()),
      blemishListe(NeueBlemishListe())
{
    if (!fassade || !prmListe)
        throw std::runtime_error("Error creating ProcessCore!");
    prmListe->Clear();
    // The reader stops at the first NUL and never reads past the length, so
    // a text without a NUL ends with the vector.
    const int laenge = int(std::min<std::size_t>(text.size(), INT_MAX));
    int gelesen = -1;
    try {
        gelesen = prmListe->ReadTextBuffer(laenge, text.data());
    } catch (const std::bad_alloc&) {
        // A text too large to copy is as unreadable as a broken one; the
        // caller is promised std::runtime_error only.
    }
    if (gelesen == -1)
        throw std::runtime_error("Couldnt read TextBuffer!");
    // Sets that memory kept from loading would leave the searches on the
    // defaults rather than the text's values.
    if (fassade->SetzePrmListe(prmListe.get()) != 0)
        throw std::runtime_error("Error creating ProcessCore!");
    blemishListe->Leeren();
    static_cast<void>(fassade->SetzeBlemishListe(blemishListe.get()));  // only keeps the pointer
}

bool ProcessCoreImpl::searchDarkBlemishes(
    std::vector<std::pair<std::pair<int, int>, std::vector<unsigned short>>>& frames)
{
    tabelle.clear();
    // A set that memory kept from loading again would search with another
    // run's settings.
    if (fassade->PrmSatzNeuLaden(0, 0) != 0)
        return false;
    blemishListe->Leeren();
    // Emptying keeps a list's sensor size; each search is of its own frames,
    // so a camera that changes its readout size needs no new object.
    blemishListe->rows = 0;
    blemishListe->columns = 0;
    // Every frame must hold the samples its size announces; the first
    // frame's size is what the search takes, later frames of another size
    // are left out of the mean.
    if (frames.empty() || frames.size() > std::size_t(INT_MAX))
        return false;
    std::vector<CI2Matrix> bilder;
    bilder.reserve(frames.size());
    for (auto& frame : frames) {
        const int breite = frame.first.first;
        const int hoehe = frame.first.second;
        if (breite <= 0 || hoehe <= 0)
            return false;
        if (frame.second.size() / std::size_t(breite) < std::size_t(hoehe))
            return false;
        bilder.push_back(CI2Matrix{hoehe, breite, frame.second.data()});
    }
    std::vector<CI2Matrix*> zeiger;
    zeiger.reserve(bilder.size());
    for (CI2Matrix& b : bilder)
        zeiger.push_back(&b);
    if (fassade->DunkelBlemishSuche(int(zeiger.size()), zeiger.data()) != 0)
        return false;
    return BlemishTabelleErzeugen(*blemishListe, tabelle);
}

bool ProcessCoreImpl::addBlemishes(const std::vector<unsigned char>& table)
{
    bool gelesen = false;
    auto a = BlemishTabelleLesen(table, &gelesen);
    auto b = BlemishTabelleLesen(tabelle);
    // A table the reader refuses is not merged in part, and a table of
    // another sensor size is refused before the merge allocates its mask.
    if (!gelesen || a->rows != b->rows || a->columns != b->columns)
        return false;
    auto l = NeueBlemishListe();
    l->Leeren();
    l->rows = a->rows;
    l->columns = a->columns;
    if (l->Hinzufuegen(a.get()) != 1 || l->Hinzufuegen(b.get()) != 1)
        return false;
    std::vector<unsigned char> neu;
    if (!BlemishTabelleErzeugen(*l, neu))
        return false;
    tabelle = std::move(neu);
    return true;
}

std::vector<Eintrag> ProcessCoreImpl::convertBlemishes(const std::vector<unsigned char>& table)
{
    auto liste = BlemishTabelleLesen(table);
    std::vector<Eintrag> ergebnis;
    std::vector<Eintrag> gruppe;
    for (const Punktdefekt& p : liste->points)
        if (p.column != 0 || p.row != 0)
            gruppe.push_back({ProcessCore::ePoint, {p.column, p.row}});
    GruppeAnhaengen(ergebnis, gruppe);
    for (const Zeilendefekt& z : liste->rowDefects)
        if (z.firstColumn != 0 || z.row != 0)
            gruppe.push_back({ProcessCore::eRow, {z.firstColumn, z.row}});
    GruppeAnhaengen(ergebnis, gruppe);
    for (const Spaltendefekt& s : liste->columnDefects)
        if (s.column != 0 || s.firstRow != 0)
            gruppe.push_back({ProcessCore::eColumn, {s.column, s.firstRow}});
    GruppeAnhaengen(ergebnis, gruppe);
    for (const Doppelspaltendefekt& d : liste->doubleColumns)
        if (d.column != 0 || d.firstRow != 0)
            gruppe.push_back({ProcessCore::eDoubleColumn, {d.column, d.firstRow}});
    GruppeAnhaengen(ergebnis, gruppe);
    // A cluster's pair is (row, column), and the failed copy (-1, -1) is
    // what is left out.
    for (const Clusterdefekt& k : liste->clusters)
        if (k.row != -1 || k.column != -1)
            gruppe.push_back({ProcessCore::eCluster, {k.row, k.column}});
    GruppeAnhaengen(ergebnis, gruppe);
    return ergebnis;
}

void ProcessCoreImpl::Verworfen() noexcept
{
    tabelle.clear();
    blemishListe->Leeren();
}

std::pair<const unsigned char*, unsigned long long> ProcessCoreImpl::getBlemishData()
{
    return {tabelle.data(), tabelle.size()};
}

std::string ProcessCoreImpl::version()
{
    int v[3] = {0, 0, 0};
    static_cast<void>(fassade->Version(&v[0], &v[1], &v[2]));  // only writes the three numbers
    return std::to_string(v[0]) + std::to_string(v[1]) + std::to_string(v[2]);
}

ProcessCore::ProcessCore(const std::vector<char>& parameterText) : impl(nullptr)
{
    try {
        impl = new ProcessCoreImpl(parameterText);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Error creating ProcessCore!");
    }
}

ProcessCore::~ProcessCore()
{
    delete impl;
}

// Nothing but the promised answers leaves the library's one class: a code
// the defect lists or the facade throw, or memory running out, answers false
// (the held table as the failing call leaves it: unchanged by a merge, empty
// after a search, with the defect list emptied too).
bool ProcessCore::addBlemishes(const std::vector<unsigned char>& table)
{
    return MitCode([&] { return impl->addBlemishes(table) ? 0 : 1; }) == 0;
}

std::vector<std::pair<ProcessCore::EBlemishType, std::pair<int, int>>>
ProcessCore::convertBlemishes(const std::vector<unsigned char>& table)
{
    try {
        return impl->convertBlemishes(table);
    } catch (int) {
        // Only the vector it answers can tell a failure, and an empty one
        // reads as a table without defects: running out of memory is told
        // as the standard library tells it.
        throw std::bad_alloc();
    }
}

std::pair<const unsigned char*, unsigned long long> ProcessCore::getBlemishData()
{
    return impl->getBlemishData();
}

bool ProcessCore::searchDarkBlemishes(std::vector<std::pair<std::pair<int, int>, std::vector<unsigned short>>>& frames)
{
    if (MitCode([&] { return impl->searchDarkBlemishes(frames) ? 0 : 1; }) == 0)
        return true;
    impl->Verworfen();
    return false;
}

std::string ProcessCore::version()
{
    return impl->version();
}
