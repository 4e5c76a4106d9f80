#include "BlemishClusterSuche4.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Whether any of the eight bytes of w equals b.
[[nodiscard]] bool EnthaeltByte(uint64_t w, uint8_t b)
{
    constexpr uint64_t eins = 0x0101010101010101ull;
    const uint64_t x = w ^ (eins * b);
    return ((x - eins) & ~x & (eins << 7)) != 0;
}

// Whether the eight bytes from p on are all zero. A mark image holds a few
// hundred marks among millions of bytes, so the passes over it step over
// zero words and look at single bytes only where a word holds a mark.
[[nodiscard]] bool NullWort(const uint8_t* p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w == 0;
}

} // namespace

BlemishClusterSuche4::BlemishClusterSuche4(AblaufUeberwachung* monitor) : BlemishClusterSuche3(monitor)
{
    abstand = 8;
    AbstaendeSetzen();
}

BlemishClusterSuche4::~BlemishClusterSuche4() = default;

void BlemishClusterSuche4::Eintrag(const char* label)
{
    char text[CTimeTable::kLabelSize * 2];
    std::snprintf(text, sizeof text, "%s : %d %d %d %d", label, rows, cols, ueberwachung->unterZaehler,
                  ueberwachung->position);
    static_cast<void>(zeitTabelle->AddEntry(schrittZaehler++, text));  // a full log drops entries; never fails
}

int BlemishClusterSuche4::Suche(const CI2Matrix* img, CBlemishPixel2* result)
{
    schrittZaehler = 0;
    static_cast<void>(zeitTabelle->Reset());  // cannot fail
    image = img;
    list = result;
    return Lauf([this] {
        static_cast<void>(Initialisieren());  // answers 1; memory running out throws
        Eintrag("ParameterInitUndCheck");
        static_cast<void>(ueberwachung->SetTeiler(markierungsTeiler));  // takes any divisor
        MarkierungsDurchlauf();
        Eintrag("BlemishMarkierung");
        DefekteSortieren();
    });
}

int BlemishClusterSuche4::MaskenSuche(const CI2Matrix* img, CBlemishPixel2* result)
{
    schrittZaehler = 0;
    static_cast<void>(zeitTabelle->Reset());  // cannot fail
    image = img;
    list = result;
    return Lauf([this] {
        static_cast<void>(Initialisieren());  // answers 1; memory running out throws
        Eintrag("ParameterInitUndCheck");
        static_cast<void>(ueberwachung->SetTeiler(markierungsTeiler));  // takes any divisor
        for (int r = 0; r < height; ++r) {
            ZeileSetzen(r);
            for (int c = 0; c < width; ++c)
                markZeile[c] = zeile[c] != 0 ? 1 : 0;
            if (HatMarke(markZeile, width))
                ZeileBelegen(originRow + r);
            static_cast<void>(ueberwachung->Schritt(cols));  // an abort arrives thrown
        }
        zeilenVerfolgt = true;
        Eintrag("Markierung");
        DefekteSortieren();
    });
}

int BlemishClusterSuche4::BytemaskenSuche(int r, int c, const uint8_t* mask, CBlemishPixel2* result,
                                          const uint8_t* maskenZeilen)
{
    schrittZaehler = 0;
    static_cast<void>(zeitTabelle->Reset());  // cannot fail
    // Only the size is read of the image.
    const CI2Matrix groesse{r, c, nullptr};
    image = &groesse;
    list = result;
    const int code = Lauf([&] {
        static_cast<void>(Initialisieren());  // answers 1; memory running out throws
        Eintrag("ParameterInitUndCheck");
        static_cast<void>(ueberwachung->SetTeiler(markierungsTeiler));  // takes any divisor
        for (int y = 0; y < height; ++y) {
            if (maskenZeilen != nullptr && maskenZeilen[y] == 0) {
                static_cast<void>(ueberwachung->Schritt(cols));  // an abort arrives thrown
                continue;
            }
            const uint8_t* zeile = mask + std::size_t(y) * std::size_t(cols);
            uint8_t* m = &M(originRow + y, originColumn);
            bool belegt = false;
            for (int x = 0; x < width; ++x) {
                if (x + 8 <= width && NullWort(zeile + x)) {
                    x += 7;
                    continue;
                }
                m[x] = zeile[x] != 0 ? 1 : 0;
                belegt = belegt || m[x] != 0;
            }
            if (belegt)
                ZeileBelegen(originRow + y);
            static_cast<void>(ueberwachung->Schritt(cols));  // an abort arrives thrown
        }
        zeilenVerfolgt = true;
        Eintrag("Markierung");
        DefekteSortieren();
    });
    image = nullptr;
    return code;
}

