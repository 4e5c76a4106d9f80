namespace {
int Hilfe(int x) { return x + 1; }
} // namespace
/* ZWISCHEN and Doppelt, in a comment. */
int HilfeB(int x) { return Hilfe(x); }
