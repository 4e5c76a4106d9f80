/*
 * Converts defect lists to the packed 16-bit table and back. For writing, the lists are counted,
 * checked against the word range and laid out section by section behind a 16-word header. For
 * reading, the header yields the counts and the sections go into spare lists that are swapped in
 * at the end. Both directions must walk the sections in the same order, since nothing in the table
 * marks where one ends: the counts alone place the next.
 */
#include "DefektTabelle.h"

#include "CBlemishPixel.h"

#include <ctime>
#include <initializer_list>
#include <new>
#include <utility>

namespace defekttabelle {

namespace {

// Rounds up to whole words of 16 cells: 35 cells give (35 + 15) / 16 = 3 words, 32 cells give 2.
int64_t MaskenWorte(int height, int width)
{
    return (ClusterZellen(height, width) + 15) / 16;
}

} // namespace

int64_t MaskenWorte(const Clusterdefekt& c)
{
    return MaskenWorte(c.height, c.width);
}

// A null list counts as zero records. M comes from the boxes and not from the stored masks, so it
// matches what KoerperSchreiben emits even where a mask is shorter than its box.
Zaehler Zaehlen(const Listen& l)
{
    Zaehler z;
    z.P = l.points ? l.points->count : 0;
    z.S = l.columns ? l.columns->count : 0;
    z.D = l.doubleColumns ? l.doubleColumns->count : 0;
    z.Z = l.rows ? l.rows->count : 0;
    if (l.clusters) {
        z.K = l.clusters->count;
        for (const Clusterdefekt& c : *l.clusters)
            z.M += MaskenWorte(c);
    }
    return z;
}

[[nodiscard]] bool Passt(const Listen& l, const Zaehler& z, int rows, int columns)
{
    // Takes 64 bits because M is a sum: 70000 mask words are refused here, where a cast to
    // uint16_t would leave 4464.
    auto word = [](int64_t v) { return v >= 0 && v <= 0xffff; };
    auto words = [&](std::initializer_list<int> values) {
        for (int v : values)
            if (!word(v))
                return false;
        return true;
    };
    if (!word(z.P) || !word(z.S) || !word(z.D) || !word(z.Z) || !word(z.K) || !word(z.M) || !words({rows, columns}))
        return false;
    if (l.points)
        for (const Punktdefekt& p : *l.points)
            if (!words({p.column, p.row}))
                return false;
    if (l.columns)
        for (const Spaltendefekt& s : *l.columns)
            if (!words({s.column, s.firstRow, s.lastRow}))
                return false;
    if (l.doubleColumns)
        for (const Doppelspaltendefekt& d : *l.doubleColumns)
            if (!words({d.column, d.firstRow, d.lastRow}))
                return false;
    if (l.rows)
        for (const Zeilendefekt& r : *l.rows)
            if (!words({r.row, r.firstColumn, r.lastColumn}))
                return false;
    if (l.clusters)
        for (const Clusterdefekt& c : *l.clusters)
            if (!words({c.column, c.row, c.width, c.height}))
                return false;
    return true;
}

void KoerperSchreiben(uint16_t* t, const Listen& l)
{
    int64_t pos = KopfWorte;
    // Cuts to 16 bits without a check, so Passt must have accepted the lists before.
    auto put = [&](int v) { t[pos++] = uint16_t(v); };
    if (l.points)
        for (const Punktdefekt& p : *l.points) {
            put(p.column);
            put(p.row);
        }
    if (l.columns)
        for (const Spaltendefekt& s : *l.columns) {
            put(s.column);
            put(s.firstRow);
            put(s.lastRow);
        }
    if (l.doubleColumns)
        for (const Doppelspaltendefekt& d : *l.doubleColumns) {
            put(d.column);
            put(d.firstRow);
            put(d.lastRow);
        }
    if (l.rows)
        for (const Zeilendefekt& z : *l.rows) {
            put(z.row);
            put(z.firstColumn);
            put(z.lastColumn);
        }
    if (l.clusters)
        for (const Clusterdefekt& c : *l.clusters) {
            put(c.column);
            put(c.row);
            put(c.width);
            put(c.height);
            const int64_t cells = ClusterZellen(c.height, c.width);
            // A box of 35 cells gives three words, the last with cells 32 to 34 and 13 zero flags.
            // Cells beyond a short mask are written as 0, which keeps the word count equal to
            // MaskenWorte.
            for (int64_t first = 0; first < cells; first += 16) {
                uint8_t flags[16] = {};
                for (int64_t i = first; i < first + 16 && i < cells; ++i)
                    flags[i - first] = std::size_t(i) < c.mask.size() && c.mask[std::size_t(i)] != 0;
                uint16_t word = 0;
                BitsPacken(word, flags, 16);
                t[pos++] = word;
            }
        }
}

namespace {

// Empty lists of the given lists' capacities, which the read fills and then
// swaps in: memory that runs out on the way leaves the given lists as they
// were.
struct LeereListen {
    DefektListe<Punktdefekt> points;
    DefektListe<Spaltendefekt> columns;
    DefektListe<Doppelspaltendefekt> doubleColumns;
    DefektListe<Zeilendefekt> rows;
    ClusterDefektListe clusters;
    Listen zeiger;

