/*
 * Builds the starting inputs of the fuzz targets as byte vectors. Lists and DefectLists make small
 * sample objects, which the functions below turn into bytes through the writers, either in memory
 * or by way of a file in the scratch folder that is read straight back. ProcessCoreInputs joins
 * results of two other functions and depends on the order in which PackedTables returns its
 * tables. The difference checks supply their own cases, already encoded or encoded here, and All
 * pairs each corpus with its target's name.
 */
#include "Seeds.h"

#include "CBlemishPixel2.h"
#include "EntwicklungsDifferenz.h"
#include "FassadenDifferenz.h"
#include "KalibrierDifferenz.h"
#include "IccProfiles.h"
#include "ProzessPrmListe2.h"
#include "RalixFarbmanagementInterface1.h"
#include "RalixFarbraumtransformationsInterface1.h"
#include "RalixFarbtransformationsInterface1.h"

#include <cstring>
#include <memory>

namespace seeds {

namespace {

// The vectors come in by value so that callers can pass brace lists; an empty one gives length 0,
// which makes a block without that kind of value.
ProzessPrm Block(const char* name, std::vector<int> keys, std::vector<int> ints, std::vector<double> doubles)
{
    ProzessPrm b;
    // Lengths from the vectors themselves: nothing to refuse.
    static_cast<void>(
        b.Set(int(keys.size()), keys.data(), int(ints.size()), ints.data(), int(doubles.size()), doubles.data(), name));
    return b;
}

// Parameter lists: none, the defect-search block a caller tunes, and
// blocks with the odd values a list may hold.
std::vector<std::unique_ptr<ProzessPrmListe2>> Lists()
{
    std::vector<std::unique_ptr<ProzessPrmListe2>> lists;
    lists.push_back(std::make_unique<ProzessPrmListe2>());
    auto search = std::make_unique<ProzessPrmListe2>();
    search->PushFront(Block("ID_BLEMISH_SUCHE_PRM", {0, 1, 0}, {10000, 10, 1, 1, 10},
                            {20.0, 20.0, 10.0, 40.0, 10.0, 40.0, 20.0, 2.0, 10.0, 2.0, 10.0}));
    lists.push_back(std::move(search));
    auto odd = std::make_unique<ProzessPrmListe2>();
    odd->PushFront(Block("", {}, {}, {}));
    // The two ends of the int range. The lower one is spelled as a difference because 2147483648
    // does not fit an int before the minus is applied. Of the doubles, 1e-7 vanishes in the six
    // decimals of the text form but stays in the word form.
    odd->PushFront(Block("Gain", {1007, 1000, 3}, {-2147483647 - 1, 2147483647, 0}, {-0.5, 1e-7, 123456.789}));
    odd->PushFront(Block("ID_PROCESSING_PRM", {0, 18001, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11},
                         {}));
    lists.push_back(std::move(odd));
    return lists;
}

// Defect lists: an empty sensor, and one with every kind of defect.
std::vector<std::unique_ptr<CBlemishPixel2>> DefectLists()
{
    std::vector<std::unique_ptr<CBlemishPixel2>> lists;
    auto empty = std::make_unique<CBlemishPixel2>(10000);
    empty->rows = 64;
    empty->columns = 64;
    lists.push_back(std::move(empty));
    auto l = std::make_unique<CBlemishPixel2>(10000);
    l->rows = 480;
    l->columns = 640;
    l->correlationLength = 12;
    // The points touch the sensor's edges: 479 is the last of 480 rows, counted from 0, and the
    // second point lies in column 0. The column defect below spans the full height, 0 to 479.
    l->points.Anhaengen(Punktdefekt{10, 20});
    l->points.Anhaengen(Punktdefekt{479, 0});
    l->columnDefects.Anhaengen(Spaltendefekt{100, 0, 479});
    l->rowDefects.Anhaengen(Zeilendefekt{7, 8, 9});
    l->doubleColumns.Anhaengen(Doppelspaltendefekt{300, 5, 9});
    l->clusters.Anhaengen(10, 20, 2, 4);
    // A mask has height times width entries, so 2 x 4 needs 8 here and the 5 x 4 cluster below
    // needs 20. Change the size and the mask together.
    l->clusters.storage[0].mask = {1, 1, 0, 1, 0, 0, 0, 0};
    l->clusters.Anhaengen(30, 40, 5, 4);
    l->clusters.storage[1].mask = {0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 1, 0};
    // The counts are fields of their own beside the records, and are set here to match what was
    // appended: two points, two clusters and one of each other kind.
    l->pointCount = 2;
    l->columnDefectCount = 1;
    l->rowDefectCount = 1;
    l->doubleColumnCount = 1;
    l->clusterCount = 2;
    lists.push_back(std::move(l));
    return lists;
}

// pack(list, capacity, words) is one of the three writers: the current
// version or one of the older ones the reader still takes.
template <class Pack>
Bytes Packed(CBlemishPixel2& l, Pack pack)
{
    // The first call, with no room, yields the negated size: -24 becomes n = 24, the second call
    // fills 24 words, and the result is 48 bytes. Anything not negative gives an empty buffer.
    const int n = -pack(l, 0, nullptr);
    std::vector<uint16_t> words(std::size_t(n > 0 ? n : 0), 0);
    pack(l, n, words.data());
    Bytes bytes(words.size() * 2);
    // The words are copied in the machine's own byte order, which is how roundtrip::PackedTable
    // copies them back.
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

} // namespace

std::vector<Bytes> ParameterTexts()
{
    std::vector<Bytes> out;
    const std::string& dir = roundtrip::ScratchFolder();
    // The lists share one file name, so each text is read back before the next list overwrites it.
    // A list that fails to write adds no seed.
    for (auto& l : Lists())
        if (l->WriteFile(dir, "seed.prm") == 0)
            out.push_back(roundtrip::ReadBytes(dir + "/seed.prm"));
    return out;
}

std::vector<Bytes> ParameterWords()
{
    std::vector<Bytes> out;
    for (auto& l : Lists()) {
        const int n = l->BinarySize();
        std::vector<int> words(std::size_t(n), 0);
        static_cast<void>(l->WriteBinary(n, words.data()));  // sized by BinarySize
        // Four bytes to a word, the reverse of the copy in roundtrip::ParameterWords: 65 words
        // would give 260 bytes.
        Bytes bytes(words.size() * 4);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        out.push_back(bytes);
    }
    return out;
}

std::vector<Bytes> PackedTables()
{
    std::vector<Bytes> out;
    for (auto& l : DefectLists()) {
        // Three tables per list, the current form first: 0 to 2 belong to the empty sensor and 3
        // to 5 to the list with defects. ProcessCoreInputs picks by these positions, so keep the
        // order.
        out.push_back(Packed(*l, [](CBlemishPixel2& x, int n, uint16_t* t) { return x.Packen(n, t); }));
        // Naming the class in the call bypasses virtual dispatch; a plain call could end up in the
        // same writer as the line above.
        out.push_back(Packed(*l, [](CBlemishPixel2& x, int n, uint16_t* t) { return x.CBlemishPixel1::Packen(n, t); }));
        out.push_back(Packed(*l, [](CBlemishPixel2& x, int n, uint16_t* t) { return x.CBlemishPixel::Packen(n, t); }));
    }
    return out;
}

std::vector<Bytes> DefectLogs()
{
    std::vector<Bytes> out;
    const std::string folder = roundtrip::ScratchFolder() + "/";
    for (auto& l : DefectLists()) {
        if (l->LogSchreiben("seed.log", folder) == 0)
            out.push_back(roundtrip::ReadBytes(folder + "seed.log"));
        // The base class's writer goes to the same file, so the log above has to be read before
        // this call. Each list thus gives up to two seeds.
        l->CBlemishPixel1::LogSchreiben("seed.log", folder);
        out.push_back(roundtrip::ReadBytes(folder + "seed.log"));
    }
    return out;
}

std::vector<Bytes> ProcessCoreInputs()
{
    std::vector<Bytes> out;
    const std::vector<Bytes> texts = ParameterTexts();
    const std::vector<Bytes> tables = PackedTables();
    // Each text is paired with two tables in the current form, the empty sensor's and the one with
    // defects; three texts give six inputs.
    for (const Bytes& text : texts)
        for (const Bytes& table : {tables.front(), tables[3]}) {
            Bytes input = text;
            // The target splits at the first NUL, so zero bytes inside the table do no harm,
            // whereas one inside the text would end it early.
            input.push_back(0);
            input.insert(input.end(), table.begin(), table.end());
            out.push_back(input);
        }
    return out;
}

std::vector<Bytes> IccProfiles()
{
    return {fixtures::IccRgbProfile(true), fixtures::IccRgbProfile(false), fixtures::IccGreyProfile()};
}

std::vector<Bytes> ColourParameterTexts()
{
    // Each facade's blocks as it starts, then all three in one list with an
    // illuminant of its own.
    std::vector<std::unique_ptr<ProzessPrmListe2>> lists;
    RalixFarbmanagementInterface1 management;
    std::unique_ptr<RalixFarbtransformationsInterface> transformation(ErzeugeRalixFarbtransformationsInterface1());
    RalixFarbraumtransformationsInterface1 raum;
    for (int facade = 0; facade < 3; ++facade) {
        lists.push_back(std::make_unique<ProzessPrmListe2>());
        // The pointer stays valid when the vector grows, because the list itself is held on the
        // heap by its unique_ptr.
        ProzessPrmListe2* l = lists.back().get();
        if (facade == 0)
            management.SchreibeAllePrmBloecke(l, 0);
        else if (facade == 1)
            // A seed short of a block still starts the fuzzer somewhere.
            static_cast<void>(transformation->SchreibeAllePrmBloecke(l, 0));
        else
            raum.SchreibeAllePrmBloecke(l, 0);
    }
    auto alle = std::make_unique<ProzessPrmListe2>();
    // This changes the state of management, so it has to come after the loop, which records the
    // facade's blocks as they are at the start.
    management.TageslichtAlsLicht(6504.0, 380, 780, 5);
    // The three calls write into the same list, so this seed carries the blocks of all the facades
    // together.
    management.SchreibeAllePrmBloecke(alle.get(), 0);
    static_cast<void>(transformation->SchreibeAllePrmBloecke(alle.get(), 0));  // as above
    raum.SchreibeAllePrmBloecke(alle.get(), 0);
    lists.push_back(std::move(alle));
    std::vector<Bytes> out;
    const std::string& dir = roundtrip::ScratchFolder();
    for (auto& l : lists)
        if (l->WriteFile(dir, "colour.prm") == 0)
            out.push_back(roundtrip::ReadBytes(dir + "/colour.prm"));
    return out;
}

std::vector<Bytes> NumberSteps()
{
    // Image seeds and masks, then one step: facade, operation and numbers
    // given as indices into the target's table of edge values (65536,
    // 2^24, -65536, 2 * 10^9, 1, 4, 7, 4095, ...), doubles likewise.
    const Bytes bilder = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0};
    const Bytes zahlen = {28, 31, 34, 37, 1, 5, 7, 20, 13, 4, 9, 10, 2, 0, 3, 11};
    std::vector<Bytes> out;
    for (uint8_t fassade = 0; fassade < 6; ++fassade)
        for (uint8_t operation = 0; operation < 32; ++operation) {
            // Every input has 28 bytes: 10 for the images, one each for facade and operation, and
            // 16 for the numbers. The loops make 6 x 32 = 192 of them; facade 2 with operation 5
            // is entry 2 * 32 + 5 = 69.
            Bytes input = bilder;
            input.push_back(fassade);
            input.push_back(operation);
            input.insert(input.end(), zahlen.begin(), zahlen.end());
            out.push_back(input);
        }
    return out;
}

std::vector<std::pair<std::string, std::vector<Bytes>>> All()
{
    // The seed writer uses these names as folder names. Nothing is cached: each call builds all
    // the corpora anew, including the trips through the scratch folder.
    return {{"parameter_text", ParameterTexts()},
            {"parameter_words", ParameterWords()},
            {"packed_table", PackedTables()},
            {"defect_log", DefectLogs()},
            {"processcore", ProcessCoreInputs()},
            {"icc_profile", IccProfiles()},
            {"colour_parameters", ColourParameterTexts()},
            {"numbers", NumberSteps()},
            {"development", DevelopmentCases()},
            {"development_sequence", DevelopmentSequences()},
            {"facades", FacadeCases()},
            {"calibration", CalibrationCases()}};
}

std::vector<Bytes> DevelopmentCases()
{
    namespace ed = entwicklungsdifferenz;
    std::vector<Bytes> cases;
    // Recorded failures come first, then 24 drawn cases from seeds 0 to 23; both go through
    // Kodieren, so they share one byte format.
    for (const ed::Saatfall& s : ed::Fehlerfaelle()) {
        const std::vector<uint8_t> b = ed::Kodieren(s.fall);
        cases.emplace_back(b.begin(), b.end());
    }
    // A spread of drawn cases, one for every entry point among them.
    for (uint64_t seed = 0; seed < 24; ++seed) {
        const std::vector<uint8_t> b = ed::Kodieren(ed::AusSaat(seed));
        cases.emplace_back(b.begin(), b.end());
    }
    return cases;
}

std::vector<Bytes> DevelopmentSequences()
{
    namespace ed = entwicklungsdifferenz;
    std::vector<Bytes> folgen;
    // Sequences have an encoder of their own, FolgeKodieren, which is why they form a separate
    // corpus from the single cases above.
    for (const ed::Folgefall& s : ed::Folgefehler()) {
        const std::vector<uint8_t> b = ed::FolgeKodieren(s.folge);
        folgen.emplace_back(b.begin(), b.end());
    }
    for (uint64_t seed = 0; seed < 16; ++seed) {
        const std::vector<uint8_t> b = ed::FolgeKodieren(ed::FolgeAusSaat(seed));
        folgen.emplace_back(b.begin(), b.end());
    }
    return folgen;
}

std::vector<Bytes> FacadeCases()
{
    // A spread of drawn cases over the catalogue.
    std::vector<Bytes> cases;
    // SaatBytes goes from seed number to bytes in one step, so no separate encoding call is needed
    // here.
    for (uint64_t seed = 0; seed < 48; ++seed) {
        const std::vector<uint8_t> b = fassadendifferenz::SaatBytes(seed);
        cases.emplace_back(b.begin(), b.end());
    }
    return cases;
}

std::vector<Bytes> CalibrationCases()
{
    namespace kd = kalibrierdifferenz;
    std::vector<Bytes> cases;
    for (const kd::Saatfall& s : kd::Fehlerfaelle()) {
        const std::vector<uint8_t> b = kd::Kodieren(s.fall);
        cases.emplace_back(b.begin(), b.end());
    }
    // The 48 drawn cases arrive as bytes already, while the recorded ones above need Kodieren;
    // both end up in one corpus and must suit the same decoder.
    for (uint64_t seed = 0; seed < 48; ++seed) {
        const std::vector<uint8_t> b = kd::SaatBytes(seed);
        cases.emplace_back(b.begin(), b.end());
    }
    return cases;
}

} // namespace seeds
