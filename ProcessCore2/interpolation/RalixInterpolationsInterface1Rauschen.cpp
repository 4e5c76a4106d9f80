#include "RalixInterpolationsInterface1.h"

#include "RauschfilterKrmGlt000.h"
#include "RauschfilterLM000.h"
#include "RauschfilterLM001.h"
#include "RauschfilterLM003.h"
#include "RauschfilterLM003B.h"

namespace {

template <class Filter>
int Beschreiben(int groesse, int* laenge, char* puffer)
{
    Filter f;
    f.Beschreibung(groesse, laenge, puffer);
    return 0;
}

} // namespace

int RalixInterpolationsInterface1::RauschFilterBeschreibung(int nummer, int groesse, int* laenge, char* puffer)
{
    switch (nummer) {
    case 6007: return Beschreiben<RauschfilterLM001>(groesse, laenge, puffer);
    case 6008: return Beschreiben<RauschfilterLM002>(groesse, laenge, puffer);
    case 6009: return Beschreiben<RauschfilterLM003>(groesse, laenge, puffer);
    case 6010: return Beschreiben<RauschfilterLM010>(groesse, laenge, puffer);
    case 6011: return Beschreiben<RauschfilterLM013>(groesse, laenge, puffer);
    case 6016: return Beschreiben<RauschfilterKrmGlt000>(groesse, laenge, puffer);
    case 6017: return Beschreiben<RauschfilterKrmGlt001>(groesse, laenge, puffer);
    case 6018: return Beschreiben<RauschfilterKrmGlt002>(groesse, laenge, puffer);
    case 6019: return Beschreiben<RauschfilterLM003A>(groesse, laenge, puffer);
    case 6020: return Beschreiben<RauschfilterLM003B>(groesse, laenge, puffer);
    case 6021: return Beschreiben<RauschfilterLM003C>(groesse, laenge, puffer);
    case 6022: return Beschreiben<RauschfilterLM003D>(groesse, laenge, puffer);
    // The SUSAN, connected-mean and diffusion filters have no description
    // of their own; callers have always been given the base filter's.
    default: return Beschreiben<RauschfilterLM000>(groesse, laenge, puffer);
    }
}
