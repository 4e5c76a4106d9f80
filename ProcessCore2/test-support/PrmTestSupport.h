#pragma once

// Parameter blocks and lists for tests: build a block in one line, read a
// list back as keys or names, and check the links of its chain.

#include "ProzessPrm.h"
#include "ProzessPrmListe2.h"

#include <string>
#include <vector>

namespace testsupport {

ProzessPrm Block(const char* name, const std::vector<int>& keys, const std::vector<int>& ints = {},
                 const std::vector<double>& doubles = {});

std::vector<std::vector<int>> Keys(ProzessPrmListe& list);
std::vector<std::string> Names(ProzessPrmListe& list);
// Every block of the list in order, keys, values and name, as one text.
std::string Inhalt(ProzessPrmListe& list);

// Empty when the chain is sound; else what is wrong with it (a head with a
// predecessor, a back link that does not match, a count that differs).
std::string ChainFault(const ProzessPrmListe2& list);

} // namespace testsupport
