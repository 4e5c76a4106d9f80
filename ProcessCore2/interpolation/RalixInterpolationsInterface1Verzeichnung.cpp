/*
 * Corrects distortion in three 16-bit planes with lookup tables derived from parameter block
 * 19001. VerzeichnungKorrigierenRGBKopie reads one set of planes and writes another, recomputing
 * the tables first if the block was changed. VerzeichnungKorrigierenRGB works in place: it saves
 * the planes in the work planes and passes those as the source. Both share the object's busy flag
 * and step log, and the flag tells the inner run whether it stands alone.
 */
#include "RalixInterpolationsInterface1.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

[[nodiscard]] bool Gueltig(const CI2Matrix* m)
{
    return m && m->data && m->rows > 0 && m->columns > 0;
}

[[nodiscard]] bool GleicheGroesse(const CI2Matrix* a, const CI2Matrix* b)
{
    return a->rows == b->rows && a->columns == b->columns;
}

} // namespace

int RalixInterpolationsInterface1::VerzeichnungKorrigierenRGBKopie(int nummer, CI2Matrix* ein0, CI2Matrix* ein1,
                                                                   CI2Matrix* ein2, CI2Matrix* aus0,
                                                                   CI2Matrix* aus1, CI2Matrix* aus2)
{
    return WerfendFrei([&]() -> int {
        // After Standard has resolved the number, 19002 selects nearest neighbour and any other
        // value the bilinear correction.
        nummer = Standard(nummer, 8);
        const int spalten = ein0 ? ein0->columns : 0, zeilen = ein0 ? ein0->rows : 0;
        // Nested in a whole-image run the logs and the flag belong to it.
        const bool eigen = !beschaeftigt;
        // The in-place method sets the flag before it calls, so a nested run skips this part and
        // keeps the log entries already written.
        if (eigen) {
            static_cast<void>(laufTabelle->Reset());  // cannot fail
            static_cast<void>(schrittTabelle->Reset());  // cannot fail
            Schritt(0, "Start", spalten - 1, zeilen - 1, 0, 0);
            beschaeftigt = true;
        }
        int status = 0;
        PrmBlock& block = bloecke[BlockIndex(19001)];
        // Tables are computed only after a change to the block, so runs with unchanged settings
        // reuse them. The block's i[1] is the width and i[2] the height, and its d array holds two
        // parameter sets, starting at 0 and 9.
        if (block.geaendert) {
            verzeichnung.SetKameraParameter(block.d, block.i[0], block.d + 9, block.i[1], block.i[2]);
            status = verzeichnung.TabellenBerechnen();
            block.geaendert = false;
        }
        // The tables map block 19001's size only; any other plane would be
        // read or written outside its samples.
        CI2Matrix* alle[6] = {ein0, ein1, ein2, aus0, aus1, aus2};
        // Starting from the table status skips the plane checks after a failed computation, and
        // Gueltig comes before the size comparison so that a null plane is not dereferenced.
        bool passt = status == 0;
        for (CI2Matrix* m : alle)
            passt = passt && Gueltig(m) && m->columns == block.i[1] && m->rows == block.i[2];
        // Only a status of 0 is replaced by 8; an error from the table computation reaches the
        // caller as it is.
        if (status == 0 && !passt)
            status = 8;
        if (status == 0) {
            C3I2Matrizen ein, aus;
            ein.Init(zeilen, spalten, ein0->data, ein1->data, ein2->data);
            aus.Init(aus0->rows, aus0->columns, aus0->data, aus1->data, aus2->data);
            const int r = nummer == 19002 ? verzeichnung.KorrekturNaechsterNachbar(ein, aus)
                                          : verzeichnung.KorrekturBilinear(ein, aus);
            if (r != 0)
                status = 8;
        }
        // Logged on refusals too. A run of its own closes with 1 after its start entry 0.
        Schritt(eigen ? 1 : 0, "Ende", spalten - 1, zeilen - 1, 0, 0);
        if (eigen)
            beschaeftigt = false;
        return status;
    });
}

int RalixInterpolationsInterface1::VerzeichnungKorrigierenRGB(int nummer, CI2Matrix* e0, CI2Matrix* e1,
                                                               CI2Matrix* e2)
{
    const int zeilen = e0 ? e0->rows : 0, spalten = e0 ? e0->columns : 0;
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    Schritt(0, "Start", zeilen, spalten, 0, 0);
    beschaeftigt = true;
    int status = 0;
    bool kopiert = false;
    try {
        // Validation comes before the allocation and the copy, because both use the size of the
        // first plane for all three.
        if (!Gueltig(e0) || !Gueltig(e1) || !Gueltig(e2) || !GleicheGroesse(e0, e1) || !GleicheGroesse(e0, e2))
            throw 8;
        if (ArbeitsebenenAllokieren(spalten, zeilen) != 0)
            throw 2;
        CI2Matrix* ebenen[3] = {e0, e1, e2};
        const std::size_t bytes = std::size_t(zeilen) * std::size_t(spalten) * sizeof(uint16_t);
        // The correction fetches source samples from other positions than the one it writes, so it
        // needs an untouched copy of every plane.
        for (int k = 0; k < 3; ++k)
            std::memcpy(arbeitsEbene[k].data, ebenen[k]->data, bytes);
        Schritt(1, "CopyMatrix", zeilen, spalten, 0, 0);
        kopiert = true;
        status = VerzeichnungKorrigierenRGBKopie(nummer, &arbeitsEbene[0], &arbeitsEbene[1], &arbeitsEbene[2], e0,
                                                 e1, e2);
    } catch (int code) {
        static_cast<void>(ueberwachung.Abschluss());  // an abort is thrown, not answered
        status = code;
    } catch (const std::bad_alloc&) {
        static_cast<void>(ueberwachung.Abschluss());  // an abort is thrown, not answered
        status = 2;
    }
    char text[32];
    std::snprintf(text, sizeof text, "RauschFilter %d", nummer);
    // The copy entry has taken number 1, so a run that got that far closes with 2.
    Schritt(kopiert ? 2 : 1, text, zeilen, spalten, 0, 0);
    beschaeftigt = false;
    return status;
}
