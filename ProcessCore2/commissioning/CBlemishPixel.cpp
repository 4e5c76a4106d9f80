/*
 * Keeps a sensor's defect points, column runs and row runs, and moves them to and from a text log
 * and a packed table. Sorting and merging copy the records into weighted working lists ordered by
 * linear position and rebuild the lists from those, so rows and columns must be set beforehand.
 * Each list has its own count, mirrored in a field of the object, and whatever changes a list must
 * bring the two back in line. Log and table code reaches the records through structs of pointers.
 */
#include "CBlemishPixel.h"

#include "DefektLog.h"
#include "DefektTabelle.h"

// A word of 5 with n = 3 gives the flags 1, 0, 1. A negative n writes nothing and is returned as
// it is.
int BitsEntpacken(uint16_t word, uint8_t* flags, int n)
{
    if (n > 16)
        return -1;
    for (int i = 0; i < n; ++i)
        flags[i] = (word >> i) & 1u;
    return n;
}

int BitsPacken(uint16_t& word, const uint8_t* flags, int n)
{
    if (n > 16)
        return -1;
    // The word is built from zero, so bits from n upwards end up clear whatever the caller's word
    // held. Any non-zero flag byte sets its bit.
    uint16_t w = 0;
    for (int i = 0; i < n; ++i)
        if (flags[i])
            w = uint16_t(w | (1u << i));
    word = w;
    return n;
}

namespace {

// Runs of one line as weighted working records; the weight is minus the
// run's start so that sorting by descending weight orders by position.
// `stride` is the sensor extent along the run's line (rows for column runs,
// columns for row runs).
template <class Run>
GewichteteLinie Gewichtet(const Run& r, int64_t stride)
{
    // Bound by position because the two run types name their members differently. Both must keep
    // the order line, first, last, which Lauf relies on as well.
    const auto& [line, first, last] = r;
    return GewichteteLinie{line, first, last, -(int64_t(line) * stride + first)};
}

template <class Run>
Run Lauf(const GewichteteLinie& g)
{
    return Run{g.line, g.first, g.last};
}

template <class Run>
DefektListe<GewichteteLinie> SortierteLaeufe(const DefektListe<Run>& list, int64_t stride)
{
    DefektListe<GewichteteLinie> work(list.capacity);
    for (const Run& r : list)
        work.Anhaengen(Gewichtet(r, stride));
    work.Sortieren();
    return work;
}

DefektListe<GewichteterPunkt> SortiertePunkte(const DefektListe<Punktdefekt>& list, int64_t columns)
{
    DefektListe<GewichteterPunkt> work(list.capacity);
    for (const Punktdefekt& p : list)
        work.Anhaengen(GewichteterPunkt{p.row, p.column, -(int64_t(p.row) * columns + p.column)});
    work.Sortieren();
    return work;
}

template <class Run>
void LaeufeSortieren(DefektListe<Run>& list, int64_t stride)
{
    // The records are copied out before the count is reset, because the same list is then
    // refilled.
    const DefektListe<GewichteteLinie> work = SortierteLaeufe(list, stride);
    list.KapazitaetSetzen(work.capacity);
    list.count = 0;
    for (const GewichteteLinie& g : work)
        list.Anhaengen(Lauf<Run>(g));
}

// Joins runs that share a position; see the case table in the loop. A run
// that took over the other's start stays current with its new start.
template <class Run>
DefektListe<Run> LaeufeVereinigen(const DefektListe<Run>& mine, const DefektListe<Run>& other, int64_t stride)
{
    // Working copies that the loop may alter: a joined run is widened here, and neither source
    // list is touched.
    DefektListe<GewichteteLinie> a = SortierteLaeufe(mine, stride);
    DefektListe<GewichteteLinie> b = SortierteLaeufe(other, stride);
    DefektListe<Run> result(100);
    int i = 0, j = 0;
    while (i < a.count && j < b.count) {
        GewichteteLinie& p = a.storage[std::size_t(i)];
        GewichteteLinie& q = b.storage[std::size_t(j)];
        // Positions are worked out afresh in each round because a widened run keeps its old
        // weight. Runs on different lines cannot overlap as long as last stays below the stride.
        const int64_t sp = int64_t(p.line) * stride + p.first, ep = int64_t(p.line) * stride + p.last;
        const int64_t sq = int64_t(q.line) * stride + q.first, eq = int64_t(q.line) * stride + q.last;
        // Runs that merely touch stay separate: 10..20 and 21..30 share no position, so the first
        // is written as it is.
        if (ep < sq) {
            result.Anhaengen(Lauf<Run>(p));
            ++i;
        } else if (eq < sp) {
            result.Anhaengen(Lauf<Run>(q));
            ++j;
        } else if (sp < sq && ep < eq) {
            // For p = 10..20 and q = 15..30, q becomes 10..30 and p is dropped unwritten. q stays
            // current and can still join the next run of the first list.
            q.first = p.first;
            ++i;
        } else if (sq < sp && eq < ep) {
            p.first = q.first;
            ++j;
        } else if (ep == eq) {
            // Same end: the run that starts first covers the other.
            result.Anhaengen(Lauf<Run>(sq < sp ? q : p));
            ++i;
            ++j;
        } else if (eq < ep) {
            ++j; // q lies inside p
        } else {
            ++i; // p lies inside q
        }
    }
    // At most one of the two loops has runs left, and its first run may carry a start taken over
    // above.
    for (; i < a.count; ++i)
        result.Anhaengen(Lauf<Run>(a.storage[std::size_t(i)]));
    for (; j < b.count; ++j)
        result.Anhaengen(Lauf<Run>(b.storage[std::size_t(j)]));
    return result;
}

} // namespace

