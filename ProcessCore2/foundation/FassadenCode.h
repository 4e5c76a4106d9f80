#pragma once

#include <new>
#include <utility>

// The one guard of a facade operation that promises a status code: the
// algorithm objects throw their int code (2 allocation failed, 7 filter size,
// 8 sizes differ, or the monitor's abort code), and the standard library
// throws std::bad_alloc where memory runs out; both come back as the
// operation's result, so nothing but a code leaves the facade. A facade whose
// operations answer another code for a failed allocation names it.
template <int kKeinSpeicher = 2, class F>
[[nodiscard]] int MitCode(F&& operation) noexcept
{
    try {
        return std::forward<F>(operation)();
    } catch (int code) {
        // A thrown 0 would read as success with nothing done.
        return code != 0 ? code : kKeinSpeicher;
    } catch (const std::bad_alloc&) {
        return kKeinSpeicher;
    }
}

// The same inside an OpenMP region or a band: the code is carried out
// through 'status' (the first failure wins), never the exception.
template <int kKeinSpeicher = 2, class F>
void MitCodeNach(int& status, F&& operation) noexcept
{
    const int code = MitCode<kKeinSpeicher>(std::forward<F>(operation));
    if (code != 0) {
#pragma omp critical(kit_mit_code_nach)
        if (status == 0)
            status = code;
    }
}
