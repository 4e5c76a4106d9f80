// A test compiles this and expects the compiler to refuse it: a caller that
// drops the band runner's status must not build.
#include "BandRunner.h"

int main()
{
    BandRunner{8}.Run([](int, int) { return 0; });
    return 0;
}
