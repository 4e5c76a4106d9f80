// Where a test program and the build's other outputs lie, and a scratch
// folder for the files a test writes.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace testutil {

// Full path of a loaded module; without one, of the program itself.
inline std::string ModulePath(HMODULE module = nullptr) {
    char path[MAX_PATH * 2] = {};
    GetModuleFileNameA(module, path, sizeof path);
    return path;
}

// A Windows path without its last part.
inline std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

inline std::string OwnFolder() { return Folder(ModulePath()); }

// Tests that need a folder to themselves run from a subfolder of the shared
// output folder, where the plug-ins and stand-ins are built.
inline std::string BinFolder() { return Folder(OwnFolder()); }

// A fixture whose test gets `dir`, a folder of its own under the temporary
// folder, emptied before the test and removed with its contents after it.
class ScratchFolderTest : public ::testing::Test {
protected:
    explicit ScratchFolderTest(const std::string& prefix)
        : dir(std::filesystem::temp_directory_path() /
              (prefix + "-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir);
    }
    ~ScratchFolderTest() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Writes `bytes` as the file `name` in the folder; returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path p = dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

    const std::filesystem::path dir;
};

}  // namespace testutil
