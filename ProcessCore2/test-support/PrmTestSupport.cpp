/*
 * Builds parameter blocks from vectors and turns lists back into vectors or text that a test can
 * compare in one step. Keys, Names and Inhalt go through the list by index with Count and GetAt,
 * whereas ChainFault follows the nodes themselves and holds their links against that count.
 */
#include "PrmTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace testsupport {

ProzessPrm Block(const char* name, const std::vector<int>& keys, const std::vector<int>& ints,
                 const std::vector<double>& doubles)
{
    ProzessPrm block;
    // Lengths from the vectors themselves: nothing to refuse.
    static_cast<void>(block.Set(int(keys.size()), keys.data(), int(ints.size()), ints.data(), int(doubles.size()),
                                doubles.data(), name));
    return block;
}

std::vector<std::vector<int>> Keys(ProzessPrmListe& list)
{
    std::vector<std::vector<int>> keys;
    for (int k = 0; k < list.Count(); ++k) {
        ProzessPrm block;
        // A failed GetAt is reported but does not end the loop, so the result still has one entry
        // per position.
        EXPECT_EQ(0, list.GetAt(k, block));
        keys.push_back(block.OPrm);
    }
    return keys;
}

std::vector<std::string> Names(ProzessPrmListe& list)
{
    std::vector<std::string> names;
    for (int k = 0; k < list.Count(); ++k) {
        ProzessPrm block;
        EXPECT_EQ(0, list.GetAt(k, block));
        names.emplace_back(block.name);
    }
    return names;
}

std::string Inhalt(ProzessPrmListe& list)
{
    std::ostringstream s;
    // 17 significant digits tell any two different doubles apart, so equal text means equal
    // values.
    s.precision(17);
    for (int k = 0; k < list.Count(); ++k) {
        ProzessPrm block;
        EXPECT_EQ(0, list.GetAt(k, block));
        s << block.name << " {";
        for (int v : block.OPrm)
            s << ' ' << v;
        s << " } {";
        for (int v : block.IPrm)
            s << ' ' << v;
        s << " } {";
        for (double v : block.DPrm)
            s << ' ' << v;
        s << " }\n";
    }
    return s.str();
}

// Returns the first fault found; the count is compared only once the links have held.
std::string ChainFault(const ProzessPrmListe2& list)
{
    const ProzessPrmKnoten* node = list.Head();
    if (node && node->previous)
        return "head has a predecessor";
    int n = 0;
    // n is the zero-based position of the node whose successor points back wrongly. The check also
    // ends the walk if next leads to an earlier node, since that node's previous cannot match
    // twice.
    for (; node; node = node->next.get(), ++n)
        if (node->next && node->next->previous != node)
            return "back link broken after position " + std::to_string(n);
    if (n != list.Count())
        return "count " + std::to_string(list.Count()) + " but " + std::to_string(n) + " nodes";
    return {};
}

} // namespace testsupport
