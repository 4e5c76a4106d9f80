/*
 * Gives callers an interface of int codes to the spline estimator and packs its results as a
 * fixed-point table. Parameter blocks are only stored when set; a set-up or reset carries them
 * into the estimator, images then feed its statistics, and a table call fits and packs. Set-up,
 * image and fit calls run inside MitCode, while plain copies go straight through. The packer and
 * the length check rely on the same record layout and must change together.
 */
#include "DualOutputCalibrationInterface1.h"

#include "FassadenCode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

DualOutputCalibrationInterface1::DualOutputCalibrationInterface1(int grauwerte)
    : schaetzung(std::make_unique<DualOutputSplineSchaetzung001>(grauwerte))
{
    // The estimator's own start: preset 0 and the default bands.
    const DualOutputSplineSchaetzung001& s = *schaetzung;
    // Ordered as block 1000 is laid out, both starts before both ends; Uebertragen takes the
    // values apart by the same indices.
    const int b1000[7] = {s.binBreite, s.mindestAnzahl, s.eigenerBereich, s.bandStart, s.zeilenStart, s.bandEnde,
                          s.zeilenEnde};
    std::copy(std::begin(b1000), std::end(b1000), block1000);
    std::fill(std::begin(block2000), std::end(block2000), 0);
    block2000[0] = s.voreinstellung;
    block2000[1] = s.kanal;
    block2000[2] = s.globalerAbstand;
    block2000[3] = s.segmentAnzahl;
    std::copy(std::begin(s.segmentAbstand), std::end(s.segmentAbstand), block2000 + 4);
    std::copy(std::begin(s.segmentLaenge), std::end(s.segmentLaenge), block2000 + 20);
    std::copy(std::begin(s.segmentSpiegeln), std::end(s.segmentSpiegeln), block2000 + 36);
}

DualOutputCalibrationInterface1::~DualOutputCalibrationInterface1() = default;

int DualOutputCalibrationInterface1::Version(int* a, int* b, int* c, int* d)
{
    *a = 1;
    *b = 1;
    *c = 4;
    *d = 1;
    return 0;
}

// Stores the block for the next set-up or reset; the estimator's current settings stay as they
// are. An unknown id changes nothing and still answers 0. The caller must supply 7 ints for 1000
// and 52 for 2000.
int DualOutputCalibrationInterface1::SetzePrmWerte(int id, const int* values)
{
    if (id == 1000)
        std::copy(values, values + 7, block1000);
    else if (id == 2000)
        std::copy(values, values + 52, block2000);
    else
        return 0;
    geaendert = true;
    return 0;
}

// Reads back the stored blocks, not the estimator: what a preset or the standard band changes
// there during a set-up does not show here.
int DualOutputCalibrationInterface1::HolePrmWerte(int id, int* values)
{
    if (id == 1000)
        std::copy(std::begin(block1000), std::end(block1000), values);
    else if (id == 2000)
        std::copy(std::begin(block2000), std::end(block2000), values);
    return 0;
}

int DualOutputCalibrationInterface1::PrmGroesse(int id, int* ints, int* doubles)
{
    if (id == 1000 || id == 2000) {
        *ints = id == 1000 ? 7 : 52;
        *doubles = 0;
    }
    return 0;
}

// Does nothing until a block was set, so the estimator keeps its own start. The estimator's set-up
// runs next and may overrule the copied values: presets 0 to 2 replace bin width, minimum count,
// channel and segments, and an own band flag of 0 replaces the band and row range. Own values
// therefore need another preset number or a set flag.
void DualOutputCalibrationInterface1::Uebertragen()
{
    if (!geaendert)
        return;
    DualOutputSplineSchaetzung001& s = *schaetzung;
    s.voreinstellung = block2000[0];
    s.eigenerBereich = block1000[2];
    s.zeilenStart = block1000[4];
    s.bandStart = block1000[3];
    s.zeilenEnde = block1000[6];
    s.bandEnde = block1000[5];
    s.binBreite = block1000[0];
    s.mindestAnzahl = block1000[1];
    s.SetzeSegmente(block2000[1], block2000[2], block2000[3], block2000 + 4, block2000 + 20, block2000 + 36);
}

int DualOutputCalibrationInterface1::SplineTabellenLaenge(const int* table, int length)
{
    // The :: picks the free function; without it the member would call itself.
    return ::SplineTabellenLaenge(table, length);
}

int DualOutputCalibrationInterface1::SplineTabellenGroesse()
{
    return schaetzung->SplineTabellenGroesse();
}

