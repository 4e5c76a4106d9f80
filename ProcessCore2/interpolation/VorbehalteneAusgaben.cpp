#include "VorbehalteneAusgaben.h"

#include <algorithm>
#include <cstddef>

VorbehalteneAusgaben::VorbehalteneAusgaben(int anzahl, CI2Matrix* const* aus) : anzahl_(std::clamp(anzahl, 0, 3))
{
    for (int k = 0; k < anzahl_; ++k) {
        aus_[k] = aus[k];
        ziele_[k] = aus[k];
        CI2Matrix* a = aus[k];
        if (!a || !a->data || a->rows <= 0 || a->columns <= 0)
            continue;
        // Two records of one plane share one stand-in, so the run sees the
        // aliasing it was given.
        int gleich = -1;
        for (int j = 0; j < k; ++j)
            if (aus_[j] && aus_[j]->data == a->data && ziele_[j] != aus_[j])
                gleich = j;
        if (gleich >= 0 && aus_[gleich]->rows == a->rows && aus_[gleich]->columns == a->columns) {
            ersatz_[k] = ersatz_[gleich];
            ziele_[k] = &ersatz_[k];
            continue;
        }
        const std::size_t n = std::size_t(a->rows) * std::size_t(a->columns);
        puffer_[k].assign(a->data, a->data + n);
        ersatz_[k] = CI2Matrix{a->rows, a->columns, puffer_[k].data()};
        ziele_[k] = &ersatz_[k];
    }
}

void VorbehalteneAusgaben::Uebernehmen()
{
    for (int k = 0; k < anzahl_; ++k)
        if (!puffer_[k].empty())
            std::copy(puffer_[k].begin(), puffer_[k].end(), aus_[k]->data);
}
