// A test compiles this and expects the compiler to refuse it twice: a caller
// that drops the band runner's status, and one that drops a status answered
// through an interface, must not build.
#include "BandRunner.h"
#include "IntVektorListe.h"

int main()
{
    BandRunner{8}.Run([](int, int) { return 0; });
    int werte[4] = {};
    IntVektorListe1 liste(werte, 4, 0);
    IntVektorListe& schnittstelle = liste;
    schnittstelle.Anhaengen(1);
    return 0;
}