int DualOutputCalibrationInterface1::Anlegen(bool verschieben, int width, int count, const int* columns)
{
    // The blocks reach the estimator with the set-up; a set-up that finds no
    // memory takes them back, so the estimator stays as the last good call
    // left it.
    return MitCode([&] {
        // The estimator restores itself on a failure too, but only to the state after Uebertragen;
        // this copy, taken before it, also takes back the blocks.
        const DualOutputSplineSchaetzung001::Stand alt = schaetzung->Sichern();
        try {
            Uebertragen();
            return verschieben ? schaetzung->Initialisieren(width, count, columns) : schaetzung->Zuruecksetzen();
        } catch (...) {
            schaetzung->Zurueck(alt);
            throw;
        }
    });
}

int DualOutputCalibrationInterface1::Initialisieren(int width, int count, const int* columns)
{
    return Anlegen(true, width, count, columns);
}

int DualOutputCalibrationInterface1::Zuruecksetzen()
{
    return Anlegen(false, 0, 0, nullptr);
}

int DualOutputCalibrationInterface1::BildAuswerten(int phase, int columns, int rows, uint16_t* pixels)
{
    return MitCode([&] {
        // Rows come before columns here, the other way round than in the parameter list.
        const CI2Matrix bild{rows, columns, pixels};
        return schaetzung->BildAuswerten(phase, bild);
    });
}

int DualOutputCalibrationInterface1::SplineTabelleBerechnen(int black, int* table)
{
    // The table is packed only from a whole estimate.
    return MitCode([&] {
        DualOutputSplineSchaetzung001::Kopf kopf;
        double E[DualOutputSplineSchaetzung001::kErgebnisse];
        // A nonzero code returns before the table is touched. The caller's table needs
        // SplineTabellenGroesse() ints.
        if (const int code = schaetzung->SplineSchaetzen(black, &kopf, E); code != 0)
            return code;
        SplineTabellePacken(kopf, E, table);
        return 0;
    });
}

int DualOutputCalibrationInterface1::SplineTabelleBerechnen2(int black, int* table)
{
    // The table is packed only from a whole estimate.
    return MitCode([&] {
        DualOutputSplineSchaetzung001::Kopf kopf;
        double E[DualOutputSplineSchaetzung001::kErgebnisse];
        // The estimator's second entry forwards to its first, so this table equals that of
        // SplineTabelleBerechnen.
        if (const int code = schaetzung->SplineSchaetzen2(black, &kopf, E); code != 0)
            return code;
        SplineTabellePacken(kopf, E, table);
        return 0;
    });
}

int DualOutputCalibrationInterface1::SetzeStuetzstellen(int count, const int* P, const int* M0, const int* M1,
                                                        const int* M2, const int* M3)
{
    return MitCode([&] { return schaetzung->SetzeStuetzstellen(count, P, M0, M1, M2, M3); });
}

int DualOutputCalibrationInterface1::HoleStuetzstellen(int* count, int* P, int* M0, int* M1, int* M2, int* M3)
{
    return schaetzung->HoleStuetzstellen(count, P, M0, M1, M2, M3);
}

int DualOutputCalibrationInterface1::SetzeGewichte(int count, const int* W0, const int* W1, const int* W2,
                                                   const int* W3)
{
    return schaetzung->SetzeGewichte(count, W0, W1, W2, W3);
}

int DualOutputCalibrationInterface1::HoleGewichte(int* count, int* W0, int* W1, int* W2, int* W3)
{
    return schaetzung->HoleGewichte(count, W0, W1, W2, W3);
}

// The estimator's refusal (2 too few rows for the pair, 3 columns that do
// not fit the bins) is passed on: a caller told 0 would take an image it
// never got, or bins it never set, as done. A negative pair does nothing.
int DualOutputCalibrationInterface1::StuetzstellenAusBild(int pair, int columns, int rows, uint16_t* pixels)
{
    // Caught before the estimator, which would answer 2 for a negative pair.
    if (pair < 0)
        return 0;
    const CI2Matrix bild{rows, columns, pixels};
    return schaetzung->StuetzstellenAusBild(pair, bild);
}

int DualOutputCalibrationInterface1::StuetzstellenInsBild(int pair, int columns, int rows, uint16_t* pixels)
{
    if (pair < 0)
        return 0;
    CI2Matrix bild{rows, columns, pixels};
    return schaetzung->StuetzstellenInsBild(pair, bild);
}

int DualOutputCalibrationInterface1::SegmentDatenAnzahlGespiegelt(int black, int segment, int* count)
{
    return MitCode([&] { return schaetzung->SegmentDatenAnzahlGespiegelt(black, segment, count); });
}

