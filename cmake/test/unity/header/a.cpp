/*
 * Compares two sizes through the externally linked GleicheGroesse that the header declares.
 */
#include "Gleich.h"
bool GleichA(int a, int b) { return GleicheGroesse(a, b); }
