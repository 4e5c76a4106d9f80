#pragma once

#include "AblaufUeberwachung.h"
#include "DefektListe.h"

#include <cstdint>
#include <string>

namespace defektlog {
struct Ziel;
enum class Form;
}
namespace defekttabelle {
struct Listen;
}

// Flag bytes <-> a 16-bit mask word, flag i at bit i (least significant
// first). Both return n, or -1 without effect when n > 16.
int BitsEntpacken(uint16_t word, uint8_t* flags, int n);
int BitsPacken(uint16_t& word, const uint8_t* flags, int n);

// Defect list of one sensor: points, column runs and row runs. Every
// comparison uses a record's linear position on this list's sensor: points
// and row runs row-major, column runs column-major.
class CBlemishPixel {
public:
    explicit CBlemishPixel(int nominalCapacity);
    virtual ~CBlemishPixel() = default;
    CBlemishPixel(const CBlemishPixel&) = delete;
    CBlemishPixel& operator=(const CBlemishPixel&) = delete;

    // Merges (sorted, records met in both lists kept once); each returns the
    // new count.
    virtual int PunkteHinzufuegen(const DefektListe<Punktdefekt>& other);
    virtual int SpaltenHinzufuegen(const DefektListe<Spaltendefekt>& other);
    virtual int ZeilenHinzufuegen(const DefektListe<Zeilendefekt>& other);
    // Points, columns and rows of the other list, through the three merges
    // above; the other list's sensor size is not consulted.
    virtual int ListenHinzufuegen(const CBlemishPixel& other);
    virtual int Sortieren();
    // The text log; the path is folder followed directly by name.
    [[nodiscard]] virtual int LogSchreiben(const std::string& name, const std::string& folder);
    [[nodiscard]] virtual int LogLesen(const std::string& name, const std::string& folder);
    // Packed table, version 1.0. Entpacken never changes the buffer, and
    // changes the list only when it answers 0: a refused table leaves it as
    // it was, and so does memory that runs out (let through as
    // std::bad_alloc).
    // Packen returns the words written, minus the words needed when the
    // capacity is short, and 0 when a count, the sensor size or a
    // coordinate does not fit a 16-bit word (nothing is written then).
    [[nodiscard]] virtual int Entpacken(int length, const uint16_t* table);
    virtual int Packen(int capacity, uint16_t* table);
    virtual int Leeren();
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* m);
    virtual int ResetAblaufUeberwachung();
    // Progress steps of a merge over an a x b image.
    [[nodiscard]] virtual int AufwandSchaetzen(int a, int b);

    // Linear positions on this list's sensor.
    int64_t Position(const Punktdefekt& p) const { return int64_t(p.row) * columns + p.column; }
    int64_t Start(const Zeilendefekt& z) const { return int64_t(z.row) * columns + z.firstColumn; }
    int64_t Ende(const Zeilendefekt& z) const { return int64_t(z.row) * columns + z.lastColumn; }
    int64_t Start(const Spaltendefekt& s) const { return int64_t(s.column) * rows + s.firstRow; }
    int64_t Ende(const Spaltendefekt& s) const { return int64_t(s.column) * rows + s.lastRow; }

    int rows = 0;
    int columns = 0;
    int pointCount = 0;
    int columnDefectCount = 0;
    int rowDefectCount = 0;
    int nominalCapacity = 0;
    DefektListe<Punktdefekt> points{1000};
    DefektListe<Spaltendefekt> columnDefects{100};
    DefektListe<Zeilendefekt> rowDefects{100};
    std::string logName;
    std::string logFolder;
    AblaufUeberwachung ownMonitor;
    AblaufUeberwachung* monitor = &ownMonitor;
    int pixelsPerStep = 10000;

protected:
    // Where the text log and the packed table find this level's records,
    // counts and sizes; each level adds its own to its base's (hidden, not
    // virtual, so a call qualified by a level keeps that level's form).
    void LogZiel(defektlog::Ziel& z);
    void TabellenListen(defekttabelle::Listen& l);
    // The counts set to the records held, after a table was read.
    void ZaehlerAbgleichen();
    // The text log of a level in its form, with the records z points at.
    // Reading returns -1 and leaves the list alone when the file cannot be
    // opened; else `leeren` empties the level before the log is read.
    [[nodiscard]] int LogSchreibenAls(const std::string& name, const std::string& folder, defektlog::Form form,
                        const defektlog::Ziel& z);
    [[nodiscard]] int LogLesenAls(const std::string& name, const std::string& folder, defektlog::Form form,
                    const defektlog::Ziel& z, void (*leeren)(CBlemishPixel&));
};