int BlemishClusterSuche4::Initialisieren()
{
    GanzesBild();
    bereichAnzahl = 0;

    ListenBinden();
    list->Leeren();

    // The margin must be at least one byte: the one-sided neighbour tests
    // and the column walks look one step beyond the image whatever the
    // distance. Beyond the larger image side a longer distance finds no
    // further neighbour, so capping it there changes no result but keeps
    // the bordered mark image's size within reach.
    const int longest = std::max(std::max(rows, cols), 0);
    abstand = std::clamp(list->correlationLength, 1, longest + 1);
    AbstaendeSetzen();
    list->rows = rows;
    list->columns = cols;

    originRow = abstand + top;
    originColumn = abstand + left;
    if (rows < 0 || cols < 0)
        throw 2;
    MarkierungAllokieren(rows + 2 * abstand, cols + 2 * abstand);
    return 1;
}

int BlemishClusterSuche4::SpaltenLaufSetzen()
{
    spaltenCursor = std::size_t(originRow) * std::size_t(markStride) + std::size_t(originColumn);
    spaltenEnde = spaltenCursor + std::size_t(markStride) * std::size_t(height);
    return 1;
}

int BlemishClusterSuche4::SpaltenAnfaengeSetzen()
{
    spaltenCursor = std::size_t(originRow) * std::size_t(markStride) + std::size_t(originColumn);
    spaltenEnde = spaltenCursor + std::size_t(std::max(width - abstand, 0));
    return 1;
}

int BlemishClusterSuche4::NachbarnBeidseitig(std::size_t q, std::ptrdiff_t step, int n)
{
    if (n < 2)
        return 0;
    const uint8_t* m = markierung.get() + q;
    for (int k = 1; k < n; ++k)
        if (m[k * step] != 0 || m[-k * step] != 0)
            return 1;
    return 0;
}

int BlemishClusterSuche4::NachbarnEinseitig(std::size_t q, std::ptrdiff_t step, int n)
{
    const uint8_t* m = markierung.get() + q;
    int code = m[step] != 0 ? 1 : 0;
    for (int k = 2; k < n; ++k)
        if (m[k * step] != 0)
            return 2;
    return code;
}

int BlemishClusterSuche4::RichtungsMarkierungAlle(std::size_t q)
{
    uint8_t& byte = markierung[q];
    if (byte == 0)
        return 1;
    const std::ptrdiff_t s = markStride;
    const std::ptrdiff_t steps[4] = {1, s, s - 1, s + 1};
    int add = 0;
    for (int i = 0; i < 4; ++i) {
        const int n = richtungsAbstand[i];
        if (n <= 1 || !NachbarnBeidseitig(q, steps[i], n))
            add += 2 << i;
    }
    byte = uint8_t(byte + add);
    return 1;
}

int BlemishClusterSuche4::RichtungsMarkierungHalb(std::size_t q)
{
    uint8_t& byte = markierung[q];
    if (byte == 0 || byte == 155 || byte == 157 || byte == 159)
        return 1;
    const std::ptrdiff_t s = markStride;
    const int h = richtungsAbstand[0];
    const int rising = richtungsAbstand[2];
    const int falling = richtungsAbstand[3];
    const int links = NachbarnEinseitig(q, -1, h) | NachbarnEinseitig(q, s - 1, rising) |
                      NachbarnEinseitig(q, -(s + 1), falling);
    const int rechts = NachbarnEinseitig(q, 1, h) | NachbarnEinseitig(q, -(s - 1), rising) |
                       NachbarnEinseitig(q, s + 1, falling);
    if (links == 0 && rechts == 1)
        byte = 33;
    else if (links == 1 && rechts == 0)
        byte = 65;
    return 1;
}

