/*
 * Runs the camera library's loading, creation, tracing and frame conversion against an emulator
 * DLL that the tests copy into OwnFolder(). CameraLibraryLoad starts each test without that copy
 * and releases afterwards, while FrameFetch keeps one load for its whole suite. A frame test takes
 * a shot, fetches it through FetchFrame and compares the copied bytes with samples the emulator
 * computes for that frame number. The shot has to come first, because a fetch whose frame number
 * has not changed copies nothing. The tests share the MMgr globals and the TOVSDK_EMULATOR_FAIL
 * variable, so the fixtures put these back.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "CameraLibrary.h"
#include "EmulatorFrame.h"
#include "EmulatorProbe.h"
#include "LoadedModule.h"
#include "TestFolders.h"

namespace {

using testutil::BinFolder;
using testutil::Folder;
using testutil::ModulePath;
using testutil::OwnFolder;

bool SamePath(const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) == 0; }

const std::string kLibrary = "\\TovSDKcamera.DLL";

// A failed copy is recorded as a fatal failure but ends this helper alone; the calling test runs
// on. FALSE lets the copy overwrite a file already there.
void PlaceLibrary(const std::string& fromFolder) {
    ASSERT_TRUE(CopyFileA((fromFolder + kLibrary).c_str(), (OwnFolder() + kLibrary).c_str(), FALSE));
}

// The result is ignored, since often there is no file to delete. Windows refuses to delete a DLL
// that is still loaded, so callers release the library first.
void RemoveLibrary() { DeleteFileA((OwnFolder() + kLibrary).c_str()); }

// Compares the table byte by byte with a zeroed one, so a single stale pointer or module handle
// makes it false.
bool TableIsEmpty() {
    MMgr::CameraLibraryTable empty{};
    return std::memcmp(&MMgr::g_Library, &empty, sizeof empty) == 0;
}

class CameraLibraryLoad : public ::testing::Test {
protected:
    void SetUp() override { RemoveLibrary(); }
    // Release has to unload the DLL before its file can be deleted. Clearing the variable keeps
    // one test's forced failure out of the next.
    void TearDown() override {
        MMgr::Release();
        RemoveLibrary();
        SetEnvironmentVariableA("TOVSDK_EMULATOR_FAIL", nullptr);
    }
};

TEST_F(CameraLibraryLoad, LoadsFromOwnFolderAndCreatesCameraWithSettingsFile) {
    PlaceLibrary(BinFolder());
    ASSERT_TRUE(MMgr::Create());
    EXPECT_TRUE(SamePath(ModulePath(MMgr::g_Library.hModule), OwnFolder() + kLibrary));
    EXPECT_EQ(MMgr::g_Library.pFcUnused, nullptr);
    EXPECT_NE(MMgr::g_Library.pFcSetTrigger, nullptr);
    EXPECT_NE(MMgr::g_Library.pFcGetDimension, nullptr);

    // Creation's six integers are read back from the emulator; the third, fourth and sixth are the
    // width, height and depth that the trace of a refused creation names.
    int args[6] = {};
    char path[MAX_PATH * 2] = {};
    auto lastCreate = emulator::Export<int (*)(int*, char*, int)>("EmulatorLastCreate");
    ASSERT_NE(lastCreate, nullptr);
    EXPECT_EQ(lastCreate(args, path, sizeof path), 1);
    EXPECT_EQ(std::vector<int>(args, args + 6), (std::vector<int>{0, 0, 1920, 1080, 2, 24}));
    const std::string settings = path;
    const std::string tail = "\\TovSDK\\TovSDKcamera.ini";
    // Without this check a path shorter than the tail would wrap the subtraction below, and substr
    // would throw.
    ASSERT_GT(settings.size(), tail.size());
    EXPECT_EQ(settings.substr(settings.size() - tail.size()), tail);
    DWORD attributes = GetFileAttributesA(Folder(settings).c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(emulator::Received(8), 1) << "settings window shown once after creation";

    // A null module handle afterwards shows that no reference to the DLL is left, not merely that
    // the table was cleared.
    MMgr::Release();
    EXPECT_TRUE(TableIsEmpty());
    EXPECT_EQ(GetModuleHandleA("TovSDKcamera.DLL"), nullptr);

    // The settings folder exists now; creation goes on all the same.
    EXPECT_TRUE(MMgr::Create());
}

TEST_F(CameraLibraryLoad, FallsBackToSearchPathButNeverToCurrentDirectory) {
    char previous[MAX_PATH * 2] = {};
    GetCurrentDirectoryA(sizeof previous, previous);
    // SetUp removed the copy in the own folder, so a load here could succeed only by searching the
    // current directory.
    ASSERT_TRUE(SetCurrentDirectoryA(BinFolder().c_str()));
    EXPECT_FALSE(MMgr::LoadCameraLibrary()) << "the current directory holds the library but is not searched";
    EXPECT_TRUE(TableIsEmpty());
    SetCurrentDirectoryA(previous);

    const std::string binFolder = BinFolder();
    const std::wstring bin(binFolder.begin(), binFolder.end());
    // Windows looks in folders added this way only for loads that use the user-directory search.
    // The cookie is handed back at the end so that later tests do not find the library here.
    DLL_DIRECTORY_COOKIE cookie = AddDllDirectory(bin.c_str());
    ASSERT_NE(cookie, nullptr);
    EXPECT_TRUE(MMgr::Create());
    EXPECT_TRUE(SamePath(ModulePath(MMgr::g_Library.hModule), BinFolder() + kLibrary));
    MMgr::Release();
    RemoveDllDirectory(cookie);
}

TEST_F(CameraLibraryLoad, MissingExportFailsAndUnloadFreesTheLibrary) {
    PlaceLibrary(BinFolder() + "\\emulator-without-settrigger");
    EXPECT_FALSE(MMgr::Create());
    EXPECT_NE(MMgr::g_Library.hModule, nullptr) << "left loaded for the unload";
    // Names are resolved in order and stop at the first one missing: pFcGetPicNum comes before
    // pFcSetTrigger, pFcGetDimension after it.
    EXPECT_NE(MMgr::g_Library.pFcGetPicNum, nullptr) << "names before the missing one stay resolved";
    EXPECT_EQ(MMgr::g_Library.pFcSetTrigger, nullptr);
    EXPECT_EQ(MMgr::g_Library.pFcGetDimension, nullptr);
    // With pFcGetDimension null, FetchFrame returns before it touches the bitmap.
    EXPECT_EQ(MMgr::FetchFrame(nullptr, 16, 16, 8), nullptr);
    MMgr::Release();
    EXPECT_EQ(GetModuleHandleA("TovSDKcamera.DLL"), nullptr);
    EXPECT_TRUE(TableIsEmpty());
}

TEST_F(CameraLibraryLoad, RefusedCreationIsTraced) {
    PlaceLibrary(BinFolder());
    SetEnvironmentVariableA("TOVSDK_EMULATOR_FAIL", "create");
    EXPECT_FALSE(MMgr::Create());
    EXPECT_STREQ(MMgr::g_TraceBuffer,
                 "CVersions::MMgr::Create Failed TovSDKcamera Create Width=1920 Height=1080 Bpp=24\n");
    // Create returns as soon as CreateCamera fails, before it sends command 8 for the settings
    // window.
    EXPECT_EQ(emulator::Received(8), 0);
}

TEST(CameraLibraryTrace, CutsLongMessagesAndPassesItsResultThrough) {
    const std::string longText(2000, 'x');
    EXPECT_TRUE(MMgr::Trace(true, "%s", longText.c_str()));
    // The prefix takes 11 characters and 1012 of the 2000 follow: 1023 in all, or 1024 bytes with
    // the terminator.
    EXPECT_EQ(std::string(MMgr::g_TraceBuffer), "CVersions::" + std::string(1012, 'x'));

    EXPECT_FALSE(MMgr::Trace(false, nullptr));
    EXPECT_EQ(std::strlen(MMgr::g_TraceBuffer), 11u + 1012u) << "a null format sends nothing";
}

// Frame tests keep one load for the whole suite and hold the emulator in
// memory, so its frame numbers keep counting up from test to test.
class FrameFetch : public ::testing::Test {
protected:
    // held_ takes a reference of its own before Create, so the emulator stays in memory whatever
    // the wrapper releases.
    static void SetUpTestSuite() {
        RemoveLibrary();
        PlaceLibrary(BinFolder());
        held_.Reset(LoadLibraryA((OwnFolder() + kLibrary).c_str()));
        ASSERT_TRUE(MMgr::Create());
    }
    // Both references, the wrapper's and then held_'s, must be gone before the file can be
    // deleted.
    static void TearDownTestSuite() {
        MMgr::Release();
        held_.Reset();
        RemoveLibrary();
    }
    // The failure mode is cleared and the camera set back because the next test runs on the same
    // load.
    void TearDown() override {
        SetEnvironmentVariableA("TOVSDK_EMULATOR_FAIL", nullptr);
        Select("TovCam HD");
    }

    // Takes a picture and returns its number, from which the tests compute the expected samples.
    // FetchFrame draws only when this number differs from the last one it fetched.
    static int Shot() {
        EXPECT_TRUE(MMgr::ComInfo(0x4000000, 0, nullptr));
        return MMgr::g_Library.pFcGetPicNum();
    }
    // The name is copied into a string to give ComInfo a writable buffer; the length passed leaves
    // out the terminator.
    static void Select(const char* camera) {
        std::string name = camera;
        EXPECT_TRUE(MMgr::ComInfo(0x400e, static_cast<int>(name.size()), name.data()));
    }
    // Compares a bottom-up, padded 24-bit copy with the emulator's frame.
    static void ExpectFrame(const std::vector<uint8_t>& copy, int frame, int width, int height) {
        const int stride = emulator::Stride(width, 24);
        // Mismatches are counted and checked once: a wholly wrong 1920 x 1080 frame would
        // otherwise report 6,220,800 failures.
        int wrong = 0;
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    wrong += copy[static_cast<size_t>(row) * stride + x * 3 + c] !=
                             emulator::Sample(frame, x, height - 1 - row, c);
        EXPECT_EQ(wrong, 0);
    }

    static testutil::LoadedModule held_;
};
testutil::LoadedModule FrameFetch::held_;

TEST_F(FrameFetch, FullSizeColourFrameArrivesUnchanged) {
    const int n = Shot();
    std::vector<uint8_t> copy(static_cast<size_t>(emulator::Stride(1920, 24)) * 1080);
    ASSERT_NE(MMgr::FetchFrame(copy.data(), 1920, 1080, 24), nullptr);
    ExpectFrame(copy, n, 1920, 1080);
}

TEST_F(FrameFetch, CameraSizeChangeUnderSameRequestRebuildsTheConversion) {
    Shot();
    std::vector<uint8_t> copy(static_cast<size_t>(emulator::Stride(1022, 24)) * 766);
    ASSERT_NE(MMgr::FetchFrame(copy.data(), 1022, 766, 24), nullptr);
    // The request stays 1022 x 766 x 24, so only the comparison of camera geometry can trigger the
    // rebuild. Without it the new frame would be read through a header describing the old camera's
    // size.
    Select("TovCam XS");
    const int n = Shot();
    ASSERT_NE(MMgr::FetchFrame(copy.data(), 1022, 766, 24), nullptr);
    ExpectFrame(copy, n, 1022, 766);
}

// copied is the padded row times the height: 511 pixels of 8 bits pad to 512 bytes, and two rows
// make 1024.
struct Request {
    int width, height, bits;
    size_t copied;
};

class FrameFetchSizes : public FrameFetch, public ::testing::WithParamInterface<Request> {};

TEST_P(FrameFetchSizes, CopiesPaddedRowsOfTheRequestedBitmap) {
    const Request r = GetParam();
    Shot();
    // The 64 extra bytes must keep their 0xCD, which catches a copy that runs past the last row.
    std::vector<uint8_t> copy(r.copied + 64, 0xCD);
    const auto* bits = static_cast<const uint8_t*>(MMgr::FetchFrame(copy.data(), r.width, r.height, r.bits));
    ASSERT_NE(bits, nullptr);
    // A direct comparison works at 8 and 24 bits, where the section has the requested depth; 16
    // and 48 bits are widened on the way out.
    EXPECT_EQ(std::memcmp(copy.data(), bits, r.copied), 0);
    EXPECT_EQ(std::vector<uint8_t>(copy.begin() + r.copied, copy.end()), std::vector<uint8_t>(64, 0xCD));
}

INSTANTIATE_TEST_SUITE_P(Requests, FrameFetchSizes,
                         ::testing::Values(Request{512, 480, 8, 245760}, Request{511, 2, 8, 1024},
                                           Request{640, 480, 24, 921600}));

TEST_F(FrameFetch, UnchangedFrameNumberWaitsAndLeavesDestinationAlone) {
    Shot();
    std::vector<uint8_t> first(512 * 480);
    void* bits = MMgr::FetchFrame(first.data(), 512, 480, 8);
    ASSERT_NE(bits, nullptr);
    std::vector<uint8_t> second(512 * 480, 0xCD);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(MMgr::FetchFrame(second.data(), 512, 480, 8), bits);
    // FetchFrame sleeps 20 ms here; the lower bound allows for Sleep returning a little early on a
    // coarse system tick.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
    EXPECT_EQ(second, std::vector<uint8_t>(512 * 480, 0xCD));
}

TEST_F(FrameFetch, UndeliveredFrameCopiesThePreviousPicture) {
    Shot();
    std::vector<uint8_t> first(640 * 480 * 3);
    ASSERT_NE(MMgr::FetchFrame(first.data(), 640, 480, 24), nullptr);
    SetEnvironmentVariableA("TOVSDK_EMULATOR_FAIL", "frame");
    Shot();
    // The number advances but no frame comes, so FetchFrame skips the drawing and still copies the
    // old bitmap. The 0xCD fill proves that the copy took place.
    std::vector<uint8_t> second(640 * 480 * 3, 0xCD);
    ASSERT_NE(MMgr::FetchFrame(second.data(), 640, 480, 24), nullptr);
    EXPECT_EQ(second, first);
}

// Every depth the driver asks for, requested in turn at the camera's size
// (a wide depth between two narrow ones, as a user switches between snaps):
// each copy is the picture of the shot just taken, byte for byte. 1-bit
// pixels are the nearer of black and white; 16 and 48 bits hold each byte
// of the picture in the high byte of a word.
TEST_F(FrameFetch, EveryDepthInTurnHoldsTheShotsPicture) {
    struct Case {
        bool colour;
        int bits;
    };
    const Case cases[] = {{false, 8}, {false, 48}, {false, 8}, {false, 1}, {false, 8}, {false, 16},
                          {false, 24}, {false, 48}, {true, 48}, {true, 24}, {false, 1}, {false, 16}};
    const int width = 1022, height = 766;
    Select("TovCam XS");
    for (const Case& k : cases) {
        std::string mode = k.colour ? "Color" : "Gray";
        ASSERT_TRUE(MMgr::ComInfo(0x4004, static_cast<int>(mode.size()), mode.data()));
        const int n = Shot();
        // At 1 bit, 1022 pixels pad to 1024 bits, a row of 128 bytes; at 48 bits a row is 6132
        // bytes and needs no padding.
        const int stride = emulator::Stride(width, k.bits);
        std::vector<uint8_t> copy(static_cast<size_t>(stride) * height, 0xCD);
        bool drawn = false;
        ASSERT_NE(MMgr::FetchFrame(copy.data(), width, height, k.bits, &drawn), nullptr)
            << k.bits << " bits after the depths before";
        EXPECT_TRUE(drawn) << k.bits;
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = copy.data() + static_cast<size_t>(height - 1 - y) * stride;
            for (int x = 0; x < width; ++x) {
                if (k.bits == 1) {
                    const bool white = emulator::Sample(n, x, y, 0) >= 128;
                    // The leftmost pixel is the byte's highest bit: x = 10 is bit 5 of byte 1.
                    wrong += ((row[x / 8] >> (7 - x % 8)) & 1) != (white ? 1 : 0);
                    continue;
                }
                const int channels = k.bits == 24 || k.bits == 48 ? 3 : 1;
                for (int c = 0; c < channels; ++c) {
                    // In grey mode all three channels must repeat the sample of channel 0.
                    const uint8_t sample = emulator::Sample(n, x, y, k.colour ? c : 0);
                    if (k.bits == 8 || k.bits == 24) {
                        wrong += row[x * channels + c] != sample;
                    } else {
                        // Words are little-endian, so the zero byte comes first: a sample of 0xAB
                        // is stored as 00 AB and reads as 0xAB00.
                        const uint8_t* word = row + 2 * (x * channels + c);
                        wrong += word[0] != 0 || word[1] != sample;
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0) << (k.colour ? "colour, " : "grey, ") << k.bits << " bits";
    }
    // TearDown resets the camera but not the colour mode, and ExpectFrame in other tests compares
    // three separate channels.
    std::string colour = "Color";
    EXPECT_TRUE(MMgr::ComInfo(0x4004, static_cast<int>(colour.size()), colour.data()));
}

// A bitmap that cannot be made (a request of no width) takes the old one
// with it; the next request of the old geometry builds it again and is
// served rather than find no bitmap.
TEST_F(FrameFetch, AFailedRebuildLeavesTheNextRequestServed) {
    Shot();
    std::vector<uint8_t> copy(static_cast<size_t>(emulator::Stride(1920, 24)) * 1080, 0xCD);
    ASSERT_NE(MMgr::FetchFrame(copy.data(), 1920, 1080, 24), nullptr);
    // Starts as true so that the check below proves FetchFrame clears it even when the rebuild
    // fails.
    bool drawn = true;
    EXPECT_EQ(MMgr::FetchFrame(copy.data(), 0, 1080, 24, &drawn), nullptr);
    EXPECT_FALSE(drawn);
    // A new shot is needed: with the old number FetchFrame would rebuild the bitmap but return
    // before drawing into it.
    const int n = Shot();
    std::fill(copy.begin(), copy.end(), 0xCD);
    ASSERT_NE(MMgr::FetchFrame(copy.data(), 1920, 1080, 24, &drawn), nullptr);
    EXPECT_TRUE(drawn);
    ExpectFrame(copy, n, 1920, 1080);
}

TEST_F(FrameFetch, WhatNoShotDeliveredIsNotDrawn) {
    Shot();
    std::vector<uint8_t> copy(static_cast<size_t>(emulator::Stride(640, 8)) * 480);
    bool drawn = false;
    ASSERT_NE(MMgr::FetchFrame(copy.data(), 640, 480, 8, &drawn), nullptr);
    EXPECT_TRUE(drawn);
    // A repeated number still returns the bitmap's bits, so drawn is what tells a caller whether
    // the picture is new.
    MMgr::FetchFrame(copy.data(), 640, 480, 8, &drawn);
    EXPECT_FALSE(drawn) << "the frame number did not change";
    SetEnvironmentVariableA("TOVSDK_EMULATOR_FAIL", "frame");
    Shot();
    MMgr::FetchFrame(copy.data(), 640, 480, 8, &drawn);
    EXPECT_FALSE(drawn) << "the library delivered no frame";
}

TEST_F(FrameFetch, ZeroWidthCopiesNothing) {
    Shot();
    std::vector<uint8_t> copy(64, 0xCD);
    // The rebuild fails for a bitmap of no width, and FetchFrame returns before it reaches the
    // copy.
    MMgr::FetchFrame(copy.data(), 0, 480, 8);
    EXPECT_EQ(copy, std::vector<uint8_t>(64, 0xCD));
}

}  // namespace
