/*
 * Drives the adapter library as µManager's core would: it loads the DLL, creates a device through
 * the module's exports and calls it through a recording test core, while an emulator stands in for
 * the camera library. Results are checked from three sides: what the device returns, what the core
 * recorded, and what the emulator received or served. The fixture opens the module and attaches
 * the device, Ready initialises it and clears the core's record, and teardown deletes the device
 * before the module goes. Emulated failures are chosen by environment variables, which belong to
 * the whole process and so have to be cleared after a test.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <limits>
#include <cstdio>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "EmulatorFrame.h"
#include "EmulatorProbe.h"
#include "DeviceBase.h"
#include "LoadedModule.h"
#include "MMDevice.h"
#include "RecordingCore.h"
#include "TestFolders.h"

using namespace std::chrono_literals;

namespace {

using testutil::BinFolder;

// Both names begin with a backslash because they are appended to a folder path that has none at
// its end.
const char* const kAdapter = "\\MMgr_dal_TovSDKcamera.dll";
const char* const kLibrary = "\\TovSDKcamera.DLL";

// The adapter as the core sees it: a library with the module exports.
struct Module {
    // Holds the library that the pointers below lead into. Unload does not null them, so they must
    // not be called once it has run.
    testutil::LoadedModule dll;
    void (*InitializeModuleData)() = nullptr;
    // The devices are of the core's (MSVC) layout: the test reaches them
    // through the test core's faces only.
    void* (*CreateDevice)(const char*) = nullptr;
    void (*DeleteDevice)(void*) = nullptr;
    long (*GetModuleVersion)() = nullptr;
    long (*GetDeviceInterfaceVersion)() = nullptr;
    unsigned (*GetNumberOfDevices)() = nullptr;
    bool (*GetDeviceName)(unsigned, char*, unsigned) = nullptr;
    bool (*GetDeviceType)(const char*, int*) = nullptr;
    bool (*GetDeviceDescription)(const char*, char*, unsigned) = nullptr;

    // Fn is deduced from the member passed in, so the export is cast to whatever signature that
    // member declares; a signature changed in the adapter has to be changed there too. A failed
    // ASSERT leaves this function alone, so Load goes on and reports further missing names in the
    // same run.
    template <typename Fn>
    void Resolve(Fn& fn, const char* name) {
        fn = dll.Export<Fn>(name);
        ASSERT_NE(fn, nullptr) << name;
    }
    // Stops before resolving when the library cannot be loaded. The failed assertion returns from
    // Load but not from its caller, which is why Open checks the handle again.
    void Load(const std::string& path) {
        dll.Reset(LoadLibraryA(path.c_str()));
        ASSERT_NE(dll.Get(), nullptr) << path;
        Resolve(InitializeModuleData, "InitializeModuleData");
        Resolve(CreateDevice, "CreateDevice");
        Resolve(DeleteDevice, "DeleteDevice");
        Resolve(GetModuleVersion, "GetModuleVersion");
        Resolve(GetDeviceInterfaceVersion, "GetDeviceInterfaceVersion");
        Resolve(GetNumberOfDevices, "GetNumberOfDevices");
        Resolve(GetDeviceName, "GetDeviceName");
        Resolve(GetDeviceType, "GetDeviceType");
        Resolve(GetDeviceDescription, "GetDeviceDescription");
    }
    void Unload() { dll.Reset(); }
};

using emulator::Received;

// Looks the key up before reading it, so that a missing tag shows as "(none)" in a failed
// comparison.
std::string Tag(const RecordingCore::Image& image, const char* key) {
    Metadata md = image.metadata;
    return md.HasTag(key) ? md.GetSingleTag(key).GetValue() : "(none)";
}

// The null pointers and the zero size ask for the number of camera creations alone, without the
// arguments or the path. An export that cannot be found gives -1, which no test can mistake for a
// camera not yet created.
int CreateCalls() {
    auto lastCreate = emulator::Export<int (*)(int*, char*, int)>("EmulatorLastCreate");
    return lastCreate ? lastCreate(nullptr, nullptr, 0) : -1;
}

// Needs the library loaded, since the export is called without a check. Tests read it straight
// after a snap, as the number of the frame the image has to equal.
int PicNum() { return emulator::Export<int (*)()>("GetPicNum")(); }

// The fixture under nearly all tests here. Googletest runs TearDown even after a fatal failure in
// SetUp, so the cleanup must cope with a device that was never created.
class Adapter : public ::testing::Test {
protected:
    void SetUp() override { Open(BinFolder() + kAdapter); }

    // The device goes first, because its deletion is what should unload the camera library; the
    // last line would also catch a further device that a test forgot to release. Passing null
    // removes a variable, so that one test's emulated failure cannot reach the next.
    void TearDown() override {
        Close();
        SetEnvironmentVariableA("TOVSDK_EMULATOR_FAIL", nullptr);
        SetEnvironmentVariableA("TOVSDK_EMULATOR_LIVE_LIST", nullptr);
        EXPECT_FALSE(emulator::Loaded()) << "the device's deletion unloads the camera library";
    }

    // The callback is set before anything else is called, since Initialize already reports a
    // buffer geometry and an image to the core. The raw pointer from CreateDevice goes to the core
    // together with the module's own delete function, and the tests use just the face that Attach
    // returns.
    void Open(const std::string& path) {
        module.Load(path);
        ASSERT_NE(module.dll.Get(), nullptr);
        module.InitializeModuleData();
        void* created = module.CreateDevice("TovSDKcamera");
        ASSERT_NE(created, nullptr);
        camera = core.Attach(created, module.DeleteDevice);
        device = camera;
        device->SetCallback(&core);
    }

    // The device has to be released while the module is loaded, because the code that deletes it
    // lies in there. The pointers are nulled so that a test may call Close itself and TearDown may
    // call it again.
    void Close() {
        if (device) core.Release(device);
        device = nullptr;
        camera = nullptr;
        module.Unload();
    }

    // Initialize inserts one image, so the record is cleared and tests count from zero. The core's
    // last geometry outlives Forget, which the refused-buffer test relies on, and the emulator's
    // message counts are a separate record.
    void Ready() {
        ASSERT_EQ(device->Initialize(), DEVICE_OK);
        core.Forget();
    }

    // A read can make the adapter ask the camera and refresh the property, so some tests call this
    // for that effect and drop the result. The zeroed buffer gives an empty string if the read
    // fails.
    std::string Get(const char* name) {
        char value[MM::MaxStrLength] = {};
        EXPECT_EQ(device->GetProperty(name, value), DEVICE_OK) << name;
        return value;
    }

    // Keeps the device's own order, which the list comparisons depend on.
    std::vector<std::string> Allowed(const char* name) {
        std::vector<std::string> values;
        char value[MM::MaxStrLength];
        for (unsigned i = 0; i < device->GetNumberOfPropertyValues(name); ++i) {
            device->GetPropertyValueAt(name, i, value);
            values.push_back(value);
        }
        return values;
    }

    // Starts from -1, which is no limit of the properties tested here, so a limit that was not
    // written shows up in the comparison.
    std::pair<double, double> Limits(const char* name) {
        double lower = -1, upper = -1;
        device->GetPropertyLowerLimit(name, lower);
        device->GetPropertyUpperLimit(name, upper);
        return {lower, upper};
    }

    // Counts wrong samples of an upright, packed image against the emulator's
    // frame `frame`; colour images carry blue, green, red and a fourth byte.
    static int WrongSamples(const unsigned char* pixels, int frame, unsigned width, unsigned height,
                            unsigned bytesPerPixel) {
        // Rows are taken as following each other without padding. At x = 5, y = 2 in an image 1022
        // wide, the pixel index is 2 * 1022 + 5 = 2049: byte 2049 in gray, bytes 8196 to 8198 in
        // colour. The fourth byte, 8199, is not compared.
        int wrong = 0;
        const unsigned channels = bytesPerPixel == 4 ? 3 : 1;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
                for (unsigned c = 0; c < channels; ++c)
                    wrong += pixels[(static_cast<size_t>(y) * width + x) * bytesPerPixel + c] !=
                             emulator::Sample(frame, static_cast<int>(x), static_cast<int>(y), static_cast<int>(c));
        return wrong;
    }

    Module module;
    RecordingCore core;
    // One device under two types: the first serves life cycle and properties, the second imaging.
    // A test that releases the device itself has to null both, or Close would release it a second
    // time.
    MM::Device* device = nullptr;
    MM::Camera* camera = nullptr;
};

// ---- module and life cycle -----------------------------------------------

TEST_F(Adapter, ModuleOffersOneCameraDeviceByItsExactName) {
    // µManager's core refuses a module whose interface versions differ from its own, so these two
    // numbers change together with the device kit the adapter is built on.
    EXPECT_EQ(module.GetModuleVersion(), 10);
    EXPECT_EQ(module.GetDeviceInterfaceVersion(), 69);
    ASSERT_EQ(module.GetNumberOfDevices(), 1u);
    char text[MM::MaxStrLength] = {};
    ASSERT_TRUE(module.GetDeviceName(0, text, sizeof text));
    EXPECT_STREQ(text, "TovSDKcamera");
    int type = 0;
    EXPECT_TRUE(module.GetDeviceType("TovSDKcamera", &type));
    EXPECT_EQ(type, MM::CameraDevice);
    EXPECT_TRUE(module.GetDeviceDescription("TovSDKcamera", text, sizeof text));
    EXPECT_STREQ(text, "TovSDKcamera");

    // Names are matched exactly, case included. A null name gives no device, and deleting a null
    // device has to be harmless.
    EXPECT_EQ(module.CreateDevice(nullptr), nullptr);
    EXPECT_EQ(module.CreateDevice("tovsdkcamera"), nullptr);
    EXPECT_EQ(module.CreateDevice("Camera"), nullptr);
    module.DeleteDevice(nullptr);

    device->GetName(text);
    EXPECT_STREQ(text, "TovSDKcamera");
    EXPECT_EQ(device->GetType(), MM::CameraDevice);
    EXPECT_DOUBLE_EQ(camera->GetPixelSizeUm(), 3.3);
    EXPECT_EQ(device->Shutdown(), DEVICE_OK) << "shutting down a device never initialised";
}

// Takes one device through its whole life: initialise, initialise again, shut down, read a
// property without the library, and initialise once more.
TEST_F(Adapter, InitializeCreatesCameraPropertiesAndPrimesTheBuffers) {
    ASSERT_EQ(device->Initialize(), DEVICE_OK);
    ASSERT_TRUE(emulator::Loaded());

    // The export fills in the arguments and the settings path of the latest creation and returns
    // how many creations there have been, which is 1 at this point.
    int args[6] = {};
    char path[MAX_PATH * 2] = {};
    EXPECT_EQ(emulator::Export<int (*)(int*, char*, int)>("EmulatorLastCreate")(args, path, sizeof path), 1);
    EXPECT_EQ(std::vector<int>(args, args + 6), (std::vector<int>{0, 0, 1920, 1080, 2, 24}));
    const std::string settings = path, tail = "\\TovSDK\\TovSDKcamera.ini";
    // The front of the path depends on the machine, so just its end is compared. This assertion
    // keeps the subtraction in the next line from wrapping below zero, as the sizes are unsigned.
    ASSERT_GT(settings.size(), tail.size());
    EXPECT_EQ(settings.substr(settings.size() - tail.size()), tail);
    EXPECT_EQ(Received(8), 0) << "the adapter opens no settings window";

    // The whole list is compared in order, so a property that is added, dropped or renamed fails
    // the test. µManager's configuration files refer to properties by name, so a rename would also
    // break configurations that users have saved.
    const std::vector<std::string> expected = {
        "00-Extend property", "01-Color mode", "02-Camera select", "03-Live",       "04-Capture shot",
        "05-Fast capture",    "06-Minimize gain", "07-Automatic Setup", "08-Intensity", "09-Exposure",
        "10-Gain",            "11-Ocular View", "12-Contrast",      "13-Saturation", "14-Gamma",
        "15-Black Point",     "Binning"};
    std::vector<std::string> names;
    char name[MM::MaxStrLength];
    for (unsigned i = 0; i < device->GetNumberOfProperties(); ++i) {
        device->GetPropertyName(i, name);
        names.push_back(name);
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(Get("Binning"), "1");
    bool readOnly = false;
    device->GetPropertyReadOnly("Binning", readOnly);
    EXPECT_TRUE(readOnly);
    // The status refresh read every value from the camera once.
    EXPECT_EQ(Get("01-Color mode"), "Color");
    EXPECT_EQ(Get("09-Exposure"), "10.0000");
    EXPECT_EQ(Get("08-Intensity"), "50");

    EXPECT_EQ(core.LastGeometry(), (RecordingCore::BufferGeometry{3, 1, 1920, 1080, 4}));
    EXPECT_EQ(camera->GetBitDepth(), 24u);
    EXPECT_EQ(camera->GetNumberOfComponents(), 4u);
    // 1920 * 1080 * 4 = 8,294,400 bytes: a colour pixel takes four bytes in the buffer, although
    // the core is told of three channels and the bit depth is 24.
    EXPECT_EQ(camera->GetImageBufferSize(), 1920L * 1080 * 4);
    EXPECT_EQ(core.Count("InsertImage"), 1);
    const auto image = core.LastImage();
    EXPECT_EQ(Tag(image, "Camera"), "TovSDKcamera");
    // No sequence has been started yet, so the image inserted during Initialize carries a start
    // time of zero.
    EXPECT_EQ(Tag(image, "StartTime-ms"), "0.00");
    EXPECT_DOUBLE_EQ(camera->GetPixelSizeUm(), 3.3);

    EXPECT_EQ(device->Initialize(), DEVICE_OK);
    EXPECT_EQ(CreateCalls(), 1) << "a second Initialize leaves the library alone";

    EXPECT_EQ(device->Shutdown(), DEVICE_OK);
    EXPECT_FALSE(emulator::Loaded());
    EXPECT_EQ(Get("10-Gain"), "1.0000") << "after shutdown the last value stays, without the library";
    // Cleared here so that the count below covers the second initialisation by itself.
    core.Forget();
    ASSERT_EQ(device->Initialize(), DEVICE_OK) << "initialising again reloads the library";
    EXPECT_EQ(core.Count("InsertImage"), 1) << "the reloaded camera numbers its frames afresh; its first is new";
    EXPECT_EQ(Allowed("00-Extend property"), (std::vector<std::string>{"Show", "Hide"}));
}

// One camera model in one colour mode, with the image size expected from the device and the
// geometry expected at the core. The two are written out separately, so that a mismatch between
// device and core cannot hide.
struct FrameCase {
    const char* camera;
    const char* colourMode;
    unsigned width, height, bytesPerPixel;
    RecordingCore::BufferGeometry geometry;
};

class AdapterFrames : public Adapter, public ::testing::WithParamInterface<FrameCase> {};

// The XS camera's width is not a multiple of four: its 8-bit rows are padded
// in the bitmap, so a block copy would skew the image.
TEST_P(AdapterFrames, SnappedImageIsUprightAndEqualsTheCamerasFrame) {
    // With numbers: an 8-bit row of 1022 pixels fills 1024 bytes in the bitmap, so a block copy
    // would slip by 2 bytes a row, which makes 1530 bytes at the last of the 766 rows.
    const FrameCase f = GetParam();
    Ready();
    EXPECT_EQ(device->SetProperty("02-Camera select", f.camera), DEVICE_OK);
    EXPECT_EQ(device->SetProperty("01-Color mode", f.colourMode), DEVICE_OK);
    // Setting the properties does not resize the core's buffer; the snap does, once it has a frame
    // of the new shape. The geometry is therefore checked after it.
    ASSERT_EQ(camera->SnapImage(), DEVICE_OK);
    const int frame = PicNum();

    EXPECT_EQ(core.LastGeometry(), f.geometry);
    ASSERT_EQ(camera->GetImageWidth(), f.width);
    ASSERT_EQ(camera->GetImageHeight(), f.height);
    ASSERT_EQ(camera->GetImageBytesPerPixel(), f.bytesPerPixel);
    EXPECT_EQ(camera->GetBitDepth(), f.bytesPerPixel == 4 ? 24u : 8u);
    EXPECT_EQ(WrongSamples(camera->GetImageBuffer(), frame, f.width, f.height, f.bytesPerPixel), 0);

    // The device's own buffer was checked above; this is the copy the core was given, which must
    // hold the same frame at exactly the packed size.
    const auto image = core.LastImage();
    ASSERT_EQ(image.pixels.size(), static_cast<size_t>(f.width) * f.height * f.bytesPerPixel);
    EXPECT_EQ(WrongSamples(image.pixels.data(), frame, f.width, f.height, f.bytesPerPixel), 0);
    EXPECT_TRUE(image.doProcess);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, AdapterFrames,
    ::testing::Values(FrameCase{"TovCam HD", "Color", 1920, 1080, 4, {3, 1, 1920, 1080, 4}},
                      FrameCase{"TovCam HD", "Gray", 1920, 1080, 1, {1, 1, 1920, 1080, 1}},
                      FrameCase{"TovCam XS", "Gray", 1022, 766, 1, {1, 1, 1022, 766, 1}},
                      FrameCase{"TovCam XS", "Color", 1022, 766, 4, {3, 1, 1022, 766, 4}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) {
        // Googletest does not accept spaces in a parameter name, so "TovCam HD" with "Color"
        // becomes "TovCamHDColor".
        std::string name = std::string(info.param.camera) + info.param.colourMode;
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return name;
    });

// ---- failures of loading and snapping ----------------------------------

// Each case puts the adapter in a folder of its own, with or without a
// library beside it.
class AdapterInFolder : public Adapter {
protected:
    // Does not call the base's SetUp, which would open the adapter in the test folder, beside a
    // library. The process id keeps test programs running at the same time apart; tests within one
    // process share the name, so the copy overwrites and TearDown empties the folder.
    void SetUp() override {
        char temp[MAX_PATH] = {};
        GetTempPathA(sizeof temp, temp);
        folder = std::string(temp) + "tovsdk-adapter-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
        ASSERT_TRUE(CopyFileA((BinFolder() + kAdapter).c_str(), (folder + kAdapter).c_str(), FALSE));
        Open(folder + kAdapter);
    }
    // The base comes first, because Windows does not delete a DLL that is still loaded. The files
    // go before the folder, since RemoveDirectory takes an empty one. Deleting the library fails
    // without consequence where a test placed none.
    void TearDown() override {
        Adapter::TearDown();
        DeleteFileA((folder + kAdapter).c_str());
        DeleteFileA((folder + kLibrary).c_str());
        RemoveDirectoryA(folder.c_str());
    }
    // Has to run before Initialize, which is when the adapter looks for the library; creating the
    // device does not need it.
    void PlaceLibrary(const std::string& from) {
        ASSERT_TRUE(CopyFileA((from + kLibrary).c_str(), (folder + kLibrary).c_str(), FALSE));
    }
    std::string folder;
};

TEST_F(AdapterInFolder, MissingLibraryFailsUntilItIsThere) {
    // The test's own folder and the current directory hold no library.
    char previous[MAX_PATH * 2] = {};
    GetCurrentDirectoryA(sizeof previous, previous);
    // This folder does hold a library, the one copied further down, so a search that reached the
    // current directory would let Initialize succeed and fail the test.
    SetCurrentDirectoryA(BinFolder().c_str());
    EXPECT_EQ(device->Initialize(), DEVICE_ERR) << "the current directory is never searched";
    SetCurrentDirectoryA(previous);
    EXPECT_FALSE(emulator::Loaded());

    // The same device is tried again, so the failed attempt must have left nothing behind that
    // blocks a later one.
    PlaceLibrary(BinFolder());
    EXPECT_EQ(device->Initialize(), DEVICE_OK);
}

// A library that is refused must leave the device as though Initialize had not been called:
// nothing loaded, no properties, and snaps that fail.
TEST_F(AdapterInFolder, LibraryWithoutSetTriggerFailsAndLeavesNothingLoaded) {
    PlaceLibrary(BinFolder() + "\\emulator-without-settrigger");
    EXPECT_EQ(device->Initialize(), DEVICE_ERR);
    EXPECT_FALSE(emulator::Loaded());
    EXPECT_EQ(device->GetNumberOfProperties(), 0u);
    EXPECT_EQ(camera->SnapImage(), DEVICE_ERR);
}

// The failure has to give the library back, or the second attempt on the same device would not
// start from nothing.
TEST_F(Adapter, RefusedCameraCreationFailsInitialize) {
    SetEnvironmentVariableA("TOVSDK_EMULATOR_FAIL", "create");
    EXPECT_EQ(device->Initialize(), DEVICE_ERR);
    EXPECT_FALSE(emulator::Loaded());
    SetEnvironmentVariableA("TOVSDK_EMULATOR_FAIL", nullptr);
    EXPECT_EQ(device->Initialize(), DEVICE_OK);
}

// The first two calls come before Ready on purpose, while there is no library. The refused shot
// then has to return an error and also keep any image from the core.
TEST_F(Adapter, SnapWithoutLibraryOrWithRefusedShotIsAnError) {
    EXPECT_EQ(camera->SnapImage(), DEVICE_ERR);
    EXPECT_EQ(camera->PrepareSequenceAcqusition(), DEVICE_ERR) << "no library: no dimension to insert by";
    Ready();
    SetEnvironmentVariableA("TOVSDK_EMULATOR_FAIL", "shot");
    EXPECT_EQ(camera->SnapImage(), DEVICE_ERR);
    EXPECT_EQ(core.Count("InsertImage"), 0);
}

// A snap without a new frame counts as a success, but the core must not be handed the previous
// image again as if it were new.
TEST_F(Adapter, UnchangedOrUndeliveredFramesInsertNothing) {
    Ready();
    SetEnvironmentVariableA("TOVSDK_EMULATOR_FAIL", "freeze");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(camera->SnapImage(), DEVICE_OK);
    // The bound lies 2 ms under the nominal wait, so that a sleep measured slightly short does not
    // fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 8ms) << "an unchanged frame number is polled after 10 ms";
    SetEnvironmentVariableA("TOVSDK_EMULATOR_FAIL", "frame");
    EXPECT_EQ(camera->SnapImage(), DEVICE_OK);
    EXPECT_EQ(core.Count("InsertImage"), 0);
}

TEST_F(Adapter, FullCoreBufferIsClearedAndTheImageInsertedAgain) {
    Ready();
    // The number of insertions the core will refuse: with 1, the first attempt fails and the one
    // after clearing goes through.
    core.bufferFullFor = 1;
    EXPECT_EQ(camera->SnapImage(), DEVICE_OK);
    EXPECT_EQ(core.Calls(), (std::vector<std::string>{"InsertImage refused", "ClearImageBuffer", "InsertImage"}));
}

// The core keeps its old geometry when it refuses; no later frame may go
// into it, and every snap says so until the core takes the new one.
TEST_F(Adapter, RefusedCoreBufferFailsEverySnapUntilTheCoreTakesIt) {
    Ready();
    ASSERT_EQ(device->SetProperty("01-Color mode", "Gray"), DEVICE_OK);
    core.refuseInitialize = true;
    // Two snaps in a row, because the first refusal must not make the adapter take the new
    // geometry as accepted. If it did, the second snap would skip the resize and offer a one-byte
    // image to a four-byte buffer.
    EXPECT_EQ(camera->SnapImage(), DEVICE_ERR);
    EXPECT_EQ(camera->SnapImage(), DEVICE_ERR);
    EXPECT_EQ(core.Count("InsertImage"), 0);
    EXPECT_EQ(core.Count("InsertImage incompatible"), 0);
    EXPECT_EQ(core.LastGeometry(), (RecordingCore::BufferGeometry{3, 1, 1920, 1080, 4}));

    core.refuseInitialize = false;
    EXPECT_EQ(camera->SnapImage(), DEVICE_OK);
    EXPECT_EQ(core.LastGeometry(), (RecordingCore::BufferGeometry{1, 1, 1920, 1080, 1}));
    EXPECT_EQ(core.Count("InsertImage"), 1);
}

TEST_F(Adapter, FullBufferStopsASequenceThatAsksForItAndReportsTheOverflow) {
    Ready();
    // Far more refusals than the ten images asked for, so the sequence could not outlast them.
    // With the stop flag set, a single refusal has to end it, and the overflow code must reach the
    // core instead of DEVICE_OK.
    core.bufferFullFor = 1000;
    ASSERT_EQ(camera->StartSequenceAcquisition(10, 0, true), DEVICE_OK);
    ASSERT_TRUE(core.WaitFor("AcqFinished", 1, 10s));
    EXPECT_FALSE(camera->IsCapturing());
    EXPECT_EQ(core.FinishedCodes(), std::vector<int>{DEVICE_BUFFER_OVERFLOW});
    EXPECT_EQ(core.Count("ClearImageBuffer"), 0) << "no frame the core holds is dropped";
    EXPECT_EQ(core.Count("InsertImage refused"), 1);

    // Without the flag the sequence clears the buffer and runs on.
    core.Forget();
    core.bufferFullFor = 1;
    // A practically endless count, so that the sequence still running below is due to the missing
    // flag and not to images left over.
    ASSERT_EQ(camera->StartSequenceAcquisition(LONG_MAX, 0, false), DEVICE_OK);
    ASSERT_TRUE(core.WaitFor("InsertImage", 2, 10s));
    EXPECT_TRUE(camera->IsCapturing());
    EXPECT_EQ(core.Count("ClearImageBuffer"), 1);
    EXPECT_EQ(camera->StopSequenceAcquisition(), DEVICE_OK);
}

// ---- properties ----------------------------------------------------------

TEST_F(Adapter, ExposureGoesToTheCameraInSecondsAndToTheCoreInMilliseconds) {
    Ready();
    ASSERT_EQ(device->SetProperty("09-Exposure", "50"), DEVICE_OK);
    std::string sent;
    EXPECT_EQ(Received(0x10, &sent), 1);
    // 50 ms / 1000 = 0.05 s, sent with six decimals, whereas the property shows milliseconds with
    // four.
    EXPECT_EQ(sent, "0.050000");
    EXPECT_EQ(core.Exposures(), std::vector<double>{50});
    EXPECT_EQ(Get("09-Exposure"), "50.0000");
    EXPECT_DOUBLE_EQ(camera->GetExposure(), 50);

    camera->SetExposure(250);
    EXPECT_EQ(Received(0x10, &sent), 2);
    EXPECT_EQ(sent, "0.250000");
    // The first entry belongs to the property change, the other two to SetExposure. A change that
    // did not come through the property has to tell the core that property values have moved as
    // well, or its display would keep the old one.
    EXPECT_EQ(core.Calls(), (std::vector<std::string>{"OnExposureChanged", "OnExposureChanged", "OnPropertiesChanged"}));

    device->Shutdown();
    EXPECT_DOUBLE_EQ(camera->GetExposure(), 250) << "without the library, the last exposure the core read back";
}

// The core's SetExposure has no error return: what the camera cannot take is
// held at its limits, so that the camera, GetExposure, the property and the
// core keep one exposure.
TEST_F(Adapter, ExposureOutsideTheCamerasRangeIsHeldAtItsLimits) {
    Ready();
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        const char* camera;
        double set, held;
    } cases[] = {
        {"TovCam HD", -10, 0},       {"TovCam HD", 1e9, 2500},  {"TovCam HD", 2500, 2500},
        {"TovCam HD", 37.5, 37.5},   {"TovCam HD", -inf, 0},    {"TovCam HD", inf, 2500},
        {"TovCam XS", 1500, 1000},   {"TovCam XS", 999, 999},   {"TovCam XS", 0, 0},
    };
    // The model is chosen first, since the range depends on it: up to 2500 ms on the HD, up to
    // 1000 ms on the XS. So 1500 on the XS is held at 1000, reads "1000.0000" as a property and
    // reaches the camera as "1.000000".
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.camera) + " " + std::to_string(c.set));
        ASSERT_EQ(device->SetProperty("02-Camera select", c.camera), DEVICE_OK);
        // Drops what the camera selection reported, so that the core's exposure list holds this
        // case's value alone.
        core.Forget();
        camera->SetExposure(c.set);
        EXPECT_DOUBLE_EQ(camera->GetExposure(), c.held);
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", c.held);
        EXPECT_EQ(Get("09-Exposure"), text);
        std::snprintf(text, sizeof text, "%.6f", c.held / 1000);
        std::string sent;
        Received(0x10, &sent);
        EXPECT_EQ(sent, text) << "the camera holds seconds";
        EXPECT_EQ(core.Exposures(), std::vector<double>{c.held});
    }

    // No number at all leaves the exposure as it was.
    camera->SetExposure(250);
    // NaN compares false with both limits, so a clamp made of two comparisons would let it
    // through; it has to be turned away before that.
    camera->SetExposure(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(camera->GetExposure(), 250);
    EXPECT_EQ(Get("09-Exposure"), "250.0000");
}

TEST_F(Adapter, CameraSelectionSetsGainAndExposureRanges) {
    Ready();
    EXPECT_EQ(Get("02-Camera select"), "TovCam HD");
    EXPECT_EQ(Allowed("02-Camera select"), (std::vector<std::string>{"TovCam HD", "TovCam XS"}));
    EXPECT_EQ(Limits("10-Gain"), std::make_pair(1.0, 16.0));
    EXPECT_EQ(Limits("09-Exposure"), std::make_pair(0.0, 2500.0));

    ASSERT_EQ(device->SetProperty("02-Camera select", "TovCam XS"), DEVICE_OK);
    EXPECT_EQ(Get("02-Camera select"), "TovCam XS");
    EXPECT_EQ(Limits("10-Gain"), std::make_pair(1.0, 8.0));
    EXPECT_EQ(Limits("09-Exposure"), std::make_pair(0.0, 1000.0));
    // The property refuses what SetExposure would hold at the limit, because this way does have an
    // error to return. The same 1500 lies within the HD's range, so the refusal shows that the
    // limits followed the model.
    EXPECT_EQ(device->SetProperty("09-Exposure", "1500"), DEVICE_INVALID_PROPERTY_VALUE);
}

TEST_F(Adapter, LiveListTakesItemsInOrderAndKeepsThemOnEmptyAnswer) {
    Ready();
    struct {
        const char* answer;
        std::vector<std::string> allowed;
    } cases[] = {
        {"Slow;Medium;Fast", {"Slow", "Medium", "Fast"}},
        {";;", {";;"}},
        {"A;;B;", {"A", "B"}},
    };
    // The read is what refreshes the list from the camera. Empty items are dropped, so "A;;B;"
    // gives A and B, but an answer of separators alone stays as one item. The cases share one
    // device, so A and B are the list left over for the check below.
    for (const auto& c : cases) {
        SetEnvironmentVariableA("TOVSDK_EMULATOR_LIVE_LIST", c.answer);
        Get("03-Live");
        EXPECT_EQ(Allowed("03-Live"), c.allowed) << c.answer;
    }
    // Saved beforehand, since the reads above may already have asked for the current value.
    const int currentAsked = Received(0x4006);
    SetEnvironmentVariableA("TOVSDK_EMULATOR_LIVE_LIST", "");
    Get("03-Live");
    EXPECT_EQ(Allowed("03-Live"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Received(0x4006), currentAsked) << "an empty list reads no current value";
}

TEST_F(Adapter, ValuesAreCheckedBeforeTheyReachTheCamera) {
    Ready();
    EXPECT_EQ(device->SetProperty("08-Intensity", "150"), DEVICE_INVALID_PROPERTY_VALUE);
    EXPECT_EQ(device->SetProperty("08-Intensity", "ten"), DEVICE_INVALID_PROPERTY_TYPE);
    // Neither the value out of range nor the text that is no number may have been sent, so the
    // count below starts from zero.
    EXPECT_EQ(Received(0x8000), 0);
    EXPECT_EQ(device->SetProperty("08-Intensity", "70"), DEVICE_OK);
    std::string sent;
    EXPECT_EQ(Received(0x8000, &sent), 1);
    EXPECT_EQ(sent, "70");

    EXPECT_EQ(device->SetProperty("00-Extend property", "Maybe"), DEVICE_INVALID_PROPERTY_VALUE);
    EXPECT_EQ(device->SetProperty("00-Extend property", "Show"), DEVICE_OK);
    EXPECT_EQ(Get("00-Extend property"), "Show");
    EXPECT_EQ(device->SetProperty("00-Extend property", "Hide"), DEVICE_OK);
    // Two accepted changes have led to one message by now, so the property's value and the
    // camera's messages do not move one for one.
    EXPECT_EQ(Received(0x200000), 1);
    EXPECT_EQ(Get("00-Extend property"), "Hide");

    // The property is read-only, yet setting it answers DEVICE_OK; the check that follows shows
    // that the value stays.
    EXPECT_EQ(device->SetProperty("Binning", "2"), DEVICE_OK);
    EXPECT_EQ(Get("Binning"), "1");

    char value[MM::MaxStrLength];
    // The error text names the property last asked for in vain, so this failing read has to come
    // directly before GetErrorText.
    EXPECT_EQ(device->GetProperty("Shutter", value), DEVICE_INVALID_PROPERTY);
    device->GetErrorText(DEVICE_INVALID_PROPERTY, value);
    EXPECT_STREQ(value, "Invalid property name encountered: Shutter");
    device->GetErrorText(99, value);
    // A code without a text of its own is given in decimal and hex: 99 = 6 * 16 + 3.
    EXPECT_STREQ(value, "Error code 99 (63 hex)");

    // A camera value outside the property's limits is not taken.
    std::string text = "150";
    unsigned char record[16] = {};
    // Writes to the emulated camera directly, past the adapter's checks, so that the camera holds
    // 150 while the property still holds 70.
    emulator::Export<int (*)(int, void*, unsigned, int, char*)>("ComInfo")(0, record, 0x8000, 3, text.data());
    EXPECT_EQ(Get("08-Intensity"), "70");
}

TEST_F(Adapter, ModeChangesTellTheCoreOnceAfterTheRefreshDelay) {
    Ready();
    ASSERT_EQ(device->SetProperty("01-Color mode", "Gray"), DEVICE_OK);
    ASSERT_EQ(device->SetProperty("01-Color mode", "Color"), DEVICE_OK);
    // The change must not be reported from within SetProperty; the core hears of it later, from a
    // timer.
    EXPECT_EQ(core.Count("OnPropertiesChanged"), 0);
    EXPECT_TRUE(core.WaitFor("OnPropertiesChanged", 1, 3s));
    // A second timer, started moments after the first, would fire within this time and raise the
    // count to 2.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(core.Count("OnPropertiesChanged"), 1) << "the second change found the first timer pending";

    ASSERT_EQ(device->SetProperty("07-Automatic Setup", "On"), DEVICE_OK);
    EXPECT_EQ(Received(0x20000), 1);
    EXPECT_EQ(Get("07-Automatic Setup"), "On");
    // Has to end before the refresh is due, while the wait after it gives the refresh 3 s more. A
    // change to the adapter's delay has to stay inside that window, or the two waits must be
    // changed with it.
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(Get("07-Automatic Setup"), "On") << "until the core has been told";
    EXPECT_TRUE(core.WaitFor("OnPropertiesChanged", 2, 3s));
    EXPECT_EQ(Get("07-Automatic Setup"), "Off");
}

TEST_F(Adapter, UnloadCancelsAPendingRefresh) {
    Ready();
    ASSERT_EQ(device->SetProperty("02-Camera select", "TovCam XS"), DEVICE_OK);
    EXPECT_EQ(device->Shutdown(), DEVICE_OK);
    // Unloads the module as well. A timer still pending would call into code that is no longer
    // there, so Shutdown has to cancel it.
    Close();
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(core.Count("OnPropertiesChanged"), 0);
}

// Runs `call` and fails the whole program when it does not return: a hang
// between the adapter and the core's device lock cannot be unwound.
template <class Call>
void WithinSeconds(int seconds, Call call) {
    // A thread's join has no time limit, so the end of the call is announced through a future,
    // which can be waited for with one.
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    // Captures by reference, which holds because this function has two ways out: joining the
    // thread, or ending the process. The call runs on a thread of its own, so any lock it takes
    // belongs to that thread and not to the test's.
    std::thread runner([&] {
        call();
        done.set_value();
    });
    if (finished.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "the call hangs\n");
        std::fflush(stderr);
        ExitProcess(3);
    }
    runner.join();
}

// The core holds its device lock around a start and reads the properties
// under it when the pending refresh fires.
TEST_F(Adapter, StartingASequenceRightAfterAModeChangeTellsTheCoreAndDoesNotHang) {
    Ready();
    ASSERT_EQ(device->SetProperty("01-Color mode", "Gray"), DEVICE_OK);
    // The refresh is still pending when the sequence starts. If the start waited for a refresh
    // that was itself waiting for the device lock, neither would come to an end.
    WithinSeconds(10, [&] { EXPECT_EQ(camera->StartSequenceAcquisition(5, 0, false), DEVICE_OK); });
    EXPECT_TRUE(core.WaitFor("OnPropertiesChanged", 1, 5s)) << "the core heard of the new mode";
    ASSERT_TRUE(core.WaitFor("InsertImage", 1, 10s));
    EXPECT_EQ(camera->StopSequenceAcquisition(), DEVICE_OK);
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(core.Count("OnPropertiesChanged"), 1) << "the timer was taken, not left to fire";
}

TEST_F(Adapter, ShutdownWhileTheRefreshWaitsForTheDeviceLockDoesNotHang) {
    Ready();
    ASSERT_EQ(device->SetProperty("02-Camera select", "TovCam XS"), DEVICE_OK);
    WithinSeconds(10, [&] {
        // The core's thread is busy in the device when the refresh fires.
        std::lock_guard<std::recursive_mutex> busy(core.deviceLock);
        // This thread holds the lock, so the refresh can announce itself but not get at the
        // device's properties. Shutdown must then return without waiting for the refresh to
        // finish, since it cannot finish before this block ends.
        EXPECT_TRUE(core.WaitFor("OnPropertiesChanged", 1, 5s));
        EXPECT_EQ(device->Shutdown(), DEVICE_OK);
    });
    // The lock is free again, so a refresh that was waiting may go on just as the device is
    // deleted; that must not hang either.
    WithinSeconds(10, [&] { Close(); });
}

// ---- two devices of the module ------------------------------------------

// The core creates a device for every time a configuration loads the camera.
// The library serves one camera with one frame stream and one set of
// settings, so one device holds it at a time: a second is refused with a text
// the core shows, and nothing it does reaches the camera or the first
// device's acquisition. Once the first lets go, another may take the camera.
TEST_F(Adapter, ASecondDeviceIsRefusedTheCameraAndLeavesTheFirstWorking) {
    Ready();
    // A core of its own keeps the second device's calls apart from the first's, so an image that
    // went to the wrong device would show.
    RecordingCore otherCore;
    MM::Camera* second = otherCore.Attach(module.CreateDevice("TovSDKcamera"), module.DeleteDevice);
    ASSERT_NE(second, nullptr);
    second->SetCallback(&otherCore);

    // Kept for the end of the test, where the first device has to get the same code once another
    // holds the camera.
    const int refused = second->Initialize();
    EXPECT_NE(refused, DEVICE_OK);
    char text[MM::MaxStrLength] = {};
    second->GetErrorText(refused, text);
    EXPECT_NE(std::string(text).find("in use by another TovSDKcamera device"), std::string::npos) << text;
    EXPECT_EQ(CreateCalls(), 1) << "the library stays as the first device loaded it";
    EXPECT_EQ(second->GetNumberOfProperties(), 0u);

    // The first's sequence and its pending refresh outlast all the second does.
    ASSERT_EQ(camera->StartSequenceAcquisition(0.0), DEVICE_OK);
    ASSERT_TRUE(core.WaitFor("InsertImage", 2, 10s));
    // Sets the model already in use: this leaves a refresh pending for the first device but keeps
    // the image size, which the later comparison takes as 1920 x 1080.
    ASSERT_EQ(device->SetProperty("02-Camera select", "TovCam HD"), DEVICE_OK);
    EXPECT_EQ(second->SnapImage(), DEVICE_ERR);
    // The result is not checked. What counts is that the sequence ends by itself and that no image
    // reaches the second core.
    second->StartSequenceAcquisition(0.0);
    EXPECT_TRUE(otherCore.WaitFor("AcqFinished", 1, 10s));
    second->StopSequenceAcquisition();
    second->SetExposure(5);
    // Shutting down a device that was refused the camera succeeds, but must not unload the library
    // under the one that holds it.
    EXPECT_EQ(second->Shutdown(), DEVICE_OK);
    otherCore.Release(second);
    EXPECT_EQ(otherCore.Count("InsertImage"), 0);

    ASSERT_TRUE(emulator::Loaded()) << "the second's shutdown and deletion left the library alone";
    EXPECT_EQ(emulator::Export<int (*)()>("EmulatorIsStreaming")(), 1);
    // Counted after the second device is gone, so three more images prove that the sequence
    // outlived it.
    const int inserted = core.Count("InsertImage");
    EXPECT_TRUE(core.WaitFor("InsertImage", inserted + 3, 10s)) << "the first's sequence runs on";
    EXPECT_TRUE(core.WaitFor("OnPropertiesChanged", 1, 5s)) << "the first's refresh was not cancelled";
    ASSERT_EQ(camera->StopSequenceAcquisition(), DEVICE_OK);
    // 5 is the exposure the second device tried to set.
    EXPECT_NE(camera->GetExposure(), 5);
    ASSERT_EQ(camera->SnapImage(), DEVICE_OK);
    EXPECT_EQ(WrongSamples(camera->GetImageBuffer(), PicNum(), 1920, 1080, 4), 0);

    // A third device takes the camera the first let go, and the first's
    // properties keep their last values without reaching the camera.
    ASSERT_EQ(device->Shutdown(), DEVICE_OK);
    RecordingCore thirdCore;
    MM::Camera* third = thirdCore.Attach(module.CreateDevice("TovSDKcamera"), module.DeleteDevice);
    third->SetCallback(&thirdCore);
    ASSERT_EQ(third->Initialize(), DEVICE_OK);
    EXPECT_EQ(thirdCore.Count("InsertImage"), 1);
    // The emulator's count is compared before and after the read, because the value returned would
    // look the same whether it was stored or fresh.
    const int asked = Received(0x20);
    Get("09-Exposure");
    EXPECT_EQ(Received(0x20), asked);
    EXPECT_EQ(camera->SnapImage(), DEVICE_ERR);
    // Losing the camera works both ways: the device that held it first gets the very code the
    // second got.
    EXPECT_EQ(device->Initialize(), refused) << "the first now waits its turn";

    // Deleting a device that has let go must not unload the library the third now uses; the snap
    // below checks that.
    core.Release(device);
    device = nullptr;
    camera = nullptr;
    EXPECT_EQ(third->SnapImage(), DEVICE_OK);
    EXPECT_EQ(WrongSamples(third->GetImageBuffer(), PicNum(), 1920, 1080, 4), 0);
    // Released here because TearDown unloads the module and then expects the camera library to be
    // gone.
    thirdCore.Release(third);
}

// ---- sequences -----------------------------------------------------------

// The core and applications poll IsCapturing to find the end of a counted
// sequence.
TEST_F(Adapter, CountedSequenceInsertsItsImagesAndEndsByItself) {
    Ready();
    // 1 is the edge case: the sequence has to end with the image it began with.
    for (const long count : {1L, 3L, 10L}) {
        SCOPED_TRACE(count);
        core.Forget();
        ASSERT_EQ(camera->StartSequenceAcquisition(count, 0, true), DEVICE_OK);
        ASSERT_TRUE(core.WaitFor("AcqFinished", 1, 10s));
        // Read straight after the report, so the adapter has to clear its capturing state before
        // it tells the core that the acquisition is finished. A caller that reacts to the report
        // would otherwise still find the camera busy.
        EXPECT_FALSE(camera->IsCapturing());
        EXPECT_EQ(core.FinishedCodes(), std::vector<int>{DEVICE_OK});
        // Time for a surplus image to arrive before the exact count is checked.
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(core.Count("InsertImage"), count);
        EXPECT_EQ(emulator::Export<int (*)()>("EmulatorIsStreaming")(), 0);
    }

    // A stop during a counted sequence ends it with what was delivered.
    core.Forget();
    ASSERT_EQ(camera->StartSequenceAcquisition(1000, 0, false), DEVICE_OK);
    ASSERT_TRUE(core.WaitFor("InsertImage", 2, 10s));
    ASSERT_EQ(camera->StopSequenceAcquisition(), DEVICE_OK);
    EXPECT_FALSE(camera->IsCapturing());
    EXPECT_EQ(core.FinishedCodes(), std::vector<int>{DEVICE_OK});
    const int inserted = core.Count("InsertImage");
    // Makes sure the stop came in the middle of the sequence and not after its natural end.
    EXPECT_LT(inserted, 1000);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(core.Count("InsertImage"), inserted);
}

// Without a count, or with the core's largest, a sequence runs until stopped.
TEST_F(Adapter, ContinuousSequenceInsertsUntilStopped) {
    Ready();
    // 12 s and 345,678 µs are 12,345.678 ms, which the tag rounds to "12345.68". The clock is set
    // before the start, as the tag carries the start time.
    core.now = MM::MMTime{12, 345678};
    // The messages sent so far are kept, so that the checks below measure the increase and not a
    // total.
    const int stopsBefore = Received(0x400a);
    ASSERT_EQ(camera->StartSequenceAcquisition(LONG_MAX, 0, false), DEVICE_OK);
    // The overload without a count, called on top of the running sequence. It answers DEVICE_OK,
    // and the single PrepareForAcq shows that nothing was started anew.
    EXPECT_EQ(camera->StartSequenceAcquisition(0.0), DEVICE_OK) << "a running sequence is left alone";
    EXPECT_EQ(core.Count("PrepareForAcq"), 1);
    EXPECT_TRUE(camera->IsCapturing());

    EXPECT_TRUE(core.WaitFor("InsertImage", 12, 10s));
    EXPECT_EQ(emulator::Export<int (*)()>("EmulatorIsStreaming")(), 1);
    ASSERT_EQ(camera->StopSequenceAcquisition(), DEVICE_OK);
    EXPECT_FALSE(camera->IsCapturing());
    EXPECT_EQ(core.FinishedCodes(), std::vector<int>{DEVICE_OK});
    EXPECT_EQ(emulator::Export<int (*)()>("EmulatorIsStreaming")(), 0);
    EXPECT_EQ(Received(0x400a), stopsBefore + 2) << "from the thread as it ends, and from the stop";

    const int inserted = core.Count("InsertImage");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(core.Count("InsertImage"), inserted);
    EXPECT_EQ(Tag(core.LastImage(), "StartTime-ms"), "12345.68");

    EXPECT_EQ(camera->StopSequenceAcquisition(), DEVICE_OK);
    EXPECT_EQ(Received(0x400a), stopsBefore + 2) << "a stop without a sequence sends nothing";
}

// The user switches the colour mode and the camera model while a continuous
// sequence runs (µManager's live view): every image the core takes is one
// whole camera frame of the geometry it is inserted as, and the sequence
// goes on through the switches.
TEST_F(Adapter, ModeAndModelSwitchesDuringASequenceInsertOnlyWholeFrames) {
    Ready();
    // The callback changes these from the sequence's side, so the test reads them after the stop.
    int images = 0, wrong = 0;  // under the core's lock
    std::string firstWrong;
    core.onImage = [&](const RecordingCore::Image& image) {
        // The image arrives while the callback runs, so the number served last is taken as the
        // frame it should show; -1 stands for none served.
        const std::vector<int> served = emulator::Served(1);
        const int frame = served.empty() ? -1 : served.back();
        ++images;
        // Width and height must fit the same model, so an image with the old width and the new
        // height counts as wrong.
        bool model = false;
        for (const emulator::CameraModel& m : emulator::kCameras)
            model = model || (image.width == static_cast<unsigned>(m.width) &&
                              image.height == static_cast<unsigned>(m.height));
        const bool depth = image.bytesPerPixel == 1 || image.bytesPerPixel == 4;
        if (model && depth &&
            WrongSamples(image.pixels.data(), frame, image.width, image.height, image.bytesPerPixel) == 0)
            return;
        if (wrong++ == 0)
            firstWrong = std::to_string(image.width) + " x " + std::to_string(image.height) + " x " +
                         std::to_string(image.bytesPerPixel) + " of frame " + std::to_string(frame);
    };
    ASSERT_EQ(camera->StartSequenceAcquisition(LONG_MAX, 0, false), DEVICE_OK);
    ASSERT_TRUE(core.WaitFor("InsertImage", 2, 10s));
    const char* const models[] = {"TovCam XS", "TovCam HD"};
    // Colour mode changes on each turn and the model on each third one (XS at 0, HD at 3, XS at
    // 6), with pauses of 0 to 30 ms. The periods differ, so the switches meet the frame stream at
    // shifting moments. The pauses add up to 870 ms.
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(device->SetProperty("01-Color mode", i % 2 ? "Gray" : "Color"), DEVICE_OK);
        if (i % 3 == 0) {
            EXPECT_EQ(device->SetProperty("02-Camera select", models[(i / 3) % 2]), DEVICE_OK);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 7 * 5));
    }
    const int switched = core.Count("InsertImage");
    EXPECT_TRUE(core.WaitFor("InsertImage", switched + 3, 10s)) << "the sequence stalled after the switches";
    ASSERT_EQ(camera->StopSequenceAcquisition(), DEVICE_OK);
    // The callback refers to locals of this test, while the core lives on into TearDown.
    core.onImage = nullptr;
    EXPECT_EQ(core.FinishedCodes(), std::vector<int>{DEVICE_OK});
    EXPECT_EQ(core.Count("InsertImage incompatible"), 0);
    // Without a minimum, a sequence that stalled early would pass for lack of images to find
    // wrong.
    EXPECT_GT(images, 20);
    EXPECT_EQ(wrong, 0) << "of " << images << " images; the first: " << firstWrong;
}

TEST_F(Adapter, SnapStopsARunningSequenceFirst) {
    Ready();
    ASSERT_EQ(camera->StartSequenceAcquisition(0.0), DEVICE_OK);
    ASSERT_TRUE(core.WaitFor("InsertImage", 2, 10s));
    ASSERT_EQ(camera->SnapImage(), DEVICE_OK);
    const auto calls = core.Calls();
    ASSERT_FALSE(calls.empty());
    // The snap's own image comes last, so the sequence had been finished before it was taken and
    // no image of the sequence came in behind it.
    EXPECT_EQ(calls.back(), "InsertImage");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "AcqFinished"), 1);
    EXPECT_EQ(emulator::Export<int (*)()>("EmulatorIsStreaming")(), 0);
    EXPECT_EQ(WrongSamples(camera->GetImageBuffer(), PicNum(), 1920, 1080, 4), 0);
}

TEST_F(Adapter, RefusedPreparationStartsNoSequence) {
    Ready();
    // Any code other than DEVICE_OK would do. The continuous start passes it on unchanged, while
    // the counted one turns it into DEVICE_ERR.
    core.prepareResult = 7;
    EXPECT_EQ(camera->StartSequenceAcquisition(0.0), 7);
    EXPECT_EQ(camera->StartSequenceAcquisition(5, 0, true), DEVICE_ERR);
    // Gives a sequence thread started by mistake the time to show itself in the counts below.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(Received(0x4009), 0);
    EXPECT_EQ(core.Count("InsertImage"), 0);
}

TEST_F(Adapter, DeletingTheDeviceStopsItsSequence) {
    Ready();
    ASSERT_EQ(camera->StartSequenceAcquisition(0.0), DEVICE_OK);
    ASSERT_TRUE(core.WaitFor("InsertImage", 2, 10s));
    // No stop comes first, so the deletion has to end the sequence and wait for its thread: the
    // module is unloaded right after, and a thread still running would lose its code.
    Close();
    EXPECT_EQ(core.Count("AcqFinished"), 1);
    const int inserted = core.Count("InsertImage");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(core.Count("InsertImage"), inserted);
}

// ---- the core's layout ---------------------------------------------------

// A camera built for this (MinGW) layout only, as the adapter would be
// without its boundary.
class MinGWLayoutCamera : public CCameraBase<MinGWLayoutCamera> {
public:
    // Shows which member a call really landed in: it rises when Shutdown is entered, whatever the
    // caller meant to call.
    int shutdowns = 0;
    int Initialize() override { return DEVICE_OK; }
    int Shutdown() override { return ++shutdowns, DEVICE_OK; }
    void GetName(char* name) const override { CDeviceUtils::CopyLimitedString(name, "MinGW"); }
    int SnapImage() override { return DEVICE_OK; }
    const unsigned char* GetImageBuffer() override { return nullptr; }
    unsigned GetImageWidth() const override { return 0; }
    unsigned GetImageHeight() const override { return 0; }
    unsigned GetImageBytesPerPixel() const override { return 1; }
    long GetImageBufferSize() const override { return 0; }
    unsigned GetBitDepth() const override { return 8; }
    int GetBinning() const override { return 1; }
    int SetBinning(int) override { return DEVICE_ERR; }
    void SetExposure(double) override {}
    double GetExposure() const override { return 0; }
    int SetROI(unsigned, unsigned, unsigned, unsigned) override { return DEVICE_OK; }
    int GetROI(unsigned&, unsigned&, unsigned&, unsigned&) override { return DEVICE_OK; }
    int ClearROI() override { return DEVICE_OK; }
    int IsExposureSequenceable(bool& s) const override { return s = false, DEVICE_OK; }
};

// The test core calls through the MSVC layout, as the real core does: the
// adapter's device answers its type, a MinGW-layout object answers another
// slot (two destructor entries shift every member by one).
TEST_F(Adapter, CoreCallsThroughTheMsvcLayoutWhichAMinGWLayoutDeviceDoesNotHave) {
    EXPECT_EQ(device->GetType(), MM::CameraDevice);

    MinGWLayoutCamera mingw;
    RecordingCore other;
    // No delete function is passed, since the object lives on the stack.
    MM::Camera* face = other.Attach(static_cast<MM::Device*>(&mingw), nullptr);
    // The call lands in Shutdown, whose DEVICE_OK is 0, while the camera type is 2, so the answer
    // cannot pass for the right one by chance.
    EXPECT_NE(face->GetType(), MM::CameraDevice);
    EXPECT_EQ(mingw.shutdowns, 1) << "the type slot landed on the member before it";
    other.Release(face);
}

// ---- what the kit's bases answer ----------------------------------------

TEST_F(Adapter, GeometryBinningAndSequencesAreFixed) {
    Ready();
    EXPECT_EQ(camera->SetBinning(2), DEVICE_ERR);
    EXPECT_EQ(camera->GetBinning(), 1);
    // Accepted without effect: the region read back is the full image. The 9s and 0s that x, y, w
    // and h start with differ from the expected values, so values left unwritten would fail.
    EXPECT_EQ(camera->SetROI(10, 10, 100, 100), DEVICE_OK);
    unsigned x = 9, y = 9, w = 0, h = 0;
    EXPECT_EQ(camera->GetROI(x, y, w, h), DEVICE_OK);
    EXPECT_EQ(std::vector<unsigned>({x, y, w, h}), std::vector<unsigned>({0, 0, 1920, 1080}));
    EXPECT_EQ(camera->ClearROI(), DEVICE_OK);

    // Starts as true so that the answer false must have been written by the call.
    bool sequenceable = true;
    EXPECT_EQ(camera->IsExposureSequenceable(sequenceable), DEVICE_OK);
    EXPECT_FALSE(sequenceable);
    long length = 0;
    EXPECT_EQ(camera->GetExposureSequenceMaxLength(length), DEVICE_UNSUPPORTED_COMMAND);
    EXPECT_EQ(camera->StartExposureSequence(), DEVICE_UNSUPPORTED_COMMAND);
    EXPECT_EQ(camera->AddToExposureSequence(5), DEVICE_UNSUPPORTED_COMMAND);
    EXPECT_EQ(device->StartPropertySequence("09-Exposure"), DEVICE_PROPERTY_NOT_SEQUENCEABLE);

    char name[MM::MaxStrLength];
    // The name is "Grayscale" although the camera is in colour mode and reports four components;
    // component 1 does not exist by name.
    EXPECT_EQ(camera->GetComponentName(0, name), DEVICE_OK);
    EXPECT_STREQ(name, "Grayscale");
    EXPECT_EQ(camera->GetComponentName(1, name), DEVICE_NONEXISTENT_CHANNEL);
    EXPECT_EQ(camera->GetNumberOfChannels(), 1u);
    // The channel number is ignored, and even one out of range gives the same buffer.
    EXPECT_EQ(camera->GetImageBuffer(3), camera->GetImageBuffer());
    EXPECT_FALSE(device->Busy());
    EXPECT_EQ(device->DetectDevice(), MM::Unimplemented);
}

}  // namespace