    explicit LeereListen(const Listen& l)
        : points(Kapazitaet(l.points)), columns(Kapazitaet(l.columns)),
          doubleColumns(Kapazitaet(l.doubleColumns)), rows(Kapazitaet(l.rows))
    {
        clusters.KapazitaetSetzen(Kapazitaet(l.clusters));
        // These pointers lead to this object's own members, so a copy of it would still point into
        // the first one. A list the caller left null stays null here.
        zeiger = Listen{l.points ? &points : nullptr, l.columns ? &columns : nullptr,
                        l.doubleColumns ? &doubleColumns : nullptr, l.rows ? &rows : nullptr,
                        l.clusters ? &clusters : nullptr};
    }
    void Uebergeben(const Listen& l) noexcept
    {
        Tauschen(l.points, points);
        Tauschen(l.columns, columns);
        Tauschen(l.doubleColumns, doubleColumns);
        Tauschen(l.rows, rows);
        Tauschen(l.clusters, clusters);
    }

private:
    template <class T>
    [[nodiscard]] static int Kapazitaet(const T* list)
    {
        return list ? list->capacity : 0;
    }
    template <class T>
    static void Tauschen(T* list, T& neu) noexcept
    {
        if (list)
            std::swap(*list, neu);
    }
};

// The first four sections need no bounds check, as their sizes are part of Laenge(), which the
// caller has compared with the table. A count above zero needs its list: the loops append without
// testing for null.
[[nodiscard]] int Lesen(const Leser& t, const Zaehler& z, const Listen& l)
{
    const int64_t n = z.Laenge();
    int64_t pos = KopfWorte;
    auto get = [&]() { return int(t[pos++]); };

    for (int64_t i = 0; i < z.P; ++i) {
        // The table holds the column first, while the record takes the row first.
        const int column = get();
        const int row = get();
        l.points->Anhaengen(Punktdefekt{row, column});
    }
    for (int64_t i = 0; i < z.S; ++i) {
        const int column = get();
        const int first = get();
        l.columns->Anhaengen(Spaltendefekt{column, first, get()});
    }
    for (int64_t i = 0; i < z.D; ++i) {
        const int column = get();
        const int first = get();
        l.doubleColumns->Anhaengen(Doppelspaltendefekt{column, first, get()});
    }
    for (int64_t i = 0; i < z.Z; ++i) {
        const int row = get();
        const int first = get();
        l.rows->Anhaengen(Zeilendefekt{row, first, get()});
    }
    for (int64_t k = 0; k < z.K; ++k) {
        // Box and mask must both lie within the announced length, which the
        // caller has bounded by the table: the mask size comes from outside.
        if (pos + 4 > n)
            return -2;
        const int column = int(t[pos]);
        const int row = int(t[pos + 1]);
        const int width = int(t[pos + 2]);
        const int height = int(t[pos + 3]);
        const int64_t words = MaskenWorte(height, width);
        // With n = 30 and pos = 24, a box of 35 cells would end at 24 + 4 + 3 = 31 and is refused
        // before it is appended.
        if (pos + 4 + words > n)
            return -2;
        pos += 4;
        // The box's sides are 16-bit words, never negative: an append that
        // adds nothing found no memory for the mask, and a table read
        // without one of its clusters would pass for the whole table.
        const int before = l.clusters->count;
        if (l.clusters->Anhaengen(row, column, height, width) == before)
            throw std::bad_alloc();
        std::vector<uint8_t>& mask = l.clusters->storage[std::size_t(before)].mask;
        const int64_t cells = int64_t(mask.size());
        // Takes one word per 16 mask cells, so pos ends at the next cluster's box. Filler bits of
        // the last word are unpacked but dropped by the bound on i.
        for (int64_t first = 0; first < cells; first += 16) {
            uint8_t flags[16];
            BitsEntpacken(t[pos++], flags, 16);
            for (int64_t i = first; i < first + 16 && i < cells; ++i)
                mask[std::size_t(i)] = flags[i - first];
        }
    }
    return 0;
}

} // namespace

int KoerperLesen(const Leser& t, const Zaehler& z, const Listen& l)
{
    LeereListen neu(l);
    const int result = Lesen(t, z, neu.zeiger);
    // A table cut short inside its clusters is refused whole: the part read
    // would pass for the whole table.
    if (result == 0)
        neu.Uebergeben(l);
    return result;
}

void ZeitSchreiben(uint16_t* t)
{
    // Seconds beyond 32 bits wrap around. The value 0x12345678 is stored as t[2] = 0x5678 and t[3]
    // = 0x1234.
    const uint32_t now = uint32_t(int64_t(std::time(nullptr)) & 0xffffffff);
    t[2] = uint16_t(now & 0xffff);
    t[3] = uint16_t(now >> 16);
}

// The same word changes its meaning with the minor: word 7 is the rows in minor 0, K in minor 1
// and Z above that. Counts a minor lacks are not touched, so z has to come in zeroed, as a fresh
// Zaehler is.
void KopfLesen(const Leser& t, int minor, Zaehler& z, int& rows, int& columns, int& length8)
{
    z.P = t[4];
    z.S = t[5];
    if (minor == 0) {
        z.Z = t[6];
        rows = t[7];
        columns = t[8];
    } else if (minor == 1) {
        z.Z = t[6];
        z.K = t[7];
        z.M = t[8];
        rows = t[9];
        columns = t[10];
    } else {
        z.D = t[6];
        z.Z = t[7];
        z.K = t[8];
        z.M = t[9];
        rows = t[10];
        columns = t[11];
        // The high byte must complement the low one to 255: 0x609f splits into 159 and 96, which
        // add up to 255, and gives 159. Minor 3 takes the low byte whatever the high byte holds.
        const int low = t[12] & 0xff, high = t[12] >> 8;
        if (minor == 3 || low + high == 255)
            length8 = low;
    }
}

} // namespace defekttabelle
