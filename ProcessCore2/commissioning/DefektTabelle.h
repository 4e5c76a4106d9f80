#pragma once

// Shared pieces of the packed defect table: a reader that sees the caller's
// words in either byte order without touching them, and the record sections
// that every version lays out alike.

#include "ClusterDefektListe.h"
#include "DefektListe.h"

#include <cstdint>

namespace defekttabelle {

constexpr int KopfWorte = 16;

// Reads word i of a table, swapping its bytes when the table came in the
// other byte order. Callers check i against the length first.
class Leser {
public:
    Leser(const uint16_t* table, int length, bool swapped) : t(table), n(length), swap(swapped) {}
    uint16_t operator[](int64_t i) const
    {
        const uint16_t w = t[i];
        return swap ? uint16_t((w >> 8) | (w << 8)) : w;
    }
    int Laenge() const { return n; }

private:
    const uint16_t* t;
    int n;
    bool swap;
};

// The record counts a header announces; M is the mask words of all
// clusters together.
struct Zaehler {
    int64_t P = 0, S = 0, D = 0, Z = 0, K = 0, M = 0;
    int64_t Laenge() const { return KopfWorte + 2 * P + 3 * (S + D + Z) + 4 * K + M; }
};

// The lists a table fills or is written from; a null list has no section.
struct Listen {
    DefektListe<Punktdefekt>* points = nullptr;
    DefektListe<Spaltendefekt>* columns = nullptr;
    DefektListe<Doppelspaltendefekt>* doubleColumns = nullptr;
    DefektListe<Zeilendefekt>* rows = nullptr;
    ClusterDefektListe* clusters = nullptr;
};

int64_t MaskenWorte(const Clusterdefekt& c);

// Counts of the given lists (M computed from the cluster boxes).
Zaehler Zaehlen(const Listen& lists);

// Whether the lists and the sensor size fit the table's 16-bit words: every
// count (M included), the sensor size and every coordinate and size in 0 to
// 65535. A list that does not fit is not written at all: cut to 16 bits it
// would read back as other defects.
[[nodiscard]] bool Passt(const Listen& lists, const Zaehler& counts, int rows, int columns);

// Writes the record sections from word 16 on: points [column, row], column
// runs, double columns, row runs, clusters [column, row, width, height,
// mask words]. The table must hold Zaehlen(lists).Laenge() words.
void KoerperSchreiben(uint16_t* table, const Listen& lists);

// Empties the given lists and reads the sections the counts announce. The
// caller has checked that n = counts.Laenge() words lie within the table.
// Returns 0, or -2 when the clusters' masks run past n. The lists change only
// on success: a refusal, or memory that runs out (std::bad_alloc), leaves
// them as they were.
[[nodiscard]] int KoerperLesen(const Leser& table, const Zaehler& counts, const Listen& lists);

// The creation time as the table stores it: the low 32 bits of the seconds
// since 1970, low word first.
void ZeitSchreiben(uint16_t* table);

// What a header of version 1.minor (minor 0 to 3) announces: the counts and
// the sensor size, and from 1.2 on the correlation length, which a 1.2
// header carries only when its check byte agrees (else `length8` is left
// alone). The caller has checked that the header lies within the table.
void KopfLesen(const Leser& t, int minor, Zaehler& z, int& rows, int& columns, int& length8);

// A whole table of version 1.minor: the version, the time, the header words
// from 4 on that `kopf(table, counts)` writes, and the sections. Returns the
// words written, minus the words needed when the capacity is short, and 0
// when the lists do not fit the words (nothing is written then).
template <class Kopf>
[[nodiscard]] int TabelleSchreiben(int capacity, uint16_t* table, const Listen& lists, int rows, int columns, uint16_t minor,
                     Kopf kopf)
{
    const Zaehler z = Zaehlen(lists);
    const int64_t n = z.Laenge();
    if (!Passt(lists, z, rows, columns))
        return 0;
    if (!table || capacity < n)
        return -int(n);
    table[0] = 1;
    table[1] = minor;
    ZeitSchreiben(table);
    kopf(table, z);
    KoerperSchreiben(table, lists);
    return int(n);
}

} // namespace defekttabelle
