/*
 * Loads the adapter as a DLL and drives it through long sequences and random cycles of snaps,
 * switches, shutdowns and deletions, watching the images it inserts and what the process consumes.
 * Run() builds a Driver whose All() warms the device up, takes a baseline, runs the sequences and
 * cycles, and compares the final figures with that baseline. Each device has its own CheckingCore,
 * which checks images on the inserting thread and writes to the same locked FaultLog as the
 * driver. The main loops end once that log holds a fault. A Watchdog thread ends the process if a
 * guarded call hangs.
 */
#include "AdapterEndurance.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "DeviceBase.h"
#include "EmulatorFrame.h"
#include "EmulatorProbe.h"
#include "LoadedModule.h"
#include "MMDevice.h"
#include "ProcessFigures.h"
#include "RecordingCore.h"

using namespace std::chrono_literals;

namespace endurance {

namespace {

// What may grow between the end of the warm-up and the end of the run. The
// warm-up has made every size of frame and buffer once; what is left is the
// allocator's and Wine's own slack, a few handles and megabytes. A handle, a
// thread or a frame buffer lost by any one kind of cycle passes these within
// a few of that kind.
constexpr long kHandleSlack = 6;
constexpr long kThreadSlack = 2;
constexpr double kPrivateSlackMB = 24;

// A broken frame path can fault on image after image, so the log stores the text of the first 20
// faults and merely counts the rest.
constexpr size_t kFaultsKept = 20;

Usage Measure() {
    const testutil::ProcessFigures figures = testutil::MeasureProcess();
    Usage u;
    u.privateMB = static_cast<double>(figures.privateBytes) / (1024.0 * 1024.0);
    u.handles = static_cast<long>(figures.handles);
    u.threads = static_cast<long>(figures.threads);
    return u;
}

// Each figure peaks on its own, so the three values may come from different moments of the run.
void KeepPeak(Usage& peak, const Usage& u) {
    peak.privateMB = std::max(peak.privateMB, u.privateMB);
    peak.handles = std::max(peak.handles, u.handles);
    peak.threads = std::max(peak.threads, u.threads);
}

// Text beyond 511 characters is cut off, and the terminator always fits. The arguments are C
// varargs: a std::string must be passed by c_str().
std::string Printf(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Faults from every thread, in the order they were found.
class FaultLog {
public:
    // Called from the driver's thread and, through CheckingCore, from the thread that is inserting
    // an image, hence the lock.
    void Add(const std::string& fault) {
        std::lock_guard<std::mutex> hold(lock_);
        ++count_;
        if (faults_.size() < kFaultsKept) faults_.push_back(fault);
    }
    // Returns a copy and leaves the log as it is. With 25 faults the result has 21 entries: the
    // first 20 texts and "... 25 faults in all".
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> hold(lock_);
        std::vector<std::string> all = faults_;
        if (count_ > faults_.size()) all.push_back(Printf("... %zu faults in all", count_));
        return all;
    }
    bool Any() {
        std::lock_guard<std::mutex> hold(lock_);
        return count_ != 0;
    }

private:
    std::mutex lock_;
    std::vector<std::string> faults_;
    size_t count_ = 0;
};

// Ends the process when a call does not return in time: a hang between the
// adapter and the core cannot be unwound, and a test that waits forever
// tells nothing.
class Watchdog {
public:
    explicit Watchdog(int seconds) : limit_(seconds), thread_([this] { Watch(); }) {}
    // The flag is set under the lock, so the watching thread cannot miss it between its test and
    // its wait. The lock is released before the join, because that thread needs it to wake up and
    // leave its loop.
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // Guards the calls made during its lifetime. A dog has one name and one deadline, so scopes
    // must follow each other and not nest: an inner scope would replace the outer one's deadline,
    // and its end would disarm both.
    class Scope {
    public:
        Scope(Watchdog& dog, std::string what) : dog_(dog) { dog_.Arm(std::move(what)); }
        ~Scope() { dog_.Disarm(); }

    private:
        Watchdog& dog_;
    };

private:
    // Moves the deadline and wakes the watching thread, which may be waiting without a time limit
    // or still until an older deadline.
    void Arm(std::string what) {
        std::lock_guard<std::mutex> hold(lock_);
        what_ = std::move(what);
        deadline_ = std::chrono::steady_clock::now() + limit_;
        armed_ = true;
        wake_.notify_all();
    }
    // Needs no wake-up: a watcher that sleeps on until the old deadline finds armed_ false there
    // and goes back to waiting.
    void Disarm() {
        std::lock_guard<std::mutex> hold(lock_);
        armed_ = false;
    }
    void Watch() {
        std::unique_lock<std::mutex> hold(lock_);
        while (!quit_) {
            if (!armed_) {
                wake_.wait(hold);
                continue;
            }
            // A copy, because the wait releases the lock and Arm() may change deadline_ meanwhile.
            const auto deadline = deadline_;
            // A timeout counts only if the same call is still armed. With a limit of 60 s, a call
            // armed at 0 s may end just before 60 s and the next be armed for about 120 s; the
            // timeout of the first then finds another deadline and the loop waits anew.
            if (wake_.wait_until(hold, deadline) == std::cv_status::timeout && armed_ && deadline_ == deadline) {
                std::fprintf(stderr, "endurance: the call \"%s\" hangs\n", what_.c_str());
                std::fflush(stderr);
                ExitProcess(3);
            }
        }
    }

