#pragma once

#include "AblaufUeberwachung.h"
#include "CBereich.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"

#include <new>
#include <utility>

// The members and frame operations that every filter family shares: the
// image planes of the current run, the working region, the attached monitor
// and timing log, the step counter and the largest sample value. Families
// derive from it, add their parameter record and steps, and override the
// operations in which they differ (reference plane of the working region,
// step count, start entry, description).
//
// Nothing attached is owned: monitor, timing log and image planes belong to
// the caller.
class FilterObjektRahmen {
public:
    static constexpr int kGwMaxStandard = 0x3fff;
    // Units per monitor position: every logged step advances one position.
    static constexpr int kEinheitenProSchritt = 100;
    static constexpr int kLabelGroesse = 80;

    virtual ~FilterObjektRahmen() = default;

    // Working region = the whole reference plane (the first input plane
    // unless a family says otherwise). Without that plane the region stays.
    virtual void SetArbeitsbereich();
    [[nodiscard]] virtual int FreigabeSpeicher() { return 0; }
    // Steps a run logs through LogSchritt, the start entry not counted.
    [[nodiscard]] virtual int AnzahlSchritte() { return 0; }

    // Restarts the log with a start entry (id 0) and sets the monitor to
    // 100 units a position; does not advance the monitor.
    [[nodiscard]] virtual int Start(const char* text);
    // One step: an entry when a log is attached, one position on the monitor
    // (which may throw its abort code). 1.
    virtual int LogSchritt(const char* text);
    // An entry without progress. 0.
    virtual int LogText(const char* text);

    virtual int SetAblaufUeberwachung(AblaufUeberwachung* monitor);
    virtual int SetTimeTable(CTimeTable* table);
    virtual int SetAblaufUndTimeTable(AblaufUeberwachung* monitor, CTimeTable* table);
    [[nodiscard]] virtual int SetGwMax(const int* value);
    [[nodiscard]] virtual int GetGwMax(int* value);

    // The class's text through the shared description builder; the frame
    // itself has none and yields the empty text.
    virtual int Beschreibung(int bufferSize, int* length, char* buffer);

    // The step label: "%s : %d %d %d %d " with the text, the working
    // region's row and column counts, 0 and 0, cut to 79 characters.
    void Label(const char* text, char (&out)[kLabelGroesse]) const;

    // The noise families' step: "%s %d %d " with name, a and b, then
    // logged and counted as LogSchritt does. 0.
    int LogSchrittMitZahlen(const char* name, int a, int b);

    // Image planes of the current run: three-plane runs red, green, blue
    // input then output; one-plane runs input then output.
    CI2Matrix* bild[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    CBereich arbeitsbereich;
    AblaufUeberwachung* ablaufUeberwachung = nullptr;
    int schrittZaehler = 0;
    CTimeTable* timeTable = nullptr;
    int gwMax = kGwMaxStandard;

protected:
    // setzerErgebnis: what the monitor and log setters answer (0 in the
    // sharpening families, 1 in the smoothing and noise families).
    explicit FilterObjektRahmen(int setzerErgebnis = 0) : setzerErgebnis_(setzerErgebnis) {}

    FilterObjektRahmen(const FilterObjektRahmen&) = delete;
    FilterObjektRahmen& operator=(const FilterObjektRahmen&) = delete;

    // Entry with the next step id when a log is attached; no progress.
    void Eintrag(const char* text);
    // One position on the monitor when one is attached.
    void Fortschritt();

    void SetzeBilder(CI2Matrix* b0, CI2Matrix* b1, CI2Matrix* b2 = nullptr, CI2Matrix* b3 = nullptr,
                     CI2Matrix* b4 = nullptr, CI2Matrix* b5 = nullptr)
    {
        bild[0] = b0;
        bild[1] = b1;
        bild[2] = b2;
        bild[3] = b3;
        bild[4] = b4;
        bild[5] = b5;
    }

    // Runs the steps and turns a thrown int (allocation failure 2, filter
    // size 7, size mismatch 8, or the monitor's abort code) into the result,
    // after releasing the work buffers, so the caller learns of the failure.
    template <class Steps>
    [[nodiscard]] int Geschuetzt(Steps&& steps)
    {
        try {
            std::forward<Steps>(steps)();
            return 0;
        } catch (int code) {
            static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
            return code;
        } catch (const std::bad_alloc&) {
            static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
            return 2;
        }
    }

    // The usual run: start entry, working region, then the family's steps.
    template <class Steps>
    [[nodiscard]] int Lauf(const char* startText, Steps&& steps)
    {
        return Geschuetzt([&] {
            static_cast<void>(Start(startText));  // cannot fail
            SetArbeitsbereich();
            std::forward<Steps>(steps)();
        });
    }

    // Sets the working region to the whole of the given plane.
    void ArbeitsbereichAus(const CI2Matrix* reference);

private:
    int setzerErgebnis_;
};
