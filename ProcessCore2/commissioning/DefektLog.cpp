#include "DefektLog.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

namespace defektlog {

namespace {

constexpr int ZeilenLaenge = 8192;

// Every text file of the kit ends its lines with CR LF, whatever the
// platform, so the files are written as bytes.
void Zeile(std::FILE* f, const char* text)
{
    std::fprintf(f, "%s \r\n", text);
}

std::string Format(const char* fmt, int a, int b = 0, int c = 0, int d = 0)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

// The current UTC time in the form the C library's asctime gives, with its
// line end; written from the broken-down time so that no shared static
// buffer is involved.
std::string Zeitstempel()
{
    static const char* const tage[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const monate[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm t{};
#ifdef _WIN32
    const bool ok = gmtime_s(&t, &now) == 0;
#else
    const bool ok = gmtime_r(&now, &t) != nullptr;
#endif
    if (!ok || t.tm_wday < 0 || t.tm_wday > 6 || t.tm_mon < 0 || t.tm_mon > 11)
        return "\r\n";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\r\n", tage[t.tm_wday], monate[t.tm_mon], t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, 1900 + t.tm_year);
    return buf;
}

// The integer at the start of text ("%d" style: leading blanks, a sign,
// digits), limited to the int range.
bool Zahl(const char* text, int& value)
{
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text)
        return false;
    value = int(std::clamp<long long>(v, INT_MIN, INT_MAX));
    return true;
}

// The number after the next tab; the rest then begins after that tab.
[[nodiscard]] bool NaechsteZahl(const char*& rest, int& value)
{
    const char* tab = std::strchr(rest, '\t');
    if (!tab)
        return false;
    rest = tab + 1;
    return Zahl(rest, value);
}

template <std::size_t N>
[[nodiscard]] bool Zahlen(const char* line, int (&values)[N])
{
    const char* rest = line;
    for (int& v : values)
        if (!NaechsteZahl(rest, v))
            return false;
    return true;
}

// A run of set cells in one mask row, both ends included.
struct Lauf {
    int64_t row, from, to;
};

// Sorts the runs and joins those that overlap or touch, so that they are the
// runs the writer would list for the mask they paint; returns their number.
int64_t LaeufeVereinen(std::vector<Lauf>& runs)
{
    std::sort(runs.begin(), runs.end(),
              [](const Lauf& a, const Lauf& b) { return a.row != b.row ? a.row < b.row : a.from < b.from; });
    std::size_t n = 0;
    for (const Lauf& r : runs) {
        if (n > 0 && runs[n - 1].row == r.row && r.from <= runs[n - 1].to + 1)
            runs[n - 1].to = std::max(runs[n - 1].to, r.to);
        else
            runs[n++] = r;
    }
    runs.resize(n);
    return int64_t(n);
}

void ClusterSchreiben(std::FILE* f, const Clusterdefekt& c)
{
    Zeile(f, Format("CDB \t %d \t %d \t %d \t %d ", c.column, c.row, c.width, c.height).c_str());
    const int64_t cells = ClusterZellen(c.height, c.width);
    auto set = [&](int i, int j) {
        const int64_t k = int64_t(i) * c.width + j;
        return k < cells && std::size_t(k) < c.mask.size() && c.mask[std::size_t(k)] != 0;
    };
    for (int i = 0; cells > 0 && i < c.height; ++i)
        for (int j = 0; j < c.width;) {
            if (!set(i, j)) {
                ++j;
                continue;
            }
            int last = j;
            while (last + 1 < c.width && set(i, last + 1))
                ++last;
            Zeile(f, Format("CDZ \t %d \t %d \t %d  ", c.row + i, c.column + j, c.column + last).c_str());
            j = last + 1;
        }
    Zeile(f, "Log ");
}

} // namespace

[[nodiscard]] int Schreiben(const std::string& path, Form form, const Ziel& z)
{
    Datei file(path, "wb");
    if (!file)
        return -1;
    std::FILE* f = file.get();

    Zeile(f, "Log ");
    std::fprintf(f, "\t Erzeugungszeit (GM) : %s", Zeitstempel().c_str());
    Zeile(f, "Log ");

    std::string counts = "Anzahl ";
    counts += Format("\t Punktdefekte : %d", z.points->count);
    counts += Format("\t Spaltendefekte : %d", z.columnDefects->count);
    counts += Format("\t Zeilendefekte : %d", z.rowDefects->count);
    if (form != Form::Basis)
        counts += Format("\t Clusterdefekte : %d", z.clusters->count);
    if (form == Form::Voll)
        counts += Format("\t DoppelSpaltendefekte : %d", z.doubleColumns->count);
    counts += Format("\t Zeilenanzahl : %d", *z.rows);
    counts += Format("\t Spaltenanzahl : %d", *z.columns);
    if (form == Form::Voll)
        counts += Format("\t Korrelationslaenge : %d", *z.correlationLength);
    Zeile(f, counts.c_str());
    Zeile(f, "Log ");

    for (const Punktdefekt& p : *z.points)
        Zeile(f, Format("PD \t %d \t %d", p.column, p.row).c_str());
    Zeile(f, "Log ");
    for (const Spaltendefekt& s : *z.columnDefects)
        Zeile(f, Format("SD \t %d \t %d \t %d ", s.column, s.firstRow, s.lastRow).c_str());
    Zeile(f, "Log ");
    for (const Zeilendefekt& r : *z.rowDefects)
        Zeile(f, Format("ZD \t %d \t %d \t %d ", r.row, r.firstColumn, r.lastColumn).c_str());
    Zeile(f, "Log ");
    if (form == Form::Basis)
        return 0;

    for (const Clusterdefekt& c : *z.clusters)
        ClusterSchreiben(f, c);
    Zeile(f, "Log ");
    if (form == Form::MitClustern)
        return 0;

    for (const Doppelspaltendefekt& d : *z.doubleColumns)
        Zeile(f, Format("DS \t %d \t %d \t %d ", d.column, d.firstRow, d.lastRow).c_str());
    Zeile(f, "Log ");
    return 0;
}

[[nodiscard]] int Lesen(Datei& file, Form form, const Ziel& z)
{
    std::vector<char> buf(ZeilenLaenge, '\0');
    char* line = buf.data();
    auto next = [&]() { return std::fgets(line, ZeilenLaenge, file.get()) != nullptr; };
    auto has = [&](const char* tag) { return std::strstr(line, tag) != nullptr; };

    if (!next())
        return -2;
    while (has("Log") || has("Erzeugungszeit (GM) :"))
        if (!next())
            return -2;

    // What the counts line declares; compared with the records at the end.
    int points = 0, columnDefects = 0, rowDefects = 0, clusters = 0, doubleColumns = 0;
    int rows = *z.rows, columns = *z.columns;
    if (form == Form::Voll) {
        struct Schluessel {
            const char* key;
            int* value;
            bool found;
        } keys[] = {{"Punktdefekte :", &points, false},        {"Spaltendefekte :", &columnDefects, false},
                    {"Zeilendefekte :", &rowDefects, false},   {"Clusterdefekte :", &clusters, false},
                    {"DoppelSpaltendefekte :", &doubleColumns, false}, {"Zeilenanzahl :", &rows, false},
                    {"Spaltenanzahl :", &columns, false}};
        const char* rest = line;
        for (Schluessel& k : keys) {
            const char* at = std::strstr(rest, k.key);
            if (!at)
                continue;
            k.found = true;
            rest = at + std::strlen(k.key);
            Zahl(rest, *k.value);
        }
        if (!keys[5].found || !keys[6].found)
            return -2;
        int length = 8;
        if (const char* at = std::strstr(rest, "Korrelationslaenge :"))
            Zahl(at + std::strlen("Korrelationslaenge :"), length);
        // The length is later used as a step; a log may carry anything.
        *z.correlationLength = std::max(length, 1);
    } else {
        int* basis[] = {&points, &columnDefects, &rowDefects, &rows, &columns};
        int* mitClustern[] = {&points, &columnDefects, &rowDefects, &clusters, &rows, &columns};
        int** targets = form == Form::Basis ? basis : mitClustern;
        const int n = form == Form::Basis ? 5 : 6;
        const char* rest = line;
        for (int i = 0; i < n; ++i) {
            const char* colon = std::strchr(rest, ':');
            if (!colon)
                break;
            rest = colon + 1;
            Zahl(rest, *targets[i]);
        }
    }
    *z.rows = rows;
    *z.columns = columns;

    bool more = next();
    auto skipLog = [&]() {
        while (more && has("Log"))
            more = next();
    };

    // A line that carries a tag but too few numbers adds no record; the
    // count check below then reports the file as inconsistent.
    skipLog();
    for (int v[2]; more && has("PD"); more = next())
        if (Zahlen(line, v))
            z.points->Anhaengen(Punktdefekt{v[1], v[0]});
    skipLog();
    for (int v[3]; more && has("SD"); more = next())
        if (Zahlen(line, v))
            z.columnDefects->Anhaengen(Spaltendefekt{v[0], v[1], v[2]});
    skipLog();
    for (int v[3]; more && has("ZD"); more = next())
        if (Zahlen(line, v))
            z.rowDefects->Anhaengen(Zeilendefekt{v[0], v[1], v[2]});

    if (form != Form::Basis) {
        // A box larger than the sensor is refused before its mask is
        // allocated: the sizes come from an editable file. So is a box whose
        // mask would take more than one widest sensor row (65536 cells) per
        // line it is written with (its box line and one line per run of set
        // cells): a log then cannot make the reader allocate more than a
        // bounded amount per line of its own, and every cluster the reader
        // accepts is accepted again from the log the writer makes of it.
        constexpr int64_t ZellenProZeile = 65536;
        const int64_t sensor = int64_t(std::max(rows, 0)) * int64_t(std::max(columns, 0));
        std::vector<Lauf> runs;
        skipLog();
        while (more && has("CDB")) {
            int v[4];
            const bool box = Zahlen(line, v) && v[2] >= 0 && v[3] >= 0;
            runs.clear();
            for (more = next(); more && has("CDZ"); more = next()) {
                int r[3];
                if (!box || !Zahlen(line, r))
                    continue;
                // Mask coordinates, clipped to the box.
                const int64_t i = int64_t(r[0]) - v[1];
                const int64_t from = std::max<int64_t>(int64_t(r[1]) - v[0], 0);
                const int64_t to = std::min<int64_t>(int64_t(r[2]) - v[0], int64_t(v[2]) - 1);
                if (i >= 0 && i < v[3] && from <= to)
                    runs.push_back({i, from, to});
            }
            const int64_t cells = box ? ClusterZellen(v[3], v[2]) : 0;
            if (box && cells <= sensor && cells <= ZellenProZeile * (1 + LaeufeVereinen(runs))) {
                // The box's sides are not negative: an append that adds
                // nothing found no memory for the mask, which passes to the
                // caller as the lists' growth does, not as a log whose
                // counts disagree.
                const int before = z.clusters->count;
                if (z.clusters->Anhaengen(v[1], v[0], v[3], v[2]) == before)
                    throw std::bad_alloc();
                Clusterdefekt& c = z.clusters->storage[std::size_t(before)];
                std::fill(c.mask.begin(), c.mask.end(), uint8_t(0));
                for (const Lauf& r : runs)
                    std::fill(c.mask.begin() + r.row * c.width + r.from, c.mask.begin() + r.row * c.width + r.to + 1,
                              uint8_t(1));
            }
            skipLog();
        }
    }
    if (form == Form::Voll) {
        skipLog();
        for (int v[3]; more && has("DS"); more = next())
            if (Zahlen(line, v))
                z.doubleColumns->Anhaengen(Doppelspaltendefekt{v[0], v[1], v[2]});
    }

    int result = 0;
    auto check = [&](int declared, int* count, int records) {
        if (declared != records)
            result = -3;
        *count = records;
    };
    check(points, z.pointCount, z.points->count);
    check(columnDefects, z.columnDefectCount, z.columnDefects->count);
    check(rowDefects, z.rowDefectCount, z.rowDefects->count);
    if (form != Form::Basis)
        check(clusters, z.clusterCount, z.clusters->count);
    if (form == Form::Voll)
        check(doubleColumns, z.doubleColumnCount, z.doubleColumns->count);
    return result;
}

} // namespace defektlog