int BlemishClusterSuche4::ClusterPixel(int r, int c)
{
    uint8_t& byte = M(r, c);
    if (byte >= 128) {
        byte = 0;
        return 1;
    }
    if (byte == 0)
        return 1;
    return BereicheVerbinden(r, c);
}

int BlemishClusterSuche4::ClusterZeilenende(int r)
{
    int i = 0;
    while (i < bereichAnzahl) {
        if (bereiche[std::size_t(i)].bottom < r - abstand) {
            BereichAblegen(bereiche[std::size_t(i)], originRow, originColumn);
            BereichEntfernen(i);
        } else {
            ++i;
        }
    }
    return bereichAnzahl;
}

int BlemishClusterSuche4::AufwandSchaetzen(int a, int b)
{
    const long long n = (long long)a * b;
    auto teil = [n](int divisor) { return divisor > 0 ? int(n / divisor) : 0; };
    return teil(punktZeilenTeiler) + 2 * teil(spaltenTeiler) + 2 * teil(richtungsTeiler) + teil(clusterTeiler) +
           teil(markierungsTeiler);
}

int BlemishClusterSuche4::DefekteSortieren()
{
    // A pass of a direction marking over every mark byte of the working area.
    // Both markings leave a zero byte as it is.
    auto richtungen = [this](auto markieren) {
        static_cast<void>(ueberwachung->SetTeiler(richtungsTeiler));  // takes any divisor
        for (int r = 0; r < height; ++r) {
            if (ZeileLeer(originRow + r)) {
                static_cast<void>(ueberwachung->Schritt(cols));  // an abort arrives thrown
                continue;
            }
            const std::size_t row = std::size_t(originRow + r) * std::size_t(markStride) + std::size_t(originColumn);
            const uint8_t* m = markierung.get() + row;
            for (int c = 0; c < width; ++c) {
                if (c + 8 <= width && NullWort(m + c)) {
                    c += 7;
                    continue;
                }
                if (m[c] != 0)
                    markieren(row + std::size_t(c));
            }
            static_cast<void>(ueberwachung->Schritt(cols));  // an abort arrives thrown
        }
    };
    richtungen([this](std::size_t i) { RichtungsMarkierungAlle(i); });
    Eintrag("BlemishMarkierungRtgAll");

    static_cast<void>(ueberwachung->SetTeiler(punktZeilenTeiler));  // takes any divisor
    PunktZeilenSortieren();
    Eintrag("Punkt-Zeilen-Sort");

    static_cast<void>(ueberwachung->SetTeiler(spaltenTeiler));  // takes any divisor
    SpaltenSortieren();
    Eintrag("Spalten-Sort");

    richtungen([this](std::size_t i) { RichtungsMarkierungHalb(i); });
    Eintrag("BlemishMarkierungRtgHalb");

    static_cast<void>(ueberwachung->SetTeiler(spaltenTeiler));  // takes any divisor
    DoppelspaltenSortieren();
    Eintrag("Doppelspalten-Sort");

    static_cast<void>(ueberwachung->SetTeiler(clusterTeiler));  // takes any divisor
    ClusterSortieren();
    Eintrag("Cluster-Sort");
    return 1;
}

void BlemishClusterSuche4::PunktZeilenSortieren()
{
    for (int r = 0; r < height; ++r) {
        const int mr = originRow + r;
        const int ende = ZeileLeer(mr) ? 0 : width;
        for (int c = 0; c < ende; ++c) {
            if (c + 8 <= width && NullWort(&M(mr, originColumn + c))) {
                c += 7;
                continue;
            }
            uint8_t& byte = M(mr, originColumn + c);
            if (byte == 31) {
                byte = uint8_t(byte + 128);
                punkte->Anhaengen(Punktdefekt{r, c});
            } else if (byte == 29) {
                const int first = c;
                while (c < width && M(mr, originColumn + c) == 29) {
                    M(mr, originColumn + c) = 29 + 128;
                    ++c;
                }
                --c;
                zeilen->Anhaengen(Zeilendefekt{r, first, c});
            }
        }
        static_cast<void>(ueberwachung->Schritt(cols));  // an abort arrives thrown
    }
}