    const std::chrono::seconds limit_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::string what_;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
    bool quit_ = false;
    // Declared last, as members are initialised in this order: the thread starts running Watch()
    // at once and must find the lock, the condition and both flags ready.
    std::thread thread_;
};

// How often the camera library created its camera since it was loaded.
int CameraCreations() {
    // Only the returned count is wanted, so no buffers are passed. Without the export the answer
    // is -1.
    auto creations = emulator::Export<int (*)(int*, char*, int)>("EmulatorLastCreate");
    return creations ? creations(nullptr, nullptr, 0) : -1;
}

// The newest frame the camera library rendered: the one the adapter is
// inserting while the core holds its image.
int NewestServed() {
    const std::vector<int> newest = emulator::Served(1);
    // With no frame served the answer is -1, which Check() reports as a fault, since it is not
    // above even the initial lastFrame_.
    return newest.empty() ? -1 : newest.back();
}

// A core that checks every image the device inserts: it must be the frame
// the camera just served, every byte of it, in one of the camera's geometries,
// later than every frame before it from the same load of the library, and
// carry the start time of the device's last sequence start.
class CheckingCore : public RecordingCore {
public:
    CheckingCore(FaultLog& faults, std::string name) : faults_(faults), name_(std::move(name)) {}

    using RecordingCore::InsertImage;
    // Runs on whichever thread the device inserts from, so a pause or a slow check here holds that
    // thread up inside its insertion.
    int InsertImage(const MM::Device* caller, const unsigned char* pixels, unsigned width, unsigned height,
                    unsigned bytesPerPixel, unsigned components, const char* serializedMetadata,
                    const bool doProcess) override {
        // A core busy with its buffer: a device that lets another thread
        // rewrite the pixels it hands over shows it here.
        if (const DWORD pause = insertPauseMs.load()) Sleep(pause);
        // Checked before the base class takes the image, so Images() already counts it by then.
        Check(pixels, width, height, bytesPerPixel, serializedMetadata);
        return RecordingCore::InsertImage(caller, pixels, width, height, bytesPerPixel, components,
                                          serializedMetadata, doProcess);
    }

    // The library was loaded afresh: its frame numbers start again.
    void NewLoad() {
        // Without this the first frame of a new load, numbered lower than the last one seen, would
        // be reported as out of order.
        std::lock_guard<std::mutex> hold(checkLock_);
        lastFrame_ = -1;
    }
    // The start time the images carry from here on.
    void Starting(MM::MMTime time) {
        // To be called before the device's start: it sets both the clock the device reads and the
        // text expected in the images. A time of 3 s and 250000 µs is 3250 ms, so the tag must
        // read "3250.00".
        std::lock_guard<std::mutex> hold(checkLock_);
        now = time;
        startTag_ = Printf("%.2f", time.getMsec());
    }
    // Counts from the creation of this core, so callers take the difference of two readings.
    long Images() {
        std::lock_guard<std::mutex> hold(checkLock_);
        return images_;
    }
    long PassedOver() {
        std::lock_guard<std::mutex> hold(checkLock_);
        return passedOver_;
    }

    std::atomic<DWORD> insertPauseMs{0};

private:
    void Check(const unsigned char* pixels, unsigned width, unsigned height, unsigned bytesPerPixel,
               const char* serializedMetadata) {
        const int frame = NewestServed();
        std::lock_guard<std::mutex> hold(checkLock_);
        // Counts wrong images too: the callers compare how many came, and what is wrong with one
        // goes to the fault log.
        ++images_;
        // After frame 7, frame 10 is in order and adds 2 to the passed-over count, for 8 and 9.
        // Frame 7 again, or a lower one, is a fault. The first frame after a load has no
        // predecessor and adds nothing.
        if (frame <= lastFrame_)
            faults_.Add(Printf("%s: frame %d inserted after frame %d", name_.c_str(), frame, lastFrame_));
        else if (lastFrame_ >= 0)
            passedOver_ += frame - lastFrame_ - 1;
        // The maximum keeps one late frame from lowering the mark that the following ones are held
        // to.
        lastFrame_ = std::max(lastFrame_, frame);

        // One whole camera frame of one of the camera's geometries, every
        // byte of it: an image put together from frames of two geometries
        // (the user switched the model or the colour mode while it was
        // fetched) differs somewhere.
        bool geometry = bytesPerPixel == 1 || bytesPerPixel == 4;
        // Width and height must match the same model: the width of one with the height of another
        // is refused.
        bool model = false;
        for (const emulator::CameraModel& m : emulator::kCameras)
            model = model || (width == static_cast<unsigned>(m.width) && height == static_cast<unsigned>(m.height));
        if (!geometry || !model) {
            faults_.Add(Printf("%s: image of frame %d is %u x %u x %u, no geometry of the camera's", name_.c_str(),
                               frame, width, height, bytesPerPixel));
            // The samples cannot be compared in an unknown geometry, so the pixel and metadata
            // checks are left out for this image.
            return;
        }
        // Of a 4-byte pixel the first three bytes are compared with the camera's samples; the
        // fourth is not looked at.
        const unsigned channels = bytesPerPixel == 4 ? 3 : 1;
        long wrong = 0;
        for (unsigned y = 0; y < height; ++y) {
            // Rows follow each other without padding: with a width of 640 and 4 bytes a pixel, row
            // 2 starts at byte 5120. The cast comes first so that the product is formed in size_t.
            const unsigned char* row = pixels + static_cast<size_t>(y) * width * bytesPerPixel;
            for (unsigned x = 0; x < width; ++x)
                for (unsigned c = 0; c < channels; ++c)
                    wrong += row[x * bytesPerPixel + c] !=
                             emulator::Sample(frame, static_cast<int>(x), static_cast<int>(y), static_cast<int>(c));
        }
        if (wrong)
            faults_.Add(Printf("%s: image of frame %d (%u x %u x %u) has %ld wrong samples", name_.c_str(), frame,
                               width, height, bytesPerPixel, wrong));

        // The image must carry the time given to Starting(). A missing tag becomes "(none)", which
        // matches no start time and so is reported as well.
        Metadata md;
        md.Restore(serializedMetadata);
        const std::string start = md.HasTag("StartTime-ms") ? md.GetSingleTag("StartTime-ms").GetValue() : "(none)";
        if (start != startTag_)
            faults_.Add(Printf("%s: frame %d carries start time %s, not %s", name_.c_str(), frame, start.c_str(),
                               startTag_.c_str()));
    }

