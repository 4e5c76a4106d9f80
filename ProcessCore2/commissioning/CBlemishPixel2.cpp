#include "CBlemishPixel2.h"

#include "BlemishClusterSuche4.h"
#include "DefektLog.h"
#include "DefektTabelle.h"
#include "GrossePuffer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

CBlemishPixel2::CBlemishPixel2(int capacity) : CBlemishPixel1(capacity) {}

int CBlemishPixel2::Sortieren()
{
    std::stable_sort(doubleColumns.begin(), doubleColumns.end(),
                     [this](const Doppelspaltendefekt& a, const Doppelspaltendefekt& b) { return Start(a) < Start(b); });
    doubleColumnCount = doubleColumns.count;
    CBlemishPixel1::Sortieren();
    return 1;
}

int CBlemishPixel2::Leeren()
{
    doubleColumns.count = 0;
    doubleColumnCount = 0;
    CBlemishPixel1::Leeren();
    return 1;
}

void CBlemishPixel2::LogZiel(defektlog::Ziel& z)
{
    CBlemishPixel1::LogZiel(z);
    z.correlationLength = &correlationLength;
    z.doubleColumnCount = &doubleColumnCount;
    z.doubleColumns = &doubleColumns;
}

void CBlemishPixel2::TabellenListen(defekttabelle::Listen& l)
{
    CBlemishPixel1::TabellenListen(l);
    l.doubleColumns = &doubleColumns;
}

void CBlemishPixel2::ZaehlerAbgleichen()
{
    CBlemishPixel1::ZaehlerAbgleichen();
    doubleColumnCount = doubleColumns.count;
}

int CBlemishPixel2::DoppelspaltenHinzufuegen(const DefektListe<Doppelspaltendefekt>& other)
{
    auto byStart = [this](const Doppelspaltendefekt& a, const Doppelspaltendefekt& b) { return Start(a) < Start(b); };
    std::vector<Doppelspaltendefekt> a(doubleColumns.begin(), doubleColumns.end());
    std::vector<Doppelspaltendefekt> b(other.begin(), other.end());
    std::stable_sort(a.begin(), a.end(), byStart);
    std::stable_sort(b.begin(), b.end(), byStart);

    DefektListe<Doppelspaltendefekt> result(100);
    std::size_t i = 0, j = 0;
    // An interval that took over the other's start keeps it for every later
    // comparison; intervals that only touch stay apart.
    while (i < a.size() && j < b.size()) {
        Doppelspaltendefekt& p = a[i];
        Doppelspaltendefekt& q = b[j];
        const int64_t sp = Start(p), ep = Ende(p), sq = Start(q), eq = Ende(q);
        if (sp < sq) {
            if (ep < sq) {
                result.Anhaengen(p);
                ++i;
            } else if (ep < eq) {
                q.firstRow = p.firstRow;
                ++i;
            } else if (ep > eq) {
                ++j;
            } else {
                result.Anhaengen(p);
                ++i;
                ++j;
            }
        } else if (sq < sp) {
            if (eq < sp) {
                result.Anhaengen(q);
                ++j;
            } else if (eq < ep) {
                p.firstRow = q.firstRow;
                ++j;
            } else if (eq > ep) {
                ++i;
            } else {
                result.Anhaengen(q);
                ++i;
                ++j;
            }
        } else if (ep < eq) {
            ++i;
        } else if (eq < ep) {
            ++j;
        } else {
            result.Anhaengen(q);
            ++i;
            ++j;
        }
    }
    for (; i < a.size(); ++i)
        result.Anhaengen(a[i]);
    for (; j < b.size(); ++j)
        result.Anhaengen(b[j]);
    doubleColumns = std::move(result);
    doubleColumnCount = doubleColumns.count;
    return doubleColumnCount;
}