// The nominal capacity is just stored; the lists get their sizes from the member initialisers.
CBlemishPixel::CBlemishPixel(int nominal) : nominalCapacity(nominal) {}

// Equal weights mean the same position and yield one point. That pairs a record of one list with
// one of the other, so a duplicate within a single list can survive. With columns still 0, the
// points (1, 5) and (2, 5) would both sit at position 5 and merge into one.
int CBlemishPixel::PunkteHinzufuegen(const DefektListe<Punktdefekt>& other)
{
    const DefektListe<GewichteterPunkt> a = SortiertePunkte(points, columns);
    const DefektListe<GewichteterPunkt> b = SortiertePunkte(other, columns);
    DefektListe<Punktdefekt> result(100);
    int i = 0, j = 0;
    while (i < a.count && j < b.count) {
        const GewichteterPunkt& p = a.storage[std::size_t(i)];
        const GewichteterPunkt& q = b.storage[std::size_t(j)];
        if (p.weight > q.weight) {
            result.Anhaengen(Punktdefekt{p.row, p.column});
            ++i;
        } else if (q.weight > p.weight) {
            result.Anhaengen(Punktdefekt{q.row, q.column});
            ++j;
        } else {
            result.Anhaengen(Punktdefekt{q.row, q.column});
            ++i;
            ++j;
        }
    }
    for (; i < a.count; ++i)
        result.Anhaengen(Punktdefekt{a.storage[std::size_t(i)].row, a.storage[std::size_t(i)].column});
    for (; j < b.count; ++j)
        result.Anhaengen(Punktdefekt{b.storage[std::size_t(j)].row, b.storage[std::size_t(j)].column});
    points = std::move(result);
    pointCount = points.count;
    return pointCount;
}

int CBlemishPixel::SpaltenHinzufuegen(const DefektListe<Spaltendefekt>& other)
{
    // Column runs are placed column by column, so the stride is the number of rows; row runs take
    // columns. With the wrong one, runs on different lines could share positions and be joined.
    columnDefects = LaeufeVereinigen(columnDefects, other, rows);
    columnDefectCount = columnDefects.count;
    return columnDefectCount;
}

int CBlemishPixel::ZeilenHinzufuegen(const DefektListe<Zeilendefekt>& other)
{
    rowDefects = LaeufeVereinigen(rowDefects, other, columns);
    rowDefectCount = rowDefects.count;
    return rowDefectCount;
}

int CBlemishPixel::ListenHinzufuegen(const CBlemishPixel& other)
{
    // These calls are virtual, so a derived class's own merges take part.
    PunkteHinzufuegen(other.points);
    SpaltenHinzufuegen(other.columnDefects);
    ZeilenHinzufuegen(other.rowDefects);
    return 1;
}

int CBlemishPixel::Sortieren()
{
    const DefektListe<GewichteterPunkt> work = SortiertePunkte(points, columns);
    points.KapazitaetSetzen(work.capacity);
    points.count = 0;
    for (const GewichteterPunkt& p : work)
        points.Anhaengen(Punktdefekt{p.row, p.column});
    LaeufeSortieren(columnDefects, rows);
    LaeufeSortieren(rowDefects, columns);
    pointCount = points.count;
    columnDefectCount = columnDefects.count;
    rowDefectCount = rowDefects.count;
    return 1;
}

int CBlemishPixel::LogSchreibenAls(const std::string& name, const std::string& folder, defektlog::Form form,
                                   const defektlog::Ziel& z)
{
    logName = name;
    logFolder = folder;
    return defektlog::Schreiben(folder + name, form, z);
}

