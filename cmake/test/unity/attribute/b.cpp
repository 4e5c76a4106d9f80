// The attribute in front hides neither name from the check.
[[nodiscard]] static int Runden(float x) { return static_cast<int>(x); }
int RundeB(double x) { return Runden(static_cast<float>(x)); }
