/*
 * Joins tables of fixed-width text lines into one zero-terminated string in the caller's buffer
 * and composes two stock texts that way. BeschreibungsZeilen keeps its table as one contiguous
 * block filled through Setze and passes it to AlgorithmenbeschreibungErstellen, which does the
 * joining. The two stock functions compose their first line in a local string, fill a short-lived
 * table and render it within the same call.
 */
#include "Algorithmenbeschreibung.h"

#include <cstring>
#include <string>

namespace {

// A line without its zero byte is read no further than its 80 bytes.
[[nodiscard]] int TextLaenge(const char* line)
{
    int n = 0;
    // The width is tested before the byte is read, because line[80] would already belong to the
    // next line of the table.
    while (n < kBeschreibungZeilenBreite && line[n] != '\0')
        ++n;
    return n;
}

} // namespace

const char* const kBeschreibungTrennlinie =
    "------------------------------------------------------------------------------";

[[nodiscard]] int AlgorithmenbeschreibungErstellen(int bufferSize, int* length, char* buffer, int lineCount, int /*reserved*/,
                                     const char lines[][kBeschreibungZeilenBreite])
{
    int used = 0;
    // Without a single byte there is no room even for the terminator; the
    // caller gets an empty length and an untouched buffer.
    if (buffer == nullptr || bufferSize < 1) {
        if (length)
            *length = 0;
        return 0;
    }
    // With bufferSize 10, a first line of 8 characters passes (0 + 8 + 1 < 10) and leaves byte 9
    // for the zero; one of 9 characters ends the text. An empty line still adds its newline.
    for (int i = 0; lines != nullptr && i < lineCount; ++i) {
        const int n = TextLaenge(lines[i]);
        // Strictly less: the terminator must still fit behind the line.
        if (!(used + n + 1 < bufferSize))
            break;
        std::memcpy(buffer + used, lines[i], static_cast<std::size_t>(n));
        buffer[used + n] = '\n';
        used += n + 1;
    }
    // The loop keeps used below bufferSize, so this index is valid even when no line was copied.
    buffer[used] = '\0';
    if (length)
        *length = used;
    return 0;
}

// The member order matters: anzahl is initialised first and sizes zeichen. A count of zero or less
// becomes one line, so the table is never empty.
BeschreibungsZeilen::BeschreibungsZeilen(int lineCount)
    : anzahl(lineCount > 0 ? lineCount : 1),
      zeichen(static_cast<std::size_t>(anzahl) * kBeschreibungZeilenBreite, '\0')
{
}

BeschreibungsZeilen::BeschreibungsZeilen(std::initializer_list<const char*> texts, int lineCount)
    : BeschreibungsZeilen(lineCount)
{
    int i = 0;
    for (const char* t : texts)
        Setze(i++, t);
}

void BeschreibungsZeilen::Setze(int line, const char* text)
{
    if (line < 0 || line >= Anzahl())
        return;
    char* dst = zeichen.data() + static_cast<std::size_t>(line) * kBeschreibungZeilenBreite;
    // Clearing the whole line makes a null text an empty line, and copying at most 79 characters
    // leaves the last byte zero.
    std::memset(dst, 0, kBeschreibungZeilenBreite);
    if (text)
        std::strncpy(dst, text, kBeschreibungZeilenBreite - 1);
}

int BeschreibungsZeilen::Erstellen(int bufferSize, int* length, char* buffer) const
{
    return AlgorithmenbeschreibungErstellen(bufferSize, length, buffer, Anzahl(), 0, Tabelle());
}

int StandardBeschreibung(const char* className, int bufferSize, int* length, char* buffer)
{
    const std::string heading = std::string(className ? className : "") + "::";
    // The default of 20 lines applies, so the 16 unfilled ones each add a bare newline after the
    // placeholder.
    const BeschreibungsZeilen z{heading.c_str(), "Algorithmenbeschreibung nicht vorhanden beschrieben",
                                kBeschreibungTrennlinie, "xxx"};
    return z.Erstellen(bufferSize, length, buffer);
}

int BasisklassenBeschreibung(const char* familie, const char* className, bool kurz, int bufferSize, int* length,
                             char* buffer)
{
    const std::string first = std::string("Basisklasse der ") + (familie ? familie : "") + " [" +
                              (className ? className : "") + "]";
    // The explicit count of 2 keeps blank lines from following the notice.
    const BeschreibungsZeilen z({first.c_str(), kurz ? "Algorithmenbeschreibung nicht vorhanden"
                                                     : "Algorithmenbeschreibung nicht vorhanden beschrieben"},
                                2);
    return z.Erstellen(bufferSize, length, buffer);
}
