/*
 * Takes a label image with its intensity image, finds the lowest sample and the lowest outline
 * sample per label, and merges shallow labels into a neighbour. Vereinigung passes the work along
 * in member tables: the minima give at most one link per label, links are followed to a root,
 * roots are packed into consecutive numbers, and only then is the output written. Each step reads
 * what the one before left in the members, so the order is fixed and one object cannot serve two
 * calls at the same time. MinimaListe stops after the minima and reports them.
 */
#include "MinimaClusterVereinigung000.h"

#include "ClusterKernel.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

constexpr int kMaxLabels = 0x10000;

// The caller picks the bit values, so two comparisons can share one return code: with bits 1 and
// 2, images that differ in both directions give 3.
[[nodiscard]] int Groessenbits(const CI2Matrix& a, const CI2Matrix& b, int columnBit, int rowBit)
{
    return (a.columns != b.columns ? columnBit : 0) | (a.rows != b.rows ? rowBit : 0);
}

// A null data pointer is accepted as long as the image has no samples, because the loops over it
// then do not run.
[[nodiscard]] bool Lesbar(const CI2Matrix* m)
{
    return m && (m->Pixels() == 0 || m->data);
}

// Allocation inside a step: false when the table cannot be had.
[[nodiscard]] bool Zuweisen(std::vector<int>& v, int n, int value)
{
    try {
        v.assign(std::size_t(n), value);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

// Highest label plus one, not the number of different labels: an image holding 0, 2 and 5 gives 6.
// The result therefore works as a table size that any label of the image can index.
int MinimaClusterVereinigung000::LabelAnzahl()
{
    int groesstes = 0;
    const std::size_t n = labelBild->Pixels();
    for (std::size_t i = 0; i < n; ++i)
        groesstes = std::max(groesstes, int(labelBild->data[i]));
    return n == 0 ? 0 : groesstes + 1;
}

int MinimaClusterVereinigung000::MinimaBestimmen()
{
    OwnedI2Matrix kontur;
    try {
        kontur.Allokieren(rows, columns);
    } catch (int) {
        return 1;
    }
    if (clusterMinima.Init(labelAnzahl, 0x3fff, columns, rows) != 0 ||
        konturMinima.Init(labelAnzahl, 0x3fff, columns, rows) != 0)
        return 1;
    // The outline image has to be filled before the outline minima are searched on it; it is
    // needed only here and goes away on return.
    ClusterMinima(*intensitaet, *labelBild, clusterMinima);
    ClusterKonturen(*labelBild, *kontur);
    ClusterMinimaOhneRand(*intensitaet, *kontur, konturMinima);
    return 0;
}

// Gives each shallow label one link to a neighbour, or -1. Label 0 is left out of the loop, so it
// keeps -1 and always ends up as its own root, though others may link to it.
int MinimaClusterVereinigung000::VerknuepfungenBestimmen()
{
    const int n = labelAnzahl;
    if (!Zuweisen(verknuepfungen, n, -1))
        return 1;
    for (int j = 1; j < n; ++j) {
        const CPunktWert& kontur = konturMinima.entries[std::size_t(j)];
        const CPunktWert& cluster = clusterMinima.entries[std::size_t(j)];
        // The limit itself does not merge: with schwelle 16 and a cluster minimum of 100, an
        // outline minimum of 115 links the label and 116 leaves it alone.
        if (std::abs(kontur.value - cluster.value) >= schwelle)
            continue;
        int ziel = -1, zielWert = 0;
        for (int r = kontur.first - 1; r <= kontur.first + 1; ++r) {
            // The outermost rows and columns belong to no outline the
            // minima were searched on.
            if (r < 1 || r > rows - 2)
                continue;
            for (int c = kontur.second - 1; c <= kontur.second + 1; ++c) {
                if (c < 1 || c > columns - 2)
                    continue;
                const int l = labelBild->data[std::size_t(r) * std::size_t(columns) + std::size_t(c)];
                if (l == j)
                    continue;
                const int wert = clusterMinima.entries[std::size_t(l)].value;
                // The strict comparison lets the first neighbour in row order win when two
                // clusters have equally low minima.
                if (ziel < 0 || wert < zielWert) {
                    ziel = l;
                    zielWert = wert;
                }
            }
        }
        verknuepfungen[std::size_t(j)] = ziel;
    }
    return 0;
}

// Follows each label's links until it meets a label without a link, one whose root is known, or
// one already on the current path. The whole path then gets that root, so later walks stop early
// and no label is put on a path twice.
int MinimaClusterVereinigung000::WurzelnBestimmen()
{
    const int n = labelAnzahl;
    std::vector<int> aufPfad, pfad;
    if (!Zuweisen(wurzeln, n, -1) || !Zuweisen(aufPfad, n, -1))
        return 1;
    try {
        pfad.reserve(std::size_t(n));
    } catch (const std::bad_alloc&) {
        return 1;
    }
    for (int i = 0; i < n; ++i) {
        if (wurzeln[std::size_t(i)] >= 0)
            continue;
        pfad.clear();
        int l = i, wurzel = -1;
        for (;;) {
            if (wurzeln[std::size_t(l)] >= 0) {
                wurzel = wurzeln[std::size_t(l)];
                break;
            }
            if (aufPfad[std::size_t(l)] >= 0) {
                // A cycle: the label after the one met again becomes the root.
                const std::size_t p = std::size_t(aufPfad[std::size_t(l)]);
                // Two labels can name each other. With links 1 to 2, 2 to 3 and 3 to 2, the path
                // is 1, 2, 3 and label 2 is met again at position 1, so label 3 becomes the root
                // of all three.
                wurzel = p + 1 < pfad.size() ? pfad[p + 1] : l;
                break;
            }
            aufPfad[std::size_t(l)] = int(pfad.size());
            pfad.push_back(l);
            if (verknuepfungen[std::size_t(l)] < 0) {
                wurzel = l;
                break;
            }
            l = verknuepfungen[std::size_t(l)];
        }
        for (const int p : pfad) {
            wurzeln[std::size_t(p)] = wurzel;
            // Positions must be cleared, otherwise a later walk would take a label of this path
            // for a cycle of its own.
            aufPfad[std::size_t(p)] = -1;
        }
    }
    ergebnisAnzahl = n;
    return 0;
}

// Moves the highest used number into the lowest gap until none is left. With roots 0, 3, 3, 3, 4,
// number 4 moves to 1 and 3 moves to 2, which gives 0, 2, 2, 2, 1 and a count of 3. Number order
// can thus change, but 0 stays 0.
int MinimaClusterVereinigung000::LabelsVerdichten()
{
    const int n = labelAnzahl;
    // anzahl[k]: labels whose group now carries number k; gruppe[k]: the
    // root of that group; nummer[root]: the group's final number.
    std::vector<int> anzahl, gruppe, nummer;
    if (!Zuweisen(anzahl, n, 0) || !Zuweisen(gruppe, n, 0) || !Zuweisen(nummer, n, 0))
        return 1;
    for (int i = 0; i < n; ++i) {
        ++anzahl[std::size_t(wurzeln[std::size_t(i)])];
        gruppe[std::size_t(i)] = i;
        nummer[std::size_t(i)] = i;
    }
    int hoechste = n - 1;
    while (hoechste > 0 && anzahl[std::size_t(hoechste)] == 0)
        --hoechste;
    // Gaps are filled from the top, so numbers below the highest stay put.
    for (int k = 0; k < hoechste; ++k) {
        if (anzahl[std::size_t(k)] != 0)
            continue;
        gruppe[std::size_t(k)] = gruppe[std::size_t(hoechste)];
        nummer[std::size_t(gruppe[std::size_t(k)])] = k;
        anzahl[std::size_t(k)] = anzahl[std::size_t(hoechste)];
        anzahl[std::size_t(hoechste)] = 0;
        while (hoechste > 0 && anzahl[std::size_t(hoechste)] == 0)
            --hoechste;
    }
    for (int i = 0; i < n; ++i)
        wurzeln[std::size_t(i)] = nummer[std::size_t(wurzeln[std::size_t(i)])];
    ergebnisAnzahl = hoechste + 1;
    return 0;
}

// Reads and writes one sample at a time at the same index, so the output may be the label image
// itself.
int MinimaClusterVereinigung000::LabelsAbbilden()
{
    const std::size_t n = labelBild->Pixels();
    for (std::size_t i = 0; i < n; ++i)
        ausgabe->data[i] = uint16_t(wurzeln[labelBild->data[i]]);
    return 0;
}

// Assigning fresh vectors gives the memory back, which clear() would not do.
int MinimaClusterVereinigung000::TabellenFreigeben()
{
    verknuepfungen = std::vector<int>();
    wurzeln = std::vector<int>();
    return 0;
}

int MinimaClusterVereinigung000::MinimaListe(CI2Matrix* intensity, CI2Matrix* labels, CPunktWertVektor* out)
{
    if (!Lesbar(intensity) || !Lesbar(labels) || !out)
        return 1 | 2;
    if (const int bits = Groessenbits(*intensity, *labels, 1, 2))
        return bits;
    intensitaet = intensity;
    labelBild = labels;
    columns = labels->columns;
    rows = labels->rows;
    labelAnzahl = LabelAnzahl();
    if (labelAnzahl < 2)
        return 16;
    const int result = MinimaBestimmen();
    // The list is cut to the room in out. If the minima could not be had, these entries are still
    // zeroed and counted, and the return value tells the failure.
    const int n = std::min(labelAnzahl, out->entries ? out->capacity : 0);
    for (int j = 0; j < n; ++j) {
        CPunktWert& e = out->entries[std::size_t(j)];
        if (j == 0 || result != 0) {
            static_cast<void>(e.Setzen(0, 0, 0));  // cannot fail
            continue;
        }
        const CPunktWert& kontur = konturMinima.entries[std::size_t(j)];
        // Cannot fail.
        static_cast<void>(e.Setzen(kontur.first, kontur.second, kontur.value - clusterMinima.entries[std::size_t(j)].value));
    }
    out->count = std::max(n, 0);
    return result;
}

int MinimaClusterVereinigung000::Vereinigung(int labelCount, CI2Matrix* intensity, CI2Matrix* labels,
                                             int* resultCount, CI2Matrix* out)
{
    if (!Lesbar(intensity) || !Lesbar(labels) || !Lesbar(out))
        return 1 | 2 | 4 | 8;
    const int bits = Groessenbits(*intensity, *labels, 1, 2) | Groessenbits(*intensity, *out, 4, 8);
    if (bits)
        return bits;
    intensitaet = intensity;
    labelBild = labels;
    ausgabe = out;
    TabellenFreigeben();
    columns = labels->columns;
    rows = labels->rows;
    // Every label in the image needs its table entries, whatever count the
    // caller believed; a 16-bit label image holds no more than 65536
    // labels, so a larger count would only size tables for labels that
    // cannot occur.
    labelAnzahl = std::max(std::min(labelCount, kMaxLabels), LabelAnzahl());
    if (labelAnzahl < 2)
        return 16;
    // The && chain stops at the first failing step, so no step works on a table that was not built
    // and the output is untouched on failure.
    const bool ok = MinimaBestimmen() == 0 && VerknuepfungenBestimmen() == 0 && WurzelnBestimmen() == 0 &&
                    LabelsVerdichten() == 0;
    if (ok)
        LabelsAbbilden();
    TabellenFreigeben();
    if (!ok)
        return 2;
    if (resultCount)
        *resultCount = ergebnisAnzahl;
    return 0;
}
