/*
 * Rounds by adding 0.5 and truncating towards zero: 2.5 gives 3.
 */
namespace {
[[nodiscard]] int Runden(double x) { return static_cast<int>(x + 0.5); }
} // namespace
int RundeA(double x) { return Runden(x); }