    FaultLog& faults_;
    const std::string name_;
    // Guards the counters and the start tag, which the inserting thread and the driver's thread
    // share.
    std::mutex checkLock_;
    int lastFrame_ = -1;
    long images_ = 0;
    long passedOver_ = 0;
    std::string startTag_ = "0.00";  // a device that never started a sequence
};

// The adapter module, loaded as the core loads it.
struct Module {
    testutil::LoadedModule dll;
    void (*InitializeModuleData)() = nullptr;
    void* (*CreateDevice)(const char*) = nullptr;
    void (*DeleteDevice)(void*) = nullptr;

    bool Load(const std::string& path) {
        dll.Reset(LoadLibraryA(path.c_str()));
        InitializeModuleData = dll.Export<void (*)()>("InitializeModuleData");
        CreateDevice = dll.Export<void* (*)(const char*)>("CreateDevice");
        DeleteDevice = dll.Export<void (*)(void*)>("DeleteDevice");
        // All three exports are needed: devices are created and deleted through the last two, and
        // the first registers the module's devices, which must happen before one is created.
        if (!InitializeModuleData || !CreateDevice || !DeleteDevice) return false;
        InitializeModuleData();
        return true;
    }
};

class Driver {
public:
    // Keeps references, so options and figures must outlive the driver. The seed fixes the
    // sequence of random draws, while the timing of the threads still differs from run to run.
    Driver(const Options& options, Figures& figures)
        : options_(options), figures_(figures), dog_(options.watchdogSeconds), random_(options.seed) {}

    void All();

private:
    // One device as the core holds it, with a core of its own that checks
    // its images.
    struct Device {
        std::unique_ptr<CheckingCore> core;
        MM::Camera* camera = nullptr;
    };

    Device Create(const char* name);
    void Delete(Device& d);
    bool Initialize(Device& d);
    // Cycle 0 stands for the time before the cycles. Faults found by a CheckingCore go straight to
    // the log and carry the core's name in place of this prefix.
    void Fault(const std::string& what) {
        faults_.Add((cycle_ ? Printf("cycle %d: ", cycle_) : std::string("before the cycles: ")) + what);
    }
    // Here `more` is counted from the moment of the call, whereas WaitFinished() takes a total
    // since the core last forgot its records.
    bool WaitImages(Device& d, int more, const char* what);
    bool WaitFinished(Device& d, int count, const char* what);
    MM::MMTime NextStart();
    Usage Idle();

    void WarmUp();
    void LongSequences();
    void Cycle();

    void CountedSequence();
    void ContinuousSequence();
    void Snap(bool running);
    void ChangeProperty(bool running);
    void SwitchesDuringSequence();
    void PreparesDuringSequence();
    void ChangeExposure(bool running);
    void ShutdownDuringAcquisition();
    void DeleteDuringAcquisition();
    void SecondDevice(bool running);

    std::string Get(Device& d, const char* name);
    bool StartContinuous(Device& d);
    void Stop(Device& d);