int CBlemishPixel::LogLesenAls(const std::string& name, const std::string& folder, defektlog::Form form,
                               const defektlog::Ziel& z, void (*leeren)(CBlemishPixel&))
{
    // Name and folder are remembered even when the file then cannot be opened.
    logName = name;
    logFolder = folder;
    defektlog::Datei file(folder + name, "rb");
    if (!file)
        return -1;
    leeren(*this);
    return defektlog::Lesen(file, form, z);
}

int CBlemishPixel::LogSchreiben(const std::string& name, const std::string& folder)
{
    defektlog::Ziel z;
    CBlemishPixel::LogZiel(z);
    return LogSchreibenAls(name, folder, defektlog::Form::Basis, z);
}

int CBlemishPixel::LogLesen(const std::string& name, const std::string& folder)
{
    defektlog::Ziel z;
    CBlemishPixel::LogZiel(z);
    // The qualified call empties this level alone, even if a derived class overrides Leeren, which
    // matches z, filled at this level too.
    return LogLesenAls(name, folder, defektlog::Form::Basis, z,
                       [](CBlemishPixel& l) { l.CBlemishPixel::Leeren(); });
}

int CBlemishPixel::Entpacken(int length, const uint16_t* table)
{
    using namespace defekttabelle;
    // Every word is checked against the length before it is read: the
    // table comes from outside.
    if (!table || length < 2)
        return -2;
    // The length check above covers just these two words. A first word of 0 or 1 followed by 0 is
    // accepted; anything else answers -1, while a missing or short table answers -2.
    if (table[0] > 1 || table[1] != 0)
        return -1;
    if (length < KopfWorte)
        return -2;
    const Leser t(table, length, false);
    Zaehler z;
    int newRows = 0, newColumns = 0, length8 = 0;
    KopfLesen(t, 0, z, newRows, newColumns, length8);
    // The counts in the header fix the length the whole table needs, so a cut-off table is refused
    // before a record is read.
    if (length < z.Laenge())
        return -2;
    Listen l;
    CBlemishPixel::TabellenListen(l);
    // l points at the live lists, so the sizes and counts wait until the body has been read; a
    // refusal would otherwise leave old records with a new sensor size.
    if (const int result = KoerperLesen(t, z, l); result != 0)
        return result;
    rows = newRows;
    columns = newColumns;
    CBlemishPixel::ZaehlerAbgleichen();
    return 0;
}

int CBlemishPixel::Packen(int capacity, uint16_t* table)
{
    using namespace defekttabelle;
    Listen l;
    CBlemishPixel::TabellenListen(l);
    // The callback fills header words 4 to 8. Its casts would cut off larger values silently, so
    // it depends on counts and sizes that fit 16 bits.
    return TabelleSchreiben(capacity, table, l, rows, columns, 0, [this](uint16_t* t, const Zaehler& z) {
        t[4] = uint16_t(z.P);
        t[5] = uint16_t(z.S);
        t[6] = uint16_t(z.Z);
        t[7] = uint16_t(rows);
        t[8] = uint16_t(columns);
    });
}

// z receives pointers into this object: reading a log writes straight into these fields, and z
// must not outlive the list.
void CBlemishPixel::LogZiel(defektlog::Ziel& z)
{
    z.rows = &rows;
    z.columns = &columns;
    z.pointCount = &pointCount;
    z.columnDefectCount = &columnDefectCount;
    z.rowDefectCount = &rowDefectCount;
    z.points = &points;
    z.columnDefects = &columnDefects;
    z.rowDefects = &rowDefects;
}

void CBlemishPixel::TabellenListen(defekttabelle::Listen& l)
{
    // In this struct, columns and rows mean the lists of column and row runs, not the sensor size.
    l.points = &points;
    l.columns = &columnDefects;
    l.rows = &rowDefects;
}

void CBlemishPixel::ZaehlerAbgleichen()
{
    pointCount = points.count;
    columnDefectCount = columnDefects.count;
    rowDefectCount = rowDefects.count;
}

// The sensor size and the log name stay, so positions can still be computed for records added
// afterwards.
int CBlemishPixel::Leeren()
{
    pointCount = columnDefectCount = rowDefectCount = 0;
    points.count = columnDefects.count = rowDefects.count = 0;
    return 1;
}

// The pointer is kept without taking ownership, so the monitor must live until it is replaced or
// reset.
int CBlemishPixel::SetAblaufUeberwachung(AblaufUeberwachung* m)
{
    monitor = m;
    return 1;
}

int CBlemishPixel::ResetAblaufUeberwachung()
{
    monitor = &ownMonitor;
    return 1;
}

// The product is formed in 64 bits: 50000 x 50000 exceeds an int, yet gives 250000 steps. Images
// under 10000 pixels give 0. The divisor is fixed and does not follow pixelsPerStep.
int CBlemishPixel::AufwandSchaetzen(int a, int b)
{
    return int(int64_t(a) * b / 10000);
}
