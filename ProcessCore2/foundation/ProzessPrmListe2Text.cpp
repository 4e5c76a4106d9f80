#include "ProzessPrmListe2.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

// The text form: header lines, then per block a "ProzessPrm" line, its name
// and the three arrays, each as a length line and a values line, fields
// separated by " \t ". Numbers are converted with <charconv>, which follows
// no locale, so a host that changed its locale neither breaks the text nor
// has its locale changed by the library.

namespace {

constexpr const char* kLineEnd = "\r\n";

[[nodiscard]] bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view TrimBlanks(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// A line as the readers get it may carry line breaks besides its blanks.
std::string_view TrimAll(std::string_view s)
{
    const char* const blanks = " \t\r\n\v\f";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

void AppendLine(std::string& out, std::string_view line)
{
    out += TrimBlanks(line);
    out += kLineEnd;
}

std::string FormatInt(int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Fixed notation with six decimals, as "%lf" in the "C" locale.
std::string FormatDouble(double value)
{
    char buffer[std::numeric_limits<double>::max_exponent10 + 32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

// "Www Mmm dd hh:mm:ss yyyy" of the current time in Greenwich time.
std::string CreationTime()
{
    using namespace std::chrono;
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{now - day};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %s %2u %02d:%02d:%02d %d", kDays[weekday{day}.c_encoding()],
                  kMonths[unsigned(date.month()) - 1], unsigned(date.day()), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()), int(date.year()));
    return buffer;
}

std::string JoinPath(const std::string& directory, const std::string& fileName)
{
    if (directory.empty())
        return fileName;
#ifdef _WIN32
    return directory + '\\' + fileName;
#else
    return directory + '/' + fileName;
#endif
}

std::string_view SkipBlanks(std::string_view s)
{
    std::size_t k = 0;
    while (k < s.size() && IsBlank(s[k]))
        ++k;
    return s.substr(k);
}

// How a field scans: a number, no number at all (the reader then keeps the
// value before it), or a number its type cannot hold.
enum class Scan { Number, Nothing, OutOfRange };

// "%d " / "%lf ": leading blanks, an optional sign, the number.
template <class T>
Scan ScanNumber(std::string_view s, T& value)
{
    s = SkipBlanks(s);
    if (s.size() > 1 && s[0] == '+' && s[1] != '-')
        s.remove_prefix(1);
    T parsed{};
    const auto result = std::from_chars(s.data(), s.data() + s.size(), parsed);
    if (result.ec == std::errc::result_out_of_range)
        return Scan::OutOfRange;
    if (result.ec != std::errc())
        return Scan::Nothing;
    value = parsed;
    return Scan::Number;
}

// The text after the first tab, or all of it when there is none.
std::string_view AfterTab(std::string_view s)
{
    const std::size_t tab = s.find('\t');
    return tab == std::string_view::npos ? s : s.substr(tab + 1);
}

[[nodiscard]] bool Contains(const std::string& line, const char* word)
{
    return line.find(word) != std::string::npos;
}

// A length line; refused when it holds no number, a negative one, or more
// values than the text has characters left to spend on them. Every value the
// writer writes takes at least two characters, so a text of the kit's own
// always passes, and what a text can make the reader allocate and scan stays
// bounded by the text's own size, repeated trailing values included.
[[nodiscard]] bool ScanLength(const std::string& line, int& length, std::size_t& budget)
{
    if (ScanNumber(AfterTab(line), length) != Scan::Number || length < 0)
        return false;
    if (static_cast<std::size_t>(length) > budget)
        return false;
    budget -= static_cast<std::size_t>(length);
    return true;
}

// A values line: the fields after the keyword, one per tab. A line with
// fewer fields than the length repeats its last value; a field that holds no
// number takes the value before it (0 for the first). A number that does not
// fit its type makes the line unreadable.
template <class T>
[[nodiscard]] bool ScanValues(const std::string& line, const char* keyword, int length, std::vector<T>& values)
{
    const std::size_t at = line.find(keyword);
    if (at == std::string::npos)
        return false;
    try {
        values.assign(static_cast<std::size_t>(length), T{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::string_view rest = AfterTab(std::string_view(line).substr(at));
    T last{};
    for (T& value : values) {
        if (ScanNumber(rest, last) == Scan::OutOfRange)
            return false;
        value = last;
        const std::size_t tab = rest.find('\t');
        if (tab != std::string_view::npos)
            rest.remove_prefix(tab + 1);
    }
    return true;
}

// The first blank-delimited word, at most 255 characters of it. The writer
// trims the line of an empty name down to the bare keyword, so that line
// reads as the empty name, not as a block called "Name".
void ScanName(const std::string& line, char (&name)[ProzessPrm::kNameSize])
{
    if (TrimAll(line) == "Name") {
        name[0] = '\0';
        return;
    }
    std::string_view word = SkipBlanks(AfterTab(line));
    std::size_t n = 0;
    while (n < word.size() && n < ProzessPrm::kNameSize - 1 && !IsBlank(word[n]))
        ++n;
    std::memcpy(name, word.data(), n);
    name[n] = '\0';
}

// The count line of a list without blocks as the writer writes it: the
// keyword and a count of 0.
[[nodiscard]] bool IsEmptyCountLine(const std::string& line)
{
    if (!Contains(line, "Anzahl"))
        return false;
    const std::size_t colon = line.find(':');
    int n = -1;
    return colon != std::string::npos && ScanNumber(std::string_view(line).substr(colon + 1), n) == Scan::Number &&
           n == 0;
}

} // namespace

template <class NextLine>
int ProzessPrmListe2::ReadText(std::size_t textSize, NextLine nextLine)
{
    std::string line;
    if (!nextLine(line))
        return -1;
    while (Contains(line, "Log"))
        if (!nextLine(line))
            return -1;
    // The current line is the count line; its number is not needed, the
    // blocks are read until the text says otherwise. A text without blocks
    // is only the header of an empty list: anything else that holds no
    // block is not a parameter text at all.
    const bool emptyList = IsEmptyCountLine(line);
    if (!nextLine(line))
        return emptyList ? 0 : -1;
    while (Contains(line, "Log"))
        if (!nextLine(line))
            return emptyList ? 0 : -1;
    if (!Contains(line, "ProzessPrm"))
        return -1;

    std::size_t budget = textSize;
    for (;;) {
        char name[ProzessPrm::kNameSize];
        int nO = 0, nI = 0, nD = 0;
        std::vector<int> O, I;
        std::vector<double> D;
        if (!nextLine(line))
            return -1;
        ScanName(line, name);
        if (!nextLine(line) || !ScanLength(line, nO, budget) || !nextLine(line) || !ScanValues(line, "OPrm", nO, O))
            return -1;
        if (!nextLine(line) || !ScanLength(line, nI, budget) || !nextLine(line) || !ScanValues(line, "IPrm", nI, I))
            return -1;
        if (!nextLine(line) || !ScanLength(line, nD, budget) || !nextLine(line) || !ScanValues(line, "DPrm", nD, D))
            return -1;
        ProzessPrm block;
        // The scans checked each count against its values: nothing to refuse.
        static_cast<void>(block.Set(nO, O.data(), nI, I.data(), nD, D.data(), name));
        PushFront(block);
        if (!nextLine(line))
            return -1;
        if (!Contains(line, "ProzessPrm"))
            return 0;
    }
}

int ProzessPrmListe2::WriteFile(const std::string& dir, const std::string& name)
{
    directory = dir;
    fileName = name;
    std::ofstream file(JoinPath(dir, name), std::ios::binary | std::ios::trunc);
    if (!file)
        return -1;

    std::string text;
    AppendLine(text, "Log ");
    // The time line ends with its own break, as the creation-time text did.
    text += "Log \t Erzeugungszeit (GM) : " + CreationTime() + kLineEnd;
    AppendLine(text, "Log ");
    AppendLine(text, "Anzahl \t ProzessPrm : " + FormatInt(count));
    AppendLine(text, "Log ");
    int position = 0;
    for (const ProzessPrmKnoten* node = head.get(); node; node = node->next.get(), ++position) {
        const ProzessPrm& block = node->block;
        // The block number is twice the position; readers ignore it.
        AppendLine(text, "ProzessPrm \t " + FormatInt(2 * position) + " ");
        AppendLine(text, std::string("Name \t ") + block.name + " ");
        std::string values;
        AppendLine(text, "OPrmLen \t " + FormatInt(block.OPrmLen) + " ");
        values = "OPrm \t ";
        for (int v : block.OPrm)
            values += FormatInt(v) + " \t ";
        AppendLine(text, values);
        AppendLine(text, "IPrmLen \t " + FormatInt(block.IPrmLen) + " ");
        values = "IPrm \t ";
        for (int v : block.IPrm)
            values += FormatInt(v) + " \t ";
        AppendLine(text, values);
        AppendLine(text, "DPrmLen \t " + FormatInt(block.DPrmLen) + " ");
        values = "DPrm \t ";
        for (double v : block.DPrm)
            values += FormatDouble(v) + " \t ";
        AppendLine(text, values);
    }
    AppendLine(text, "Log ");
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    return file ? 0 : -1;
}

int ProzessPrmListe2::ReadFile(const std::string& dir, const std::string& name)
{
    directory = dir;
    fileName = name;
    std::ifstream file(JoinPath(dir, name), std::ios::binary | std::ios::ate);
    if (!file)
        return -1;
    const std::streamoff size = file.tellg();
    file.seekg(0);
    if (size < 0 || !file)
        return -1;
    // One line at a time: a line keeps its carriage return, which the scans
    // treat as a blank; a last line without a break still counts.
    return ReadText(static_cast<std::size_t>(size), [&file](std::string& line) { return static_cast<bool>(std::getline(file, line)); });
}

int ProzessPrmListe2::ReadTextBuffer(int length, const char* text)
{
    // The text comes from outside: it ends at its NUL or after length
    // characters, whichever comes first.
    if (!text || length <= 0)
        return -1;
    const void* nul = std::memchr(text, '\0', static_cast<std::size_t>(length));
    const std::size_t size = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text)
                                 : static_cast<std::size_t>(length);
    const std::string buffer(text, size);
    std::size_t from = 0;
    return ReadText(buffer.size(), [this, &buffer, &from](std::string& line) {
        std::size_t end = 0;
        if (NextLineEnd(buffer, from, end) != 0)
            return false;
        line.assign(buffer, from, end - from);
        from = end + 1;
        return true;
    });
}

int ProzessPrmListe2::NextLineEnd(const std::string& text, std::size_t from, std::size_t& end)
{
    std::size_t at = text.find_first_of("\r\n", from);
    if (at == std::string::npos)
        return -1;
    if (at == from) {
        // Empty lines are absorbed into the line that follows them.
        const std::size_t content = text.find_first_not_of("\r\n", from);
        if (content == std::string::npos)
            return -1;
        at = text.find_first_of("\r\n", content);
        if (at == std::string::npos)
            return -1;
    }
    end = at;
    return 0;
}