int DualOutputCalibrationInterface1::SegmentDatenAnzahl(int black, int segment, int* count)
{
    return MitCode([&] { return schaetzung->SegmentDatenAnzahl(black, segment, count); });
}

int DualOutputCalibrationInterface1::HoleSegmentDatenGespiegelt(int black, int segment, int capacity, int* flags,
                                                                int* values)
{
    return MitCode([&] { return schaetzung->HoleSegmentDatenGespiegelt(black, segment, capacity, flags, values); });
}

int DualOutputCalibrationInterface1::HoleSegmentDaten(int black, int segment, int capacity, int* flags, int* values)
{
    return MitCode([&] { return schaetzung->HoleSegmentDaten(black, segment, capacity, flags, values); });
}

[[nodiscard]] int SplineTabellenLaenge(const int* t, int length)
{
    if (t == nullptr || length < 3)
        return -1;
    const int g = t[0];
    // The packer's empty table: three zeros.
    if (g == 0)
        return 3;
    if (g < 0)
        return -1;
    // The records take their coefficients (and each segment its spacing and
    // length) from the estimator's result doubles, in the packer's order, so
    // a table never runs past 3 + that many ints; a count that would is no
    // packed table. Degree 3: the estimator fits cubic splines only.
    const int64_t ende = 3 + int64_t(DualOutputSplineSchaetzung001::kErgebnisse);
    int64_t position = 3;
    for (int i = 0; i < g; ++i) {
        // The first record has its spacing and count in the fixed three ints; later ones bring two
        // ints of their own. With g = 2 and counts 4 and 2 the position goes 3, 10, 17.
        const int64_t kopf = i == 0 ? 0 : 2;
        if (position + kopf > length)
            return -1;
        const int64_t q = i == 0 ? t[2] : t[position + 1];
        if (q < 0 || q > ende)
            return -1;
        // Each pass moves on by at least 3, so even a huge g soon ends at the limit of 67.
        position += kopf + q + 3;
        if (position > ende || position > length)
            return -1;
    }
    return int(position);
}

namespace {

[[nodiscard]] int Festkomma(double c)
{
    // The half is added away from zero and the cast cuts towards zero: c = 0.0015 becomes 1.536,
    // then 2.036, then 2, and -0.0015 gives -2.
    const double v = c * 1024.0 + (c > 0.0 ? 0.5 : -0.5);
    if (std::isnan(v))
        return 0;
    // The limits are tested before the cast, since converting a double outside the int range is
    // undefined.
    if (v <= double(INT_MIN))
        return INT_MIN;
    if (v >= double(INT_MAX))
        return INT_MAX;
    return int(v);
}

} // namespace

// Walks E and the table in step, the table three ints ahead, so at most 67 ints are written. The
// low byte of grad is the degree, the rest counts the doubles of the segment records: 6915 = 3 +
// 256 * 27 means degree 3 and 27 doubles.
int SplineTabellePacken(const DualOutputSplineSchaetzung001::Kopf& kopf, const double* E, int* t)
{
    const int grad = kopf.grad & 0xff, s = kopf.abstand, n = kopf.punkte;
    const int kMax = DualOutputSplineSchaetzung001::kErgebnisse;
    if (s <= 0 || n <= 0 || n / s + grad > kMax) {
        t[0] = t[1] = t[2] = 0;
        return 3;
    }
    const int q = n / s;
    t[1] = s;
    t[2] = q;
    int aus = 3, pos = 0;
    for (int i = 0; i < q + grad; ++i)
        t[aus++] = Festkomma(E[pos++]);
    int saetze = 0;
    int rest = kopf.grad / 256;
    while (rest > 0 && pos + 2 <= kMax) {
        const int sk = int(E[pos]), lk = int(E[pos + 1]);
        // A record that cannot be used ends the table; those already written stay and are the ones
        // t[0] counts.
        if (sk <= 0 || lk < 0)
            break;
        const int qk = lk / sk;
        if (pos + 2 + qk + grad > kMax)
            break;
        t[aus++] = sk;
        t[aus++] = qk;
        for (int i = 0; i < qk + grad; ++i)
            t[aus++] = Festkomma(E[pos + 2 + i]);
        pos += 2 + qk + grad;
        rest -= 2 + qk + grad;
        ++saetze;
    }
    // Written last, since the number of records is known only after the loop.
    t[0] = 1 + saetze;
    return aus;
}

DualOutputCalibrationInterface1* ErzeugeDualOutputCalibrationInterface1(int grauwerte)
{
    // A count of 0 or less means 16384. The caller owns the object and must delete it.
    return new DualOutputCalibrationInterface1(grauwerte > 0 ? grauwerte : 16384);
}