void BlemishClusterSuche4::SpaltenSortieren()
{
    // The last d columns are left to the cluster pass.
    SpaltenAnfaengeSetzen();
    const int spaltenZahl = int(spaltenEnde - spaltenCursor);
    const int unten = originRow + height - 1;
    const std::ptrdiff_t s = markStride;
    // Each column is walked down through every 27, bridging a single 0
    // between two 27s. Walking one column after another would touch a new
    // cache line (on wide images a new page) for every byte, so all columns
    // are walked side by side, one mark row at a time. That gives the same
    // result: a column's walk reads and writes only its own column, and
    // looks at most two rows ahead, so its whole state is the row it
    // consumes next (naechste) and the row its run began on (anfang).
    std::vector<int> naechste(std::size_t(std::max(spaltenZahl, 0)), -1);
    std::vector<int> anfang(naechste.size(), 0);
    std::vector<Spaltendefekt> gefunden;
    // Runs under way; while there is none, zero words hold nothing to do.
    int laufend = 0;
    for (int u = originRow; u <= unten; ++u) {
        // A row without marks matters only to runs under way.
        if (laufend == 0 && ZeileLeer(u))
            continue;
        uint8_t* zeile = &M(u, originColumn);
        for (int c = 0; c < spaltenZahl; ++c) {
            if (laufend == 0 && c + 8 <= spaltenZahl && NullWort(zeile + c)) {
                c += 7;
                continue;
            }
            int& n = naechste[std::size_t(c)];
            if (n > u)
                continue; // this row was consumed with the one above it
            if (n < 0) {
                if (zeile[c] != 27)
                    continue;
                anfang[std::size_t(c)] = u;
                ++laufend;
            }
            uint8_t* p = zeile + c;
            *p = uint8_t(*p + 128);
            int letzte = u;
            bool ende = true;
            // The walk looks one byte below the working area at most,
            // which the margin holds.
            if (u < unten) {
                const uint8_t A = p[s];
                const uint8_t D = p[2 * s];
                ende = false;
                if (A == 27 && (D == 27 || D == 0)) {
                    p[s] = uint8_t(A + 128);
                    n = u + 2;
                    if (n > unten) {
                        letzte = u + 1;
                        ende = true;
                    }
                } else if (A == 27) {
                    n = u + 1;
                } else if (A == 0 && D == 27) {
                    // The bridged gap may lie on a row without marks.
                    p[s] = 128;
                    ZeileBelegen(u + 1);
                    n = u + 2;
                } else {
                    ende = true;
                }
            }
            if (!ende)
                continue;
            // A run never ends on a bridged gap.
            if (M(letzte, originColumn + c) == 128) {
                M(letzte, originColumn + c) = 0;
                --letzte;
            }
            gefunden.push_back(Spaltendefekt{c, anfang[std::size_t(c)] - originRow, letzte - originRow});
            n = -1;
            --laufend;
        }
    }
    // Filed column by column, each top to bottom, with one progress step per
    // column: the order and the progress of a plain column walk, so that an
    // abort leaves the same records behind.
    std::stable_sort(gefunden.begin(), gefunden.end(),
                     [](const Spaltendefekt& a, const Spaltendefekt& b) { return a.column < b.column; });
    std::size_t i = 0;
    for (int c = 0; c < spaltenZahl; ++c) {
        for (; i < gefunden.size() && gefunden[i].column == c; ++i)
            spalten->Anhaengen(gefunden[i]);
        static_cast<void>(ueberwachung->Schritt(rows));  // an abort arrives thrown
    }
}