    const Options& options_;
    Figures& figures_;
    FaultLog faults_;
    Watchdog dog_;
    std::mt19937 random_;
    // Declared before a_, so it is destroyed after it: the adapter's code has to be there as long
    // as a device may run it.
    Module module_;
    Device a_;
    long retiredImages_ = 0;  // images of the devices deleted before a_
    int cycle_ = 0;
    int devices_ = 0;
    long seconds_ = 0;  // the test core's clock: every start a second later
};

// Each device gets a new core with a running number, "camera 1", "second 2", so a fault tells
// which device it came from. When creation fails the camera pointer stays null, which the callers
// test before using it.
Driver::Device Driver::Create(const char* name) {
    Device d;
    d.core = std::make_unique<CheckingCore>(faults_, Printf("%s %d", name, ++devices_));
    Watchdog::Scope guard(dog_, "CreateDevice");
    d.camera = d.core->Attach(module_.CreateDevice("TovSDKcamera"), module_.DeleteDevice);
    // The core must be known to the device before Initialize(), which already inserts an image.
    if (d.camera) d.camera->SetCallback(d.core.get());
    else Fault("CreateDevice gave no device");
    return d;
}

// Does not call Shutdown() first, so a deletion in mid-sequence puts the adapter's destructor to
// the test. A device that was never created is passed over.
void Driver::Delete(Device& d) {
    Watchdog::Scope guard(dog_, "DeleteDevice");
    if (d.camera) d.core->Release(d.camera);
    d.camera = nullptr;
}

bool Driver::Initialize(Device& d) {
    // Comes before the call, because Initialize() itself inserts the first image of the new load.
    d.core->NewLoad();
    Watchdog::Scope guard(dog_, "Initialize");
    const int ret = d.camera->Initialize();
    if (ret != DEVICE_OK) Fault(Printf("Initialize answered %d", ret));
    return ret == DEVICE_OK;
}

// Waits for images beyond those already counted. The limit grows with the number: 10 images get 12
// s, 250 get 60 s. The wait ends by itself and so needs no watchdog scope.
bool Driver::WaitImages(Device& d, int more, const char* what) {
    const int target = d.core->Count("InsertImage") + more;
    if (d.core->WaitFor("InsertImage", target, std::chrono::milliseconds(10000 + 200 * more))) return true;
    Fault(Printf("%s: %d of %d images came", what, d.core->Count("InsertImage"), target));
    return false;
}

// Callers make the core forget its records before the start, so a count of 1 means the end of this
// very sequence and not of an earlier one.
bool Driver::WaitFinished(Device& d, int count, const char* what) {
    if (d.core->WaitFor("AcqFinished", count, 30s)) return true;
    Fault(Printf("%s: the sequence did not finish", what));
    return false;
}

// The random part stays below one second, so each start is later than the one before, even when
// 2.999999 s is followed by 3.000000 s.
MM::MMTime Driver::NextStart() {
    ++seconds_;
    return MM::MMTime(seconds_, static_cast<long>(random_() % 1000000));
}

std::string Driver::Get(Device& d, const char* name) {
    char value[MM::MaxStrLength] = {};
    Watchdog::Scope guard(dog_, name);
    const int ret = d.camera->GetProperty(name, value);
    if (ret != DEVICE_OK) Fault(Printf("reading %s answered %d", name, ret));
    return value;
}

bool Driver::StartContinuous(Device& d) {
    // Set before the start, as the first image may arrive before StartSequenceAcquisition()
    // returns.
    d.core->Starting(NextStart());
    Watchdog::Scope guard(dog_, "StartSequenceAcquisition");
    const int ret = d.camera->StartSequenceAcquisition(0.0);
    if (ret != DEVICE_OK) Fault(Printf("StartSequenceAcquisition answered %d", ret));
    return ret == DEVICE_OK;
}

// Also used when nothing runs: a stop without a sequence must answer DEVICE_OK as well.
void Driver::Stop(Device& d) {
    Watchdog::Scope guard(dog_, "StopSequenceAcquisition");
    if (const int ret = d.camera->StopSequenceAcquisition(); ret != DEVICE_OK)
        Fault(Printf("StopSequenceAcquisition answered %d", ret));
    if (d.camera->IsCapturing()) Fault("still capturing after the stop");
}

// Measured always in one state (initialised, idle, the large colour frame
// snapped), so that what the camera's mode sizes does not count as growth.
Usage Driver::Idle() {
    {
        Watchdog::Scope guard(dog_, "measuring");
        a_.camera->SetProperty("02-Camera select", "TovCam HD");
        a_.camera->SetProperty("01-Color mode", "Color");
        if (a_.camera->SnapImage() != DEVICE_OK) Fault("a snap before measuring failed");
    }
    // Drops what the core has recorded so far, so that its records do not weigh on the measure.
    a_.core->Forget();
    const Usage u = Measure();
    KeepPeak(figures_.peak, u);
    return u;
}

// Every size of frame and buffer, a reload, a deletion and a second device
// once, so that what the process allocates for good is there before the
// measure the rest of the run is held to.
void Driver::WarmUp() {
    // Passes through all four combinations of model and colour mode and ends with the large model
    // in colour, the state that Idle() measures in.
    for (const char* model : {"TovCam XS", "TovCam HD"})
        for (const char* mode : {"Gray", "Color"}) {
            Watchdog::Scope guard(dog_, "warm-up");
            a_.camera->SetProperty("02-Camera select", model);
            a_.camera->SetProperty("01-Color mode", mode);
            a_.camera->SnapImage();
        }
    if (StartContinuous(a_)) WaitImages(a_, 10, "warm-up sequence");
    Stop(a_);
    ShutdownDuringAcquisition();
    DeleteDuringAcquisition();
    SecondDevice(true);
    CountedSequence();
    ChangeExposure(false);
    if (StartContinuous(a_)) ChangeProperty(true);
    Stop(a_);
    SwitchesDuringSequence();
    // The table of operations is to show only what follows the warm-up. Faults and peaks recorded
    // so far stay.
    figures_.operations.clear();
}

// Sequences of up to 250 images, the counted and the continuous form by
// turns, until the images asked for have come.
void Driver::LongSequences() {
    bool counted = true;
    while (figures_.sequenceImages < options_.frames && !faults_.Any()) {
        // With 600 frames asked for, 250 come counted, then at least 250 continuous, then at most
        // 100 counted. A continuous sequence may insert more than n before its stop takes effect,
        // and the actual number is what gets added below.
        const int n = static_cast<int>(std::min<long>(250, options_.frames - figures_.sequenceImages));
        a_.core->Forget();
        const long before = a_.core->Images();
        if (counted) {
            a_.core->Starting(NextStart());
            {
                Watchdog::Scope guard(dog_, "StartSequenceAcquisition (counted)");
                if (a_.camera->StartSequenceAcquisition(n, 0, true) != DEVICE_OK) Fault("a counted start failed");
            }
            // The start returns while the sequence thread is still inserting, so the images are
            // counted only after the core has heard the end.
            WaitFinished(a_, 1, "long counted sequence");
            Stop(a_);
            // A counted sequence must insert exactly n images. The continuous form below has no
            // such check, since it runs on until it is stopped.
            if (a_.core->Images() - before != n)
                Fault(Printf("a counted sequence of %d inserted %ld", n, a_.core->Images() - before));
        } else {
            if (StartContinuous(a_)) WaitImages(a_, n, "long continuous sequence");
            Stop(a_);
        }
        figures_.sequenceImages += a_.core->Images() - before;
        ++figures_.operations[counted ? "long counted sequence" : "long continuous sequence"];
        counted = !counted;
        KeepPeak(figures_.peak, Measure());
        if (options_.progress)
            std::fprintf(options_.progress, "endurance: %ld of %ld sequence images\n", figures_.sequenceImages,
                         options_.frames);
    }
    figures_.passedOver = a_.core->PassedOver();
}

void Driver::CountedSequence() {
    // Draws 1 to 12 images, so the shortest possible sequence occurs too.
    const int n = 1 + static_cast<int>(random_() % 12);
    a_.core->Forget();
    const long before = a_.core->Images();
    a_.core->Starting(NextStart());
    {
        Watchdog::Scope guard(dog_, "StartSequenceAcquisition (counted)");
        if (a_.camera->StartSequenceAcquisition(n, 0, random_() % 2 == 0) != DEVICE_OK) Fault("a counted start failed");
    }
    if (WaitFinished(a_, 1, "counted sequence") && a_.core->Images() - before != n)
        Fault(Printf("a counted sequence of %d inserted %ld", n, a_.core->Images() - before));
    // The sequence thread marks itself stopped before it tells the core, so a device whose end has
    // been heard must no longer report capturing.
    if (a_.camera->IsCapturing()) Fault("a counted sequence still captures after its end");
    Stop(a_);
    ++figures_.operations["counted sequence"];
}

void Driver::ContinuousSequence() {
    if (StartContinuous(a_)) WaitImages(a_, 2 + static_cast<int>(random_() % 6), "continuous sequence");
    {
        Watchdog::Scope guard(dog_, "StartSequenceAcquisition (running)");
        // Called directly and not by StartContinuous(), which would set a new expected start time
        // while the running sequence still inserts images with the old one. The device must accept
        // this start.
        if (a_.camera->StartSequenceAcquisition(0.0) != DEVICE_OK) Fault("a start while running was refused");
    }
    Stop(a_);
    Stop(a_);  // a stop without a sequence
    ++figures_.operations["continuous sequence"];
}

// The caller starts the sequence; `running` only selects the labels. The snap must end a running
// sequence and leave an image in the core's buffer either way.
void Driver::Snap(bool running) {
    Watchdog::Scope guard(dog_, running ? "SnapImage (running)" : "SnapImage");
    const int before = a_.core->Count("InsertImage");
    if (const int ret = a_.camera->SnapImage(); ret != DEVICE_OK) Fault(Printf("SnapImage answered %d", ret));
    if (a_.camera->IsCapturing()) Fault("the snap left the sequence running");
    if (a_.core->Count("InsertImage") <= before) Fault("the snap inserted no image");
    ++figures_.operations[running ? "snap during a sequence" : "snap"];
}

void Driver::ChangeProperty(bool running) {
    struct Choice {
        const char* name;
        std::vector<std::string> values;
    };
    // The values are written just as the property reads them back, for instance "2.5000", because
    // the comparison below is one of text.
    static const Choice choices[] = {
        {"01-Color mode", {"Color", "Gray"}},
        {"02-Camera select", {"TovCam HD", "TovCam XS"}},
        {"03-Live", {"Live 30 fps", "Live 15 fps", "Live 7.5 fps"}},
        {"04-Capture shot", {"Shot Normal", "Shot Fine"}},
        {"05-Fast capture", {"Yes", "No"}},
        {"08-Intensity", {"0", "37", "100"}},
        {"10-Gain", {"1.0000", "2.5000", "7.7500"}},
        {"12-Contrast", {"10", "90"}},
        {"14-Gamma", {"0.2000", "1.0000", "2.0000"}},
    };
    const Choice& c = choices[random_() % std::size(choices)];
    const std::string& value = c.values[random_() % c.values.size()];
    {
        Watchdog::Scope guard(dog_, Printf("SetProperty %s", c.name));
        if (const int ret = a_.camera->SetProperty(c.name, value.c_str()); ret != DEVICE_OK)
            Fault(Printf("setting %s to %s answered %d", c.name, value.c_str(), ret));
    }
    if (const std::string now = Get(a_, c.name); now != value)
        Fault(Printf("%s reads %s after it was set to %s", c.name, now.c_str(), value.c_str()));
    // Proves that the change did not end the sequence. Two images are awaited, as the first may
    // have been fetched before the change.
    if (running) WaitImages(a_, 2, "sequence after a property change");
    ++figures_.operations[running ? "property change during a sequence" : "property change"];
}

// The user switches the colour mode and the camera model in quick turns
// while µManager's live view runs: the sequence goes on, and every image it
// inserts meanwhile is checked whole by the core.
void Driver::SwitchesDuringSequence() {
    if (!StartContinuous(a_)) return;
    WaitImages(a_, 1, "sequence before the switches");
    static const char* const models[] = {"TovCam HD", "TovCam XS"};
    static const char* const modes[] = {"Color", "Gray"};
    // Makes 4 to 15 switches, about a third of them of the model. The same value may be drawn
    // twice running, so a switch that changes nothing is covered too.
    const int switches = 4 + static_cast<int>(random_() % 12);
    for (int i = 0; i < switches; ++i) {
        const bool model = random_() % 3 == 0;
        const char* name = model ? "02-Camera select" : "01-Color mode";
        const char* value = model ? models[random_() % 2] : modes[random_() % 2];
        {
            Watchdog::Scope guard(dog_, Printf("SetProperty %s during a sequence", name));
            if (const int ret = a_.camera->SetProperty(name, value); ret != DEVICE_OK)
                Fault(Printf("setting %s to %s during a sequence answered %d", name, value, ret));
        }
        // Pauses of 0 to 39 ms let the switches fall at different points of the sequence thread's
        // fetching and inserting.
        std::this_thread::sleep_for(std::chrono::milliseconds(random_() % 40));
    }
    WaitImages(a_, 2, "sequence after the switches");
    Stop(a_);
    ++figures_.operations["colour mode and camera switched during a sequence"];
}

// A script asks the core to prepare a sequence again and again while
// µManager's live view runs, and the user switches the colour mode among
// the prepares: the live view goes on, and every image the core receives is
// one whole frame of the geometry its buffer was set up for.
void Driver::PreparesDuringSequence() {
    // Starts the counts anew, so that the incompatible images looked up at the end are those of
    // this test alone.
    a_.core->Forget();
    if (!StartContinuous(a_)) return;
    WaitImages(a_, 1, "sequence before the prepares");
    const long before = a_.core->Images();
    static const char* const modes[] = {"Color", "Gray"};
    // Holds each image in the core a little longer, so that a prepare or a switch is likely to
    // fall while its pixels are still being read. Set back to 0 after the loop, as other tests use
    // the same core.
    a_.core->insertPauseMs = 2;
    int done = 0;
    // Leaves early when the sequence ends by itself, which is then reported with the number of
    // prepares done.
    for (; done < options_.prepares && a_.camera->IsCapturing(); ++done) {
        {
            Watchdog::Scope guard(dog_, "PrepareSequenceAcqusition during a sequence");
            if (const int ret = a_.camera->PrepareSequenceAcqusition(); ret != DEVICE_OK)
                Fault(Printf("PrepareSequenceAcqusition during a sequence answered %d", ret));
        }
        if (random_() % 4 == 0) {
            const char* mode = modes[random_() % 2];
            Watchdog::Scope guard(dog_, "SetProperty 01-Color mode among the prepares");
            if (const int ret = a_.camera->SetProperty("01-Color mode", mode); ret != DEVICE_OK)
                Fault(Printf("setting 01-Color mode to %s among the prepares answered %d", mode, ret));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random_() % 10));
    }
    a_.core->insertPauseMs = 0;
    figures_.sequenceImagesDuringPrepares += a_.core->Images() - before;
    if (!a_.camera->IsCapturing()) {
        Fault(Printf("the sequence ended by itself after %d of %d prepares", done, options_.prepares));
    } else {
        WaitImages(a_, 2, "sequence after the prepares");
    }
    if (const int refused = a_.core->Count("InsertImage incompatible"))
        Fault(Printf("%d images among the prepares were not of the geometry the core's buffer was set up for",
                     refused));
    Stop(a_);
    ++figures_.operations["prepares during a sequence, colour mode switched"];
}

// Whatever the core asks, the camera, GetExposure and the property tell one
// exposure, held within the property's limits.
void Driver::ChangeExposure(bool running) {
    // A quarter of the draws take one of these extremes. The others lie between -200 and 2799.999
    // ms, so some fall below zero as well.
    static const double odd[] = {-10, -1e9, 1e9, std::numeric_limits<double>::infinity(), 0};
    const double asked = random_() % 4 == 0 ? odd[random_() % std::size(odd)]
                                            : -200.0 + static_cast<double>(random_() % 3000000) / 1000.0;
    double lower = 0, upper = 0, held = 0;
    {
        Watchdog::Scope guard(dog_, "SetExposure");
        a_.camera->SetExposure(asked);
        held = a_.camera->GetExposure();
        a_.camera->GetPropertyLowerLimit("09-Exposure", lower);
        a_.camera->GetPropertyUpperLimit("09-Exposure", upper);
    }
    // The request is clamped to the limits read back from the device: within 1..2000, -10 gives 1
    // and infinity gives 2000. The tolerance below covers the camera's rounding, as six places of
    // a second are steps of 0.001 ms.
    const double expected = std::min(std::max(asked, lower), upper);
    // The camera keeps seconds to six places.
    if (std::fabs(held - expected) > 0.0015)
        Fault(Printf("SetExposure(%g) within %g..%g gave %g", asked, lower, upper, held));
    // Compared with the value GetExposure() told and not with the expected one, so here the two
    // readings must agree to all four places.
    if (const std::string property = Get(a_, "09-Exposure"); property != Printf("%.4f", held))
        Fault(Printf("09-Exposure reads %s while GetExposure tells %.4f", property.c_str(), held));
    if (running) WaitImages(a_, 2, "sequence after an exposure change");
    ++figures_.operations[running ? "exposure change during a sequence" : "exposure change"];
}

void Driver::ShutdownDuringAcquisition() {
    if (StartContinuous(a_)) WaitImages(a_, 2, "sequence before the shutdown");
    {
        Watchdog::Scope guard(dog_, "Shutdown (running)");
        // Shutdown is called on purpose without a stop: it has to end the sequence thread itself
        // before the camera library is unloaded.
        if (a_.camera->Shutdown() != DEVICE_OK) Fault("Shutdown failed");
    }
    if (a_.camera->IsCapturing()) Fault("capturing after the shutdown");
    if (emulator::Loaded()) Fault("the camera library is still loaded after the shutdown");
    a_.core->Forget();
    // The records were dropped just before, so the single image must come from Initialize().
    if (Initialize(a_) && a_.core->Count("InsertImage") != 1) Fault("the new load did not prime the core's buffer");
    ++figures_.operations["shutdown during a sequence, initialise"];
}

void Driver::DeleteDuringAcquisition() {
    if (StartContinuous(a_)) WaitImages(a_, 2, "sequence before the deletion");
    Delete(a_);
    if (emulator::Loaded()) Fault("the camera library is still loaded after the deletion");
    // Added before a_ is replaced, because the new device's core starts counting from zero.
    retiredImages_ += a_.core->Images();
    a_ = Create("camera");
    if (a_.camera) Initialize(a_);
    ++figures_.operations["deletion during a sequence, new device"];
}

// Checks that a device which does not hold the camera can neither use it nor disturb the one that
// does. a_ stays initialised throughout.
void Driver::SecondDevice(bool running) {
    if (running && StartContinuous(a_)) WaitImages(a_, 2, "sequence before the second device");
    Device b = Create("second");
    if (b.camera) {
        Watchdog::Scope guard(dog_, "second device");
        const int creations = CameraCreations();
        const int ret = b.camera->Initialize();
        char text[MM::MaxStrLength] = {};
        b.camera->GetErrorText(ret, text);
        // Two conditions: the call must fail, and the text for its code must tell the user that
        // the camera is in use.
        if (ret == DEVICE_OK || std::string(text).find("in use") == std::string::npos)
            Fault(Printf("the second device's Initialize answered %d: %s", ret, text));
        // A refused device must not reach the library at all. Creating the camera again would show
        // in this count even if the call then failed.
        if (CameraCreations() != creations)
            Fault("the second device created the camera again");
        if (b.camera->SnapImage() == DEVICE_OK) Fault("the second device snapped");
        // These calls reach a device without a camera. They must return; whether they touched the
        // first device's camera shows in the checks that follow.
        b.camera->SetExposure(1);
        b.camera->StopSequenceAcquisition();
        b.camera->Shutdown();
    }
    Delete(b);
    // b.core is still there after the deletion, so its count covers the whole life of the second
    // device, its destruction included.
    if (b.core->Count("InsertImage") != 0) Fault("the second device inserted images");
    if (!emulator::Loaded()) Fault("the second device unloaded the camera library");
    if (running) {
        WaitImages(a_, 3, "the first device's sequence after the second's deletion");
        Stop(a_);
    }
    // A last snap shows that the first device still works after the second has gone.
    Snap(false);
    ++figures_.operations[running ? "second device during a sequence" : "second device"];
}

void Driver::Cycle() {
    a_.core->Forget();
    // Retired images are included because a cycle may replace a_ and its core. If 3 more images
    // come on a core that had 500 and the new core gets 1, the sum goes from 500 to 504 and the
    // cycle counts 4.
    const long before = retiredImages_ + a_.core->Images();
    const bool running = random_() % 2 == 0;
    // Nine kinds of cycle with equal chances; the default branch is number 7.
    switch (random_() % 9) {
    case 8: SwitchesDuringSequence(); break;
    case 0: CountedSequence(); break;
    case 1: ContinuousSequence(); break;
    case 2:
        if (running && StartContinuous(a_)) WaitImages(a_, 1, "sequence before the snap");
        Snap(running);
        break;
    case 3:
        if (running) StartContinuous(a_);
        ChangeProperty(running);
        break;
    case 4:
        if (running) StartContinuous(a_);
        ChangeExposure(running);
        break;
    case 5: ShutdownDuringAcquisition(); break;
    case 6: DeleteDuringAcquisition(); break;
    default: SecondDevice(running); break;
    }
    // Leaves the device idle for the next cycle, whichever branch ran.
    Stop(a_);
    figures_.cycleImages += retiredImages_ + a_.core->Images() - before;
}

void Driver::All() {
    const auto began = std::chrono::steady_clock::now();
    // Taken before the adapter is loaded, for the report only. Growth is judged against the
    // figures after the warm-up.
    figures_.start = Measure();
    if (!module_.Load(options_.adapterPath)) {
        Fault("the adapter " + options_.adapterPath + " does not load");
    } else {
        a_ = Create("camera");
        if (a_.camera && Initialize(a_)) {
            WarmUp();
            figures_.afterWarmUp = Idle();
            if (options_.progress) std::fprintf(options_.progress, "endurance: warmed up\n");
            LongSequences();
            if (!faults_.Any()) PreparesDuringSequence();
            figures_.afterSequences = Idle();
            // Ends at the first cycle with a fault, so that the report is not swamped by what
            // follows from it.
            for (cycle_ = 1; cycle_ <= options_.cycles && !faults_.Any(); ++cycle_) {
                Cycle();
                ++figures_.cycles;
                if (cycle_ % 25 == 0) {
                    KeepPeak(figures_.peak, Measure());
                    if (options_.progress)
                        std::fprintf(options_.progress, "endurance: %d of %d cycles\n", cycle_, options_.cycles);
                }
            }
            figures_.end = Idle();
            const Usage& w = figures_.afterWarmUp;
            const Usage& e = figures_.end;
            // The limits themselves are still allowed: 6 more handles pass, 7 are a fault.
            if (e.handles - w.handles > kHandleSlack) Fault(Printf("handles grew from %ld to %ld", w.handles, e.handles));
            if (e.threads - w.threads > kThreadSlack) Fault(Printf("threads grew from %ld to %ld", w.threads, e.threads));
            if (e.privateMB - w.privateMB > kPrivateSlackMB)
                Fault(Printf("private memory grew from %.1f MB to %.1f MB", w.privateMB, e.privateMB));
        }
        // Done even when Initialize() failed, so that the library must be unloaded on that path
        // too.
        Delete(a_);
        if (emulator::Loaded()) Fault("the camera library is still loaded after the last deletion");
    }
    figures_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    figures_.faults = faults_.Take();
}

}  // namespace

