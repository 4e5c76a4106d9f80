/*
 * Extends the point, column and row lists of the base class with clusters, boxes that carry a
 * pixel mask. Sorting and merging copy the clusters into a ClusterArbeitsliste, work there and
 * write the result back, then set clusterCount again from the list. Log and table calls first
 * gather pointers to the lists, the base's before the clusters, and pass them to shared readers
 * and writers.
 */
#include "CBlemishPixel1.h"

#include "DefektLog.h"
#include "DefektTabelle.h"

#include <algorithm>
#include <new>

namespace {

[[nodiscard]] bool Ueberlappen(const Clusterdefekt& a, const Clusterdefekt& b)
{
    // Edges are inclusive and 64-bit, so a large row plus height cannot overflow. Columns 2 to 4
    // and a box starting at column 5 do not overlap, as 4 < 5: boxes that only touch stay apart.
    const int64_t aBottom = int64_t(a.row) + a.height - 1, aRight = int64_t(a.column) + a.width - 1;
    const int64_t bBottom = int64_t(b.row) + b.height - 1, bRight = int64_t(b.column) + b.width - 1;
    return !(aRight < b.column || bRight < a.column || aBottom < b.row || bBottom < a.row);
}

// Sets w's cells at w's place inside u's box (u's mask already sized).
void MaskeEintragen(Clusterdefekt& u, const Clusterdefekt& w, bool copyZeros)
{
    const int64_t cells = ClusterZellen(w.height, w.width);
    for (int i = 0; i < w.height; ++i)
        for (int j = 0; j < w.width; ++j) {
            const int64_t k = int64_t(i) * w.width + j;
            // Cells beyond the end of a mask that is too short count as 0.
            const uint8_t v = k < cells && std::size_t(k) < w.mask.size() ? w.mask[std::size_t(k)] : 0;
            if (!v && !copyZeros)
                continue;
            // With u at row 2, column 3 and width 5, the first cell of a w at row 4, column 6 gets
            // r = 2, c = 3 and so index 13.
            const int64_t r = int64_t(w.row) + i - u.row, c = int64_t(w.column) + j - u.column;
            u.mask[std::size_t(r * u.width + c)] = v ? 1 : 0;
        }
}

// u becomes the smallest box holding u and w with both masks in it; u stays
// as it was when the new mask cannot be had.
void Vereinen(ClusterArbeitsliste::Eintrag& u, const Clusterdefekt& w)
{
    const Clusterdefekt& a = u.cluster;
    const int top = std::min(a.row, w.row), left = std::min(a.column, w.column);
    // Bottom and right are exclusive here: rows 2 to 4 and rows 4 to 7 give top 2, bottom 8 and
    // height 6.
    const int64_t bottom = std::max(int64_t(a.row) + a.height, int64_t(w.row) + w.height);
    const int64_t right = std::max(int64_t(a.column) + a.width, int64_t(w.column) + w.width);
    Clusterdefekt joined{top, left, int(bottom - top), int(right - left), {}};
    try {
        joined.mask.assign(std::size_t(ClusterZellen(joined.height, joined.width)), 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    MaskeEintragen(joined, a, true);
    // Zeros of w are skipped, since they would erase marks of a where the boxes overlap.
    MaskeEintragen(joined, w, false);
    u.cluster = std::move(joined);
    u.area = int64_t(u.cluster.height) * u.cluster.width;
}

} // namespace

CBlemishPixel1::CBlemishPixel1(int capacity) : CBlemishPixel(capacity) {}

int CBlemishPixel1::Sortieren()
{
    ClusterArbeitsliste work;
    for (const Clusterdefekt& c : clusters)
        work.Anhaengen(c);
    work.Sortieren();
    clusters.Zuweisen(work);
    clusterCount = clusters.count;
    CBlemishPixel::Sortieren();
    return 1;
}

int CBlemishPixel1::ClusterHinzufuegen(const ClusterDefektListe& other)
{
    ClusterArbeitsliste w;
    for (const Clusterdefekt& c : clusters)
        w.Anhaengen(c);
    for (const Clusterdefekt& v : other) {
        if (w.count == 0) {
            w.Anhaengen(v);
            continue;
        }
        // The copy u absorbs each cluster it meets and grows. With clusters at columns 0-1 and 3-4
        // of one row, a new one at 1-3 becomes 0-3, then 0-4, and one cluster remains.
        ClusterArbeitsliste::Eintrag u{ClusterKopie(v), int64_t(v.height) * v.width};
        // Clusters before j are not looked at again after u has grown.
        for (int j = 0; j < w.count;) {
            if (Ueberlappen(u.cluster, w.storage[std::size_t(j)].cluster)) {
                Vereinen(u, w.storage[std::size_t(j)].cluster);
                // j stays put, because after the deletion another entry can stand at this index.
                w.Loeschen(j);
            } else {
                ++j;
            }
        }
        // Appended to w, so later records of the other list are tested against it too.
        w.Anhaengen(u.cluster);
    }
    // Written only after the loop, so other may be this object's own cluster list.
    clusters.Zuweisen(w);
    clusterCount = clusters.count;
    return clusterCount;
}

int CBlemishPixel1::AllesHinzufuegen(const CBlemishPixel1& other)
{
    ClusterHinzufuegen(other.clusters);
    CBlemishPixel::ListenHinzufuegen(other);
    return 1;
}

int CBlemishPixel1::Leeren()
{
    clusters.Leeren();
    clusterCount = 0;
    CBlemishPixel::Leeren();
    return 1;
}

int CBlemishPixel1::LogSchreiben(const std::string& name, const std::string& folder)
{
    defektlog::Ziel z;
    CBlemishPixel1::LogZiel(z);
    return LogSchreibenAls(name, folder, defektlog::Form::MitClustern, z);
}

int CBlemishPixel1::LogLesen(const std::string& name, const std::string& folder)
{
    defektlog::Ziel z;
    CBlemishPixel1::LogZiel(z);
    // The qualified call bypasses virtual dispatch: on a derived object it runs this level's
    // Leeren, not the override.
    return LogLesenAls(name, folder, defektlog::Form::MitClustern, z,
                       [](CBlemishPixel& l) { static_cast<CBlemishPixel1&>(l).CBlemishPixel1::Leeren(); });
}

int CBlemishPixel1::Entpacken(int length, const uint16_t* table)
{
    using namespace defekttabelle;
    // Every word is checked against the length before it is read: the
    // table comes from outside.
    if (!table || length < 2)
        return -2;
    // Tested before the full header length, so a two-word table of an unsupported version gives
    // -1, not -2.
    if (table[0] > 1 || table[1] > 1)
        return -1;
    if (length < KopfWorte)
        return -2;
    const Leser t(table, length, false);
    Zaehler z;
    int newRows = 0, newColumns = 0, length8 = 0;
    KopfLesen(t, t[1], z, newRows, newColumns, length8);
    // The counts from the header determine the full length, which must fit before records are
    // read.
    if (length < z.Laenge())
        return -2;
    Listen l;
    CBlemishPixel1::TabellenListen(l);
    if (const int result = KoerperLesen(t, z, l); result != 0)
        return result;
    // The sensor size is taken over only once the body has been read, so a failed read keeps the
    // old one.
    rows = newRows;
    columns = newColumns;
    CBlemishPixel1::ZaehlerAbgleichen();
    return 0;
}

int CBlemishPixel1::Packen(int capacity, uint16_t* table)
{
    using namespace defekttabelle;
    Listen l;
    CBlemishPixel1::TabellenListen(l);
    // The word order belongs to the minor version passed here, 1: CBlemishPixel2 passes 2 and puts
    // its double column count in word 6, which shifts the later words.
    return TabelleSchreiben(capacity, table, l, rows, columns, 1, [this](uint16_t* t, const Zaehler& z) {
        t[4] = uint16_t(z.P);
        t[5] = uint16_t(z.S);
        t[6] = uint16_t(z.Z);
        t[7] = uint16_t(z.K);
        t[8] = uint16_t(z.M);
        t[9] = uint16_t(rows);
        t[10] = uint16_t(columns);
    });
}

void CBlemishPixel1::LogZiel(defektlog::Ziel& z)
{
    CBlemishPixel::LogZiel(z);
    z.clusterCount = &clusterCount;
    z.clusters = &clusters;
}

void CBlemishPixel1::TabellenListen(defekttabelle::Listen& l)
{
    CBlemishPixel::TabellenListen(l);
    l.clusters = &clusters;
}

void CBlemishPixel1::ZaehlerAbgleichen()
{
    CBlemishPixel::ZaehlerAbgleichen();
    clusterCount = clusters.count;
}