void BlemishClusterSuche4::DoppelspaltenSortieren()
{
    SpaltenAnfaengeSetzen();
    const int spaltenZahl = int(spaltenEnde - spaltenCursor);
    const int unten = originRow + height - 1;
    auto setzt = [this](int mr, int lc) {
        const uint8_t l = M(mr, lc);
        const uint8_t rr = M(mr, lc + 1);
        return (l == 33 || l == 0) && (rr == 65 || rr == 0) && !(l == 0 && rr == 0);
    };
    auto verbrauchen = [this](int mr, int lc) {
        M(mr, lc) = uint8_t(M(mr, lc) + 128);
        M(mr, lc + 1) = uint8_t(M(mr, lc + 1) + 128);
    };
    auto abwaerts = [&](int start, int lc) {
        int last = start;
        for (int mr = start + 1; mr <= unten && setzt(mr, lc); ++mr) {
            verbrauchen(mr, lc);
            last = mr;
        }
        return last;
    };
    // Only a 33 or a 65 starts a double column, and consuming a byte never
    // makes one, so a column needs walking only between its first and its
    // last such byte at the start of the pass. Finding those row by row
    // spares the page-crossing walks down columns that hold none.
    const std::size_t spalten0 = std::size_t(std::max(spaltenZahl, 0));
    std::vector<int> erste(spalten0, height);
    std::vector<int> letzte(spalten0, -1);
    for (int r = 0; r < height; ++r) {
        if (ZeileLeer(originRow + r))
            continue;
        const uint8_t* zeile = &M(originRow + r, originColumn);
        int c = 0;
        // Eight bytes at a time: most rows hold neither value.
        for (; c + 8 <= spaltenZahl; c += 8) {
            uint64_t w;
            std::memcpy(&w, zeile + c, 8);
            if (w == 0 || (!EnthaeltByte(w, 33) && !EnthaeltByte(w, 65)))
                continue;
            for (int k = c; k < c + 8; ++k)
                if (zeile[k] == 33 || zeile[k] == 65) {
                    erste[std::size_t(k)] = std::min(erste[std::size_t(k)], r);
                    letzte[std::size_t(k)] = r;
                }
        }
        for (; c < spaltenZahl; ++c)
            if (zeile[c] == 33 || zeile[c] == 65) {
                erste[std::size_t(c)] = std::min(erste[std::size_t(c)], r);
                letzte[std::size_t(c)] = r;
            }
    }
    for (int c = 0; c < spaltenZahl; ++c) {
        const int mc = originColumn + c;
        for (int r = erste[std::size_t(c)]; r <= letzte[std::size_t(c)]; ++r) {
            const int mr = originRow + r;
            const uint8_t byte = M(mr, mc);
            if (byte == 33 && (M(mr, mc + 1) == 0 || M(mr, mc + 1) == 65)) {
                verbrauchen(mr, mc);
                int first = mr;
                for (int up = mr - 1; up >= 0 && setzt(up, mc); --up) {
                    verbrauchen(up, mc);
                    first = up;
                }
                const int last = abwaerts(mr, mc);
                doppelspalten->Anhaengen(
                    Doppelspaltendefekt{c, first - originRow, last - originRow});
            } else if (byte == 65 && (M(mr, mc - 1) == 0 || M(mr, mc - 1) == 33)) {
                verbrauchen(mr, mc - 1);
                const int last = abwaerts(mr, mc - 1);
                doppelspalten->Anhaengen(Doppelspaltendefekt{c - 1, r, last - originRow});
            }
        }
        static_cast<void>(ueberwachung->Schritt(rows));  // an abort arrives thrown
    }
}

void BlemishClusterSuche4::ClusterSortieren()
{
    for (int r = 0; r < height; ++r) {
        const int mr = originRow + r;
        // A zero byte is neither cleared nor joined to a region.
        const int ende = ZeileLeer(mr) ? 0 : width;
        for (int c = 0; c < ende; ++c) {
            if (c + 8 <= width && NullWort(&M(mr, originColumn + c))) {
                c += 7;
                continue;
            }
            ClusterPixel(mr, originColumn + c);
        }
        ClusterZeilenende(mr);
        static_cast<void>(ueberwachung->Schritt(cols));  // an abort arrives thrown
    }
    for (int i = 0; i < bereichAnzahl; ++i)
        BereichAblegen(bereiche[std::size_t(i)], originRow, originColumn);
    bereichAnzahl = 0;
    ZaehlerSetzen();
}