Figures Run(const Options& options) {
    Figures figures;
    // The driver is a temporary and gone when this statement ends, the watchdog's thread with it,
    // so nothing writes to figures any more when they are returned.
    Driver(options, figures).All();
    return figures;
}

void Print(std::FILE* out, const Options& options, const Figures& f) {
    auto usage = [&](const char* when, const Usage& u) {
        std::fprintf(out, "  %-16s private %7.1f MB  handles %5ld  threads %3ld\n", when, u.privateMB, u.handles,
                     u.threads);
    };
    std::fprintf(out, "endurance of the adapter, seed %u: %.1f s\n", options.seed, f.seconds);
    std::fprintf(out, "  long sequences: %ld images in order (%ld camera frames passed over between polls)\n",
                 f.sequenceImages, f.passedOver);
    std::fprintf(out, "  prepares during a sequence: %d, the sequence meanwhile %ld images\n", options.prepares,
                 f.sequenceImagesDuringPrepares);
    std::fprintf(out, "  cycles: %d, %ld images\n", f.cycles, f.cycleImages);
    for (const auto& [what, count] : f.operations) std::fprintf(out, "    %-40s %5d\n", what.c_str(), count);
    usage("at start", f.start);
    usage("after warm-up", f.afterWarmUp);
    usage("after sequences", f.afterSequences);
    usage("at end", f.end);
    usage("peak", f.peak);
    // Printed only for an empty fault list; otherwise one line follows for each kept fault and,
    // beyond 20, one with the total.
    if (f.faults.empty()) std::fprintf(out, "  clean\n");
    for (const auto& fault : f.faults) std::fprintf(out, "  FAULT %s\n", fault.c_str());
    std::fflush(out);
}

}  // namespace endurance
