#pragma once

#include <initializer_list>
#include <vector>

// Self-descriptions of algorithm classes are tables of fixed 80-byte lines,
// each a zero-terminated text; these turn a table into one text with a
// newline after every line.

constexpr int kBeschreibungZeilenBreite = 80;
// The line count nearly every class uses.
constexpr int kBeschreibungZeilen = 20;

// Copies whole lines while one byte stays free behind them, so the final
// zero always fits; the first line that does not fit ends the text. The
// fifth argument is reserved and not read. Always 0.
[[nodiscard]] int AlgorithmenbeschreibungErstellen(int bufferSize, int* length, char* buffer, int lineCount, int reserved,
                                     const char lines[][kBeschreibungZeilenBreite]);

// A zeroed line table with room for lineCount lines; texts longer than 79
// characters are cut, lines beyond the table are ignored.
class BeschreibungsZeilen {
public:
    explicit BeschreibungsZeilen(int lineCount = kBeschreibungZeilen);
    BeschreibungsZeilen(std::initializer_list<const char*> texts, int lineCount = kBeschreibungZeilen);

    void Setze(int line, const char* text);
    int Anzahl() const { return anzahl; }
    const char (*Tabelle() const)[kBeschreibungZeilenBreite]
    {
        return reinterpret_cast<const char (*)[kBeschreibungZeilenBreite]>(zeichen.data());
    }

    // Builds the text into the caller's buffer (see AlgorithmenbeschreibungErstellen).
    [[nodiscard]] int Erstellen(int bufferSize, int* length, char* buffer) const;

private:
    int anzahl;
    std::vector<char> zeichen;
};

// The text of a class that has no description of its own: its heading,
// the notice, the rule and a placeholder line.
[[nodiscard]] int StandardBeschreibung(const char* className, int bufferSize, int* length, char* buffer);

// The two-line text of an abstract family base; `familie` is the family's
// word in the first line ("BildEntwicklung", "Farbinterpolation") and
// `kurz` drops the notice's last word, as the 8-bit demosaicing root has it.
[[nodiscard]] int BasisklassenBeschreibung(const char* familie, const char* className, bool kurz, int bufferSize, int* length,
                             char* buffer);

// The rule of 78 dashes that forms the third line of a description.
extern const char* const kBeschreibungTrennlinie;
