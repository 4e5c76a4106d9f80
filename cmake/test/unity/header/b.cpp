// Compares through its own static GleicheGroesse, which conflicts with Gleich.h's declaration in
// one translation unit.
static bool GleicheGroesse(int a, int b) { return a == b; }
bool GleichB(int a, int b) { return GleicheGroesse(a, b); }
