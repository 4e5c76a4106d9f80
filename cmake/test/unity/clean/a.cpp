#include <string>
#define ZWISCHEN(x) ((x) * 2)
namespace {
// Mentions Hilfe in a comment and a string only; its macro ends with it.
int Doppelt(int x) { return ZWISCHEN(x); }
} // namespace
#undef ZWISCHEN
std::string NameA() { return "Hilfe"; }
int DoppeltA(int x) { return Doppelt(x); }