namespace {

// Paints every defect of l into the R x C samples at px, rows `stride`
// samples apart: a 16-bit image, or the byte mask of a merge. Where given,
// zeilen[r] is set for every row painted.
template <class T>
void DefekteMalen(CBlemishPixel2& l, T* px, int R, int C, std::size_t stride, T pointValue, T columnValue,
                  T rowValue, T clusterValue, int background, uint8_t* zeilen = nullptr)
{
    auto at = [&](int r, int c) -> T& {
        if (zeilen)
            zeilen[r] = 1;
        return px[std::size_t(r) * stride + std::size_t(c)];
    };
    auto inRows = [&](int r) { return r >= 0 && r < R; };
    auto inColumns = [&](int c) { return c >= 0 && c < C; };

    for (const Punktdefekt& p : l.points)
        if (inRows(p.row) && inColumns(p.column))
            at(p.row, p.column) = pointValue;
    for (const Spaltendefekt& s : l.columnDefects)
        if (inRows(s.firstRow) && inRows(s.lastRow) && inColumns(s.column))
            for (int r = s.firstRow; r <= s.lastRow; ++r)
                at(r, s.column) = columnValue;
    for (const Zeilendefekt& z : l.rowDefects)
        if (inColumns(z.firstColumn) && inColumns(z.lastColumn) && inRows(z.row))
            for (int c = z.firstColumn; c <= z.lastColumn; ++c)
                at(z.row, c) = rowValue;
    for (const Clusterdefekt& k : l.clusters) {
        const int64_t cells = ClusterZellen(k.height, k.width);
        if (k.row < 0 || k.column < 0 || int64_t(k.column) + k.width > C || int64_t(k.row) + k.height > R ||
            std::size_t(cells) > k.mask.size())
            continue;
        for (int i = 0; i < k.height; ++i)
            for (int j = 0; j < k.width; ++j) {
                if (k.mask[std::size_t(i) * std::size_t(k.width) + std::size_t(j)])
                    at(k.row + i, k.column + j) = clusterValue;
                else if (background >= 0)
                    at(k.row + i, k.column + j) = T(background);
            }
    }

    // A double column's end rows take their pixels by the marks in the row
    // beyond them (already painted above); rows at the image's edge take both.
    const T col = columnValue, clu = clusterValue;
    auto marked = [&](int r, int c) { return at(r, c) == col || at(r, c) == clu; };
    auto endRow = [&](int r, int c, int neighbour, bool edge) {
        if (edge) {
            at(r, c) = col;
            at(r, c + 1) = col;
            return;
        }
        const bool a = marked(neighbour, c), b = marked(neighbour, c + 1);
        if (!a)
            at(r, c + 1) = col;
        if (!b)
            at(r, c) = col;
        if (a && b) {
            at(r, c) = col;
            at(r, c + 1) = col;
        }
    };
    for (const Doppelspaltendefekt& d : l.doubleColumns) {
        const int c = d.column, r0 = d.firstRow, r1 = d.lastRow;
        if (c < 0 || int64_t(c) + 1 >= C || !inRows(r0) || !inRows(r1))
            continue;
        endRow(r0, c, r0 - 1, r0 == 0);
        for (int r = r0 + 1; r < r1; ++r) {
            at(r, c) = col;
            at(r, c + 1) = col;
        }
        if (r1 != r0)
            endRow(r1, c, r1 + 1, r1 == R - 1);
    }
}

} // namespace

int CBlemishPixel2::DefekteMarkieren(CI2Matrix& image, int pointValue, int columnValue, int rowValue,
                                     int clusterValue, int background)
{
    if (!image.data || image.rows <= 0 || image.columns <= 0)
        return 1;
    DefekteMalen(*this, image.data, image.rows, image.columns, std::size_t(image.columns), uint16_t(pointValue),
                 uint16_t(columnValue), uint16_t(rowValue), uint16_t(clusterValue), background);
    return 1;
}

int CBlemishPixel2::SpaltenUebernehmen(CBlemishPixel2* target)
{
    // Collected first so that a list may hand its columns to itself.
    DefektListe<Spaltendefekt> runs(columnDefects.capacity);
    for (const Spaltendefekt& s : columnDefects)
        runs.Anhaengen(s);
    for (const Doppelspaltendefekt& d : doubleColumns) {
        runs.Anhaengen(Spaltendefekt{d.column, d.firstRow, d.lastRow});
        runs.Anhaengen(Spaltendefekt{d.column + 1, d.firstRow, d.lastRow});
    }
    target->Leeren();
    for (const Spaltendefekt& s : runs)
        target->columnDefects.Anhaengen(s);
    target->columnDefectCount = target->columnDefects.count;
    return target->columnDefectCount;
}

int CBlemishPixel2::LogSchreiben(const std::string& name, const std::string& folder)
{
    defektlog::Ziel z;
    CBlemishPixel2::LogZiel(z);
    return LogSchreibenAls(name, folder, defektlog::Form::Voll, z);
}

