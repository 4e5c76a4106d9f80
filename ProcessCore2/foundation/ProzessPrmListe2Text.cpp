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

bool IsBlank(char c)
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

// "%d " / "%lf ": leading blanks, an optional sign, the number. False when
// no number starts there or it does not fit.
template <class T>
bool ScanNumber(std::string_view s, T& value)
{
    s = SkipBlanks(s);
    if (s.size() > 1 && s[0] == '+' && s[1] != '-')
        s.remove_prefix(1);
    T parsed{};
    const auto result = std::from_chars(s.data(), s.data() + s.size(), parsed);
    if (result.ec != std::errc())
        return false;
    value = parsed;
    return true;
}

// The text after the first tab, or all of it when there is none.
std::string_view AfterTab(std::string_view s)
{
    const std::size_t tab = s.find('\t');
    return tab == std::string_view::npos ? s : s.substr(tab + 1);
}

bool Contains(const std::string& line, const char* word)
{
    return line.find(word) != std::string::npos;
}

// A length line; refused when it holds no number or a negative one.
bool ScanLength(const std::string& line, int& length)
{
    return ScanNumber(AfterTab(line), length) && length >= 0;
}

// A values line: the fields after the keyword, one per tab. A line with
// fewer fields than the length repeats its last value; a field that holds no
// number takes the value before it (0 for the first).
template <class T>
bool ScanValues(const std::string& line, const char* keyword, int length, std::vector<T>& values)
{
    const std::size_t at = line.find(keyword);
    if (at == std::string::npos)
        return false;
    try {
        values.assign(static_cast<std::size_t>(length), T{});
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    std::string_view rest = AfterTab(std::string_view(line).substr(at));
    T last{};
    for (T& value : values) {
        ScanNumber(rest, last);
        value = last;
        const std::size_t tab = rest.find('\t');
        if (tab != std::string_view::npos)
            rest.remove_prefix(tab + 1);
    }
    return true;
}

// The first blank-delimited word, at most 255 characters of it.
void ScanName(const std::string& line, char (&name)[ProzessPrm::kNameSize])
{
    std::string_view word = SkipBlanks(AfterTab(line));
    std::size_t n = 0;
    while (n < word.size() && n < ProzessPrm::kNameSize - 1 && !IsBlank(word[n]))
        ++n;
    std::memcpy(name, word.data(), n);
    name[n] = '\0';
}

} // namespace

template <class NextLine>
int ProzessPrmListe2::ReadText(NextLine nextLine)
{
    std::string line;
    if (!nextLine(line))
        return -1;
    while (Contains(line, "Log"))
        if (!nextLine(line))
            return -1;
    // The current line is the count line; its number is not needed, the
    // blocks are read until the text says otherwise.

    // A text that ends after the header holds no block: an empty list
    // written and read back.
    if (!nextLine(line))
        return 0;
    while (Contains(line, "Log"))
        if (!nextLine(line))
            return 0;
    if (!Contains(line, "ProzessPrm"))
        return 0;

    for (;;) {
        char name[ProzessPrm::kNameSize];
        int nO = 0, nI = 0, nD = 0;
        std::vector<int> O, I;
        std::vector<double> D;
        if (!nextLine(line))
            return -1;
        ScanName(line, name);
        if (!nextLine(line) || !ScanLength(line, nO) || !nextLine(line) || !ScanValues(line, "OPrm", nO, O))
            return -1;
        if (!nextLine(line) || !ScanLength(line, nI) || !nextLine(line) || !ScanValues(line, "IPrm", nI, I))
            return -1;
        if (!nextLine(line) || !ScanLength(line, nD) || !nextLine(line) || !ScanValues(line, "DPrm", nD, D))
            return -1;
        ProzessPrm block;
        block.Set(nO, O.data(), nI, I.data(), nD, D.data(), name);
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
    std::ifstream file(JoinPath(dir, name), std::ios::binary);
    if (!file)
        return -1;
    // One line at a time: a line keeps its carriage return, which the scans
    // treat as a blank; a last line without a break still counts.
    return ReadText([&file](std::string& line) { return static_cast<bool>(std::getline(file, line)); });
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
    return ReadText([this, &buffer, &from](std::string& line) {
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
