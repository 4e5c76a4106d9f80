/*
 * Checks that what a reader accepts survives being written and read again. Each check hands the
 * raw bytes to a reader and returns an unaccepted result if they are refused; otherwise it writes
 * the object out, reads that into a fresh object and compares the two as strings. Blocks renders
 * parameter lists and Describe renders defect lists, so a mismatch can be shown as text in the
 * fault. The text and log checks go through files with fixed names in one folder per process, so
 * two of the same kind must not run at once in a process.
 */
#include "RoundTrip.h"

#include "CBlemishPixel2.h"
#include "ProzessPrmListe2.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace roundtrip {

namespace {

namespace fs = std::filesystem;

// Removes the scratch folder when the process ends.
struct Scratch {
    fs::path path;
    Scratch()
    {
        // The process id keeps processes that run side by side out of each other's files.
        path = fs::temp_directory_path() / ("kit-roundtrip-" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~Scratch()
    {
        // The overload with an error code reports a failed removal there instead of throwing,
        // which a destructor must not do.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// What a double becomes when written with six decimals and read back.
double SixDecimals(double v)
{
    // The longest finite double has 309 digits before the point; with sign, point and six decimals
    // that is 317 characters, so the conversion fits.
    char buffer[400];
    // For example 1e-7 is written as 0.000000 and comes back as 0, while -0.5 comes back
    // unchanged.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 6);
    double back = 0;
    std::from_chars(buffer, written.ptr, back);
    return back;
}

// The blocks of a list in order, doubles by their bits (any NaN alike).
std::string Blocks(ProzessPrmListe2& list)
{
    std::string out;
    ProzessPrm b;
    for (int i = 0; i < list.Count(); ++i) {
        static_cast<void>(list.GetAt(i, b));  // i is below Count()
        out += std::string("[") + b.name + "]";
        for (int v : b.OPrm)
            out += " o" + std::to_string(v);
        for (int v : b.IPrm)
            out += " i" + std::to_string(v);
        for (double v : b.DPrm) {
            // The bit pattern shows differences that a rounded decimal would hide, and it tells
            // 0.0 from -0.0. NaNs are folded into one word because their payload bits need not
            // survive a text.
            uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            out += " d" + (std::isnan(v) ? std::string("nan") : std::to_string(bits));
        }
        out += "\n";
    }
    return out;
}

// The list with every double as the text form carries it.
void RoundDoubles(ProzessPrmListe2& list)
{
    ProzessPrm b;
    for (int i = 0; i < list.Count(); ++i) {
        static_cast<void>(list.GetAt(i, b));  // i is below Count()
        std::vector<double> d = b.DPrm;
        for (double& v : d)
            v = SixDecimals(v);
        // The block's own lengths: nothing to refuse.
        static_cast<void>(b.Set(b.OPrmLen, b.OPrm.data(), b.IPrmLen, b.IPrm.data(), int(d.size()), d.data(), b.name));
        static_cast<void>(list.ReplaceAt(i, b));  // i is below Count()
    }
}

// Everything a defect list holds, records and masks in order.
std::string Describe(const CBlemishPixel2& l)
{
    // The counts are printed apart from the records below, so a count that disagrees after the
    // round trip shows up even when the records match.
    std::string s = std::to_string(l.rows) + "x" + std::to_string(l.columns) + " L" +
                    std::to_string(l.correlationLength) + " n" + std::to_string(l.pointCount) + "," +
                    std::to_string(l.columnDefectCount) + "," + std::to_string(l.rowDefectCount) + "," +
                    std::to_string(l.clusterCount) + "," + std::to_string(l.doubleColumnCount) + "\n";
    auto add = [&](char tag, std::initializer_list<int> values) {
        s += tag;
        for (int v : values)
            s += " " + std::to_string(v);
        s += "\n";
    };
    for (const auto& p : l.points)
        add('P', {p.row, p.column});
    for (const auto& c : l.columnDefects)
        add('S', {c.column, c.firstRow, c.lastRow});
    for (const auto& r : l.rowDefects)
        add('Z', {r.row, r.firstColumn, r.lastColumn});
    for (const auto& d : l.doubleColumns)
        add('D', {d.column, d.firstRow, d.lastRow});
    for (const auto& k : l.clusters) {
        add('C', {k.row, k.column, k.height, k.width});
        // One character per mask entry: a 2 x 4 cluster at row 10, column 20 gives the line "C 10
        // 20 2 4" and then, say, "11010000".
        for (uint8_t m : k.mask)
            s += char('0' + m);
        s += "\n";
    }
    return s;
}

std::string Differs(const char* what, const std::string& a, const std::string& b)
{
    return std::string(what) + ":\n--- read\n" + a + "--- read back\n" + b;
}

} // namespace

const std::string& ScratchFolder()
{
    // Built on the first call and removed at normal process exit; an abort skips static
    // destructors and leaves the folder behind.
    static const Scratch scratch;
    static const std::string folder = scratch.path.string();
    return folder;
}

Bytes ReadBytes(const std::string& path)
{
    // If the file does not open, the iterator is at its end at once, so a caller cannot tell a
    // missing file from an empty one.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool WriteBytes(const std::string& path, const uint8_t* data, std::size_t size)
{
    // Truncating matters because the checks reuse their file names: a shorter input must not keep
    // the tail of the one before it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return static_cast<bool>(out);
}

Result ParameterText(const uint8_t* data, std::size_t size)
{
    Result r;
    ProzessPrmListe2 a;
    // The reader takes an int length, so longer inputs are cut to INT_MAX bytes instead of
    // wrapping to a negative number.
    const int length = int(std::min<std::size_t>(size, INT_MAX));
    if (size == 0 || a.ReadTextBuffer(length, reinterpret_cast<const char*>(data)) != 0)
        return r;
    r.accepted = true;
    // Written once the list comes back reversed, written twice in its order.
    const std::string& dir = ScratchFolder();
    ProzessPrmListe2 b, c;
    if (a.WriteFile(dir, "a.prm") != 0 || b.ReadFile(dir, "a.prm") != 0)
        r.fault = "the text written of an accepted list does not read";
    else if (b.WriteFile(dir, "b.prm") != 0 || c.ReadFile(dir, "b.prm") != 0)
        r.fault = "the text written of a read-back list does not read";
    if (!r.fault.empty())
        return r;
    // The text keeps six decimals, so the original is rounded the same way first; without this, a
    // value such as 1e-7 would be reported as a fault.
    RoundDoubles(a);
    const std::string expected = Blocks(a), got = Blocks(c);
    if (expected != got)
        r.fault = Differs("parameter text", expected, got);
    return r;
}

Result ParameterWords(const uint8_t* data, std::size_t size)
{
    Result r;
    // Whole words count: 11 bytes give 2 words and the last 3 bytes are dropped. Fewer than 4
    // bytes leave nothing to read.
    std::vector<int> words(std::min<std::size_t>(size / 4, INT_MAX));
    if (words.empty())
        return r;
    std::memcpy(words.data(), data, words.size() * 4);
    ProzessPrmListe2 a;
    // The outside input has to reach just this lower bound, whereas writeRead below demands
    // exactly n words back for a list it wrote itself.
    if (a.ReadBinary(int(words.size()), words.data()) < 65)
        return r;
    r.accepted = true;
    auto writeRead = [&r](ProzessPrmListe2& from, ProzessPrmListe2& to) {
        const int n = from.BinarySize();
        if (n < 65) {
            r.fault = "an accepted list has no word form";
            return false;
        }
        std::vector<int> w(std::size_t(n), 0);
        if (from.WriteBinary(n, w.data()) != n || to.ReadBinary(n, w.data()) != n) {
            r.fault = "the word form written of an accepted list does not read whole";
            return false;
        }
        return true;
    };
    ProzessPrmListe2 b, c;
    if (!writeRead(a, b) || !writeRead(b, c))
        return r;
    // No rounding here, unlike the text check: the word form has to return each double bit for
    // bit, NaNs aside.
    const std::string expected = Blocks(a), got = Blocks(c);
    if (expected != got)
        r.fault = Differs("word form", expected, got);
    return r;
}

Result PackedTable(const uint8_t* data, std::size_t size)
{
    Result r;
    std::vector<uint16_t> words(std::min<std::size_t>(size / 2, INT_MAX));
    if (words.empty())
        return r;
    std::memcpy(words.data(), data, words.size() * 2);
    CBlemishPixel2 a(10000);
    a.Leeren();
    if (a.Entpacken(int(words.size()), words.data()) != 0)
        return r;
    r.accepted = true;
    // With no room given, Packen answers with the negated number of words it needs: -120 means a
    // table of 120 words. Zero or more therefore counts as a failure at this point.
    const int need = a.Packen(0, nullptr);
    if (need >= 0) {
        r.fault = "an accepted table does not pack again";
        return r;
    }
    std::vector<uint16_t> table(std::size_t(-need), 0);
    CBlemishPixel2 b(10000);
    b.Leeren();
    if (a.Packen(-need, table.data()) != -need || b.Entpacken(-need, table.data()) != 0) {
        r.fault = "the table packed of an accepted table does not read";
        return r;
    }
    const std::string expected = Describe(a), got = Describe(b);
    if (expected != got)
        r.fault = Differs("packed table", expected, got);
    return r;
}

Result DefectLog(const uint8_t* data, std::size_t size)
{
    Result r;
    const std::string folder = ScratchFolder() + "/";
    if (!WriteBytes(folder + "in.log", data, size))
        return r;
    CBlemishPixel2 a(10000);
    const int read = a.LogLesen("in.log", folder);
    // -3: read, with the counts set to the records found.
    if (read != 0 && read != -3)
        return r;
    r.accepted = true;
    CBlemishPixel2 b(10000);
    // The leniency towards -3 ends here. The first read has already set the counts to the records
    // found, so the log written from them must read with 0.
    if (a.LogSchreiben("out.log", folder) != 0 || b.LogLesen("out.log", folder) != 0) {
        r.fault = "the log written of an accepted log does not read cleanly";
        return r;
    }
    const std::string expected = Describe(a), got = Describe(b);
    if (expected != got)
        r.fault = Differs("defect log", expected, got);
    return r;
}

} // namespace roundtrip
