#pragma once

#include "AblaufUeberwachung.h"
#include "CI2Matrix.h"

#include <cstdint>
#include <vector>

// Box filter of even width 2r: output (i, j) is the mean of rows i - r + 1 ..
// i + r and columns j - r + 1 .. j + r, mirrored half a sample beyond the
// edges (index -k reads k - 1, index n - 1 + k reads n - k), truncated.
// Each source row is summed once with a running window; a ring keeps the
// window sums of the last 2r + 1 rows, so every pixel costs the same few
// additions whatever r is, and the bottom mirror is read back from the ring.
class AKastenFilter000 {
public:
    AKastenFilter000() = default;
    virtual ~AKastenFilter000() = default;

    // 0, or the int code of a failure: 8 sizes differ, 7 radius below 1 or
    // window too large (the image must be at least 2r + 2 in both
    // directions), 2 memory, or the monitor's abort code. Buffers are
    // released on every path.
    [[nodiscard]] virtual int Filterung(int r, const CI2Matrix* in, CI2Matrix* out);
    // The code Filterung would refuse these images and radius with, short of
    // memory and the monitor; 0 when it runs. For callers that must not
    // write before a refusal.
    [[nodiscard]] static int Pruefung(int r, const CI2Matrix* in, const CI2Matrix* out);
    // Takes the work memory of runs on images of these columns with this
    // radius now and keeps it from run to run, so that such runs take none
    // of their own: for a filter that serves band after band, where memory
    // that runs out must be met before the first band writes. Throws 2 when
    // there is none.
    void SpeicherVorhalten(int cols, int r);

    // Progress: one step of cols after each output row but the first.
    AblaufUeberwachung* ablaufUeberwachung = nullptr;

protected:
    virtual void Init();
    virtual void FreigabeSpeicher();
    virtual void SpaltensummenAufbauen(int quellZeile);
    virtual void SpaltensummenSpiegeln(int quellZeile);
    virtual void ErsteZeileAusgeben(int quellZeile);
    virtual void ZeileAusgeben(int quellZeile, int abzugZeile, int ausgabeZeile);
    virtual void ZeileSpiegelnAusgeben(int zugangZeile, int abzugZeile, int ausgabeZeile);

private:
    int* RingZeile(int quellZeile);
    void ZeilenSumme(int quellZeile);
    void Ausgeben(int ausgabeZeile);
    void Addieren(const int* zeile, int faktor);

    const CI2Matrix* quelle = nullptr;
    CI2Matrix* ziel = nullptr;
    int rows = 0;
    int cols = 0;
    int radius = 0;
    int divisor = 1;
    std::vector<int> ring;
    std::vector<int64_t> spaltenSummen;
    // Set by SpeicherVorhalten: the buffers are emptied after a run, not
    // given back.
    bool vorgehalten = false;
};
