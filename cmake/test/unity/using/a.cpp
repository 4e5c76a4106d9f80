/*
 * Takes a square root, with the using directive making std's sqrt overloads visible.
 */
#include <cmath>
using namespace std;
double WurzelA(double x) { return sqrt(x); }
