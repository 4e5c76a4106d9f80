/*
 * Returns 4 from a constant whose name an earlier BREITE macro would replace.
 */
namespace {
constexpr int BREITE = 4;
}
int BreiteB() { return BREITE; }
