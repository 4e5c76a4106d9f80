#include "ProzessPrmListe2.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

// The word form: a 65-word header (version 1.0, creation time, 61 reserved
// words, block count), then per block its index, the 256-byte name field,
// and the three arrays each behind its length; doubles take two words.
// Everything but the name bytes is in the writer's byte order.

namespace {

constexpr int kHeaderWords = 65;
constexpr int kNameWords = ProzessPrm::kNameSize / 4;
constexpr int kCountWord = 64;
constexpr std::uint32_t kMajorVersion = 1;
constexpr std::uint32_t kMinorVersion = 0;

std::uint32_t Swap32(std::uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

long long BlockWords(const ProzessPrm& block)
{
    return 1 + kNameWords + 1 + block.OPrmLen + 1 + block.IPrmLen + 1 + 2LL * block.DPrmLen;
}

// Reads words in order without ever passing the end of the array.
class WordReader {
public:
    WordReader(const int* words, long long size, long long position, bool swap)
        : words(words), size(size), position(position), swap(swap)
    {
    }

    long long Position() const { return position; }
    [[nodiscard]] bool Left(long long n) const { return n >= 0 && n <= size - position; }

    bool Int(int& value)
    {
        if (!Left(1))
            return false;
        std::uint32_t v;
        std::memcpy(&v, words + position++, 4);
        if (swap)
            v = Swap32(v);
        std::memcpy(&value, &v, 4);
        return true;
    }

    // A length followed by that many values; a negative length or one that
    // runs past the array is refused before anything is allocated.
    [[nodiscard]] bool Ints(std::vector<int>& values)
    {
        int n = 0;
        if (!Int(n) || !Left(n))
            return false;
        values.resize(static_cast<std::size_t>(n));
        for (int& v : values)
            Int(v);
        return true;
    }

    [[nodiscard]] bool Doubles(std::vector<double>& values)
    {
        int n = 0;
        if (!Int(n) || n < 0 || !Left(2LL * n))
            return false;
        values.resize(static_cast<std::size_t>(n));
        for (double& v : values) {
            unsigned char bytes[8];
            std::memcpy(bytes, words + position, 8);
            position += 2;
            if (swap)
                std::reverse(bytes, bytes + 8);
            std::memcpy(&v, bytes, 8);
        }
        return true;
    }

    // Name bytes are kept as they stand in either byte order.
    [[nodiscard]] bool Name(char (&name)[ProzessPrm::kNameSize])
    {
        if (!Left(kNameWords))
            return false;
        std::memcpy(name, words + position, ProzessPrm::kNameSize);
        position += kNameWords;
        return true;
    }

private:
    const int* words;
    long long size;
    long long position;
    bool swap;
};

} // namespace

int ProzessPrmListe2::BinarySize()
{
    long long size = kHeaderWords;
    for (const ProzessPrmKnoten* node = head.get(); node; node = node->next.get()) {
        size += BlockWords(node->block);
        if (size > INT_MAX)
            return -1;
    }
    return static_cast<int>(size);
}

int ProzessPrmListe2::WriteBinary(int capacityInWords, int* words)
{
    const int size = BinarySize();
    if (size < 0)
        return -1;
    if (!words || capacityInWords < size)
        return -size;

    words[0] = static_cast<int>(kMajorVersion);
    words[1] = static_cast<int>(kMinorVersion);
    const std::uint32_t now = static_cast<std::uint32_t>(static_cast<long long>(std::time(nullptr)) & 0xffffffffLL);
    std::memcpy(&words[2], &now, 4);
    // Words 3 .. 63 are reserved and belong to the caller.
    words[kCountWord] = count;

    int position = kHeaderWords;
    int index = 0;
    for (const ProzessPrmKnoten* node = head.get(); node; node = node->next.get()) {
        const ProzessPrm& block = node->block;
        words[position++] = index++;
        std::memcpy(&words[position], block.name, ProzessPrm::kNameSize);
        position += kNameWords;
        words[position++] = block.OPrmLen;
        std::copy(block.OPrm.begin(), block.OPrm.end(), &words[position]);
        position += block.OPrmLen;
        words[position++] = block.IPrmLen;
        std::copy(block.IPrm.begin(), block.IPrm.end(), &words[position]);
        position += block.IPrmLen;
        words[position++] = block.DPrmLen;
        if (block.DPrmLen > 0)
            std::memcpy(&words[position], block.DPrm.data(), 8 * static_cast<std::size_t>(block.DPrmLen));
        position += 2 * block.DPrmLen;
    }
    return size;
}

int ProzessPrmListe2::ReadBinary(int sizeInWords, const int* words)
{
    if (!words || sizeInWords < kHeaderWords)
        return -1;
    std::uint32_t header[kHeaderWords];
    std::memcpy(header, words, sizeof header);
    // Version 1 fits in the low byte; a larger first word is the other byte order.
    const bool swap = header[0] > 255;
    if (swap)
        for (std::uint32_t& w : header)
            w = Swap32(w);
    if (header[0] > kMajorVersion || (header[0] == kMajorVersion && header[1] > kMinorVersion))
        return 1;
    int n;
    std::memcpy(&n, &header[kCountWord], 4);
    if (n < 0)
        return -1;

    Clear();
    WordReader reader(words, sizeInWords, kHeaderWords, swap);
    while (count != n && reader.Position() < sizeInWords) {
        int index = 0;
        char name[ProzessPrm::kNameSize];
        std::vector<int> O, I;
        std::vector<double> D;
        // A block that does not fit in the array is refused; the blocks
        // before it stay.
        if (!reader.Int(index) || !reader.Name(name) || !reader.Ints(O) || !reader.Ints(I) || !reader.Doubles(D))
            return -1;
        ProzessPrm block;
        // Lengths from the arrays themselves: nothing to refuse.
        static_cast<void>(block.Set(int(O.size()), O.data(), int(I.size()), I.data(), int(D.size()), D.data(), name));
        PushFront(block);
    }
    return static_cast<int>(reader.Position());
}
