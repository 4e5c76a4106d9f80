namespace {
// Alone this is the only candidate; after a.cpp a call with a double would
// pick a.cpp's.
int Runden(float x) { return static_cast<int>(x); }
} // namespace
int RundeB(double x) { return Runden(static_cast<float>(x)); }