int CBlemishPixel2::LogLesen(const std::string& name, const std::string& folder)
{
    defektlog::Ziel z;
    CBlemishPixel2::LogZiel(z);
    return LogLesenAls(name, folder, defektlog::Form::Voll, z,
                       [](CBlemishPixel& l) { static_cast<CBlemishPixel2&>(l).CBlemishPixel2::Leeren(); });
}

int CBlemishPixel2::Entpacken(int length, const uint16_t* table)
{
    using namespace defekttabelle;
    // Every header word is checked against the length before it is read,
    // and the other byte order is undone word by word as it is read: the
    // table comes from outside and stays the caller's.
    if (!table || length < 1)
        return -2;
    const Leser t(table, length, table[0] > 255);
    if (length < 2)
        return -2;
    const int major = t[0], minor = t[1];
    if (major > 1 || minor > 3)
        return -1;
    if (length < KopfWorte)
        return -2;

    Zaehler z;
    int newRows = rows, newColumns = columns, length8 = 8;
    // A table of major version 0 carries no counts and no sensor size that
    // this reader trusts; it is read as holding no records.
    if (major == 1)
        KopfLesen(t, minor, z, newRows, newColumns, length8);
    if (length < z.Laenge())
        return -2;

    Listen l;
    CBlemishPixel2::TabellenListen(l);
    if (const int result = KoerperLesen(t, z, l); result != 0)
        return result;
    rows = newRows;
    columns = newColumns;
    // The length is later used as a step; a table may carry 0.
    correlationLength = std::max(length8, 1);
    CBlemishPixel2::ZaehlerAbgleichen();
    return 0;
}

int CBlemishPixel2::Packen(int capacity, uint16_t* table)
{
    using namespace defekttabelle;
    Listen l;
    CBlemishPixel2::TabellenListen(l);
    return TabelleSchreiben(capacity, table, l, rows, columns, 2, [this](uint16_t* t, const Zaehler& z) {
        t[4] = uint16_t(z.P);
        t[5] = uint16_t(z.S);
        t[6] = uint16_t(z.D);
        t[7] = uint16_t(z.Z);
        t[8] = uint16_t(z.K);
        t[9] = uint16_t(z.M);
        t[10] = uint16_t(rows);
        t[11] = uint16_t(columns);
        // Low byte the length, high byte its complement to 255 as a check;
        // lengths beyond a byte are written as 255.
        const int L = std::clamp(correlationLength, 0, 256);
        t[12] = L >= 256 ? uint16_t(0x00ff) : uint16_t(L | ((255 - L) << 8));
    });
}

namespace {

// Closes the short vertical gaps of an R x C mask, walked row by row with
// one state per column (the columns are independent), so the mask is read
// in memory order. A mask is nearly all zero: eight bytes of zeros at a time
// are stepped over, so the walk stops only where marks are. 64-bit rows keep
// the start row -length and the gap sizes exact for any length. Where given,
// zeilen holds a byte per row, 0 for a row that is all zero: such rows are
// stepped over whole, and rows that the walk fills are set.
template <class T>
void LueckenSchliessen(T* data, int R, int C, int length, uint8_t* zeilen = nullptr)
{
    constexpr int proWort = int(sizeof(uint64_t) / sizeof(T));
    const int64_t L = length;
    std::vector<int64_t> last(std::size_t(C), -L);
    std::vector<T> value(std::size_t(C), 0);
    auto fill = [&](std::size_t c, int64_t from, int64_t to, T v) {
        for (int64_t y = from; y < to; ++y) {
            data[std::size_t(y) * std::size_t(C) + c] = v;
            if (zeilen)
                zeilen[y] = 1;
        }
    };
    for (int y = 0; y < R; ++y) {
        if (zeilen && zeilen[y] == 0)
            continue;
        const T* row = data + std::size_t(y) * std::size_t(C);
        for (int c = 0; c < C; ++c) {
            if (c + proWort <= C) {
                uint64_t w;
                std::memcpy(&w, row + c, sizeof w);
                if (w == 0) {
                    c += proWort - 1;
                    continue;
                }
            }
            const T v = row[c];
            if (v == 0)
                continue;
            const int64_t gap = y - last[std::size_t(c)];
            if (gap > 1 && gap < L)
                fill(std::size_t(c), last[std::size_t(c)] + 1, y, v);
            last[std::size_t(c)] = y;
            value[std::size_t(c)] = v;
        }
    }
    for (std::size_t c = 0; c < std::size_t(C); ++c) {
        const int64_t gap = R - last[c];
        if (gap > 1 && gap < L)
            fill(c, last[c] + 1, R, value[c]);
    }
}

} // namespace

