/*
 * Returns the absolute value; LONG_MIN has no counterpart that fits a long.
 */
#include <cstdlib>
long AbstandB(long x) { return labs(x); }
