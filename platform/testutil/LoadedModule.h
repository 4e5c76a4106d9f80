// A module a test or the stand-in host loaded itself: freed when its owner
// goes or takes another, so no early return leaves it mapped.
#pragma once

#include <windows.h>

#include <utility>

namespace testutil {

class LoadedModule {
public:
    LoadedModule() = default;
    explicit LoadedModule(HMODULE module) : module_(module) {}
    ~LoadedModule() { Reset(); }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    void Reset(HMODULE module = nullptr) {
        if (module_ != nullptr)
            FreeLibrary(module_);
        module_ = module;
    }
    HMODULE Get() const { return module_; }

    // An export by name; null when the module lacks it or none is loaded.
    template <typename Fn>
    Fn Export(const char* name) const {
        return module_ ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
    }

private:
    HMODULE module_ = nullptr;
};

}  // namespace testutil