[[nodiscard]] int KorrelationslaengeAnwenden(CI2Matrix& mask, int length)
{
    if (mask.rows <= 0 || mask.columns <= 0 || mask.data == nullptr)
        return 1;
    LueckenSchliessen(mask.data, mask.rows, mask.columns, length);
    return 1;
}

// What a merge works in, kept by the list for its next merge of the same
// sensor size: the byte mask both lists are painted into (all zero between
// merges) and the search that classifies it, with its mark image.
struct CBlemishPixel2::Vereinigung {
    GrossPuffer<uint8_t> maske;
    std::size_t pixel = 0;
    // A byte per mask row, set where the merge painted or filled the row:
    // only those rows are searched and cleared again.
    std::vector<uint8_t> zeilen;
    std::unique_ptr<BlemishClusterSuche4> suche;
};

CBlemishPixel2::~CBlemishPixel2() = default;

namespace {

// Paints both lists into one byte mask and runs the mask search into
// `self`. -1 when the mask cannot be had; a code of the search itself (its
// mark image, or an abort through the monitor) is thrown on to the caller.
[[nodiscard]] int Zusammenfuehren(CBlemishPixel2& self, CBlemishPixel2& other, bool korrelation,
                    std::unique_ptr<CBlemishPixel2::Vereinigung>& arbeit)
{
    const std::size_t pixels = BildBytes(self.rows, self.columns, 1);
    if (pixels == 0 && self.rows != 0 && self.columns != 0)
        return -1;
    if (!arbeit)
        arbeit = std::make_unique<CBlemishPixel2::Vereinigung>();
    CBlemishPixel2::Vereinigung& v = *arbeit;
    if (!v.maske || v.pixel != pixels) {
        v.maske.reset();
        v.pixel = 0;
        v.maske = GrossPufferNull<uint8_t>(pixels);
        if (!v.maske)
            return -1;
        v.pixel = pixels;
    }
    if (!v.suche)
        v.suche = std::make_unique<BlemishClusterSuche4>(self.monitor);
    v.suche->ueberwachung = self.monitor;
    uint8_t* maske = v.maske.get();
    v.zeilen.assign(pixels > 0 ? std::size_t(self.rows) : 0, 0);
    uint8_t* zeilen = v.zeilen.data();
    if (pixels > 0) {
        DefekteMalen<uint8_t>(self, maske, self.rows, self.columns, std::size_t(self.columns), 1, 1, 1, 1, -1, zeilen);
        DefekteMalen<uint8_t>(other, maske, self.rows, self.columns, std::size_t(self.columns), 1, 1, 1, 1, -1, zeilen);
        if (korrelation)
            LueckenSchliessen(maske, self.rows, self.columns, self.correlationLength, zeilen);
    }
    // The next merge finds the mask clear; a failed one leaves it so too,
    // whatever its search throws.
    struct Klaeren {
        CBlemishPixel2::Vereinigung& v;
        uint8_t* maske;
        std::size_t spalten;
        ~Klaeren()
        {
            for (std::size_t r = 0; r < v.zeilen.size(); ++r)
                if (v.zeilen[r] != 0)
                    std::memset(maske + r * spalten, 0, spalten);
        }
    };
    int code = 0;
    {
        const Klaeren klaeren{v, maske, std::size_t(self.columns)};
        code = v.suche->BytemaskenSuche(self.rows, self.columns, maske, &self, pixels > 0 ? zeilen : nullptr);
    }
    if (code != 0)
        throw code;
    return 0;
}

} // namespace

int CBlemishPixel2::Hinzufuegen(CBlemishPixel2* other)
{
    if (other->rows != rows || other->columns != columns)
        return -1;
    return Zusammenfuehren(*this, *other, false, vereinigung) == 0 ? 1 : -1;
}

int CBlemishPixel2::Vereinigen(CBlemishPixel2* other)
{
    if (other->rows != rows || other->columns != columns)
        return 1;
    return Zusammenfuehren(*this, *other, true, vereinigung);
}

int CBlemishPixel2::AufwandSchaetzen(int a, int b)
{
    return BlemishClusterSuche4(monitor).AufwandSchaetzen(a, b);
}
