// The stand-in host loads the test driver and drives it as the imaging host
// does: plain entry points, decorated exports, VInput calls, callbacks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "CHostInputFace.h"
#include "CTestHost.h"

using namespace Quilab::Camera;

namespace {

// DriverKeepsItsSettingsWithTheHost compares this with the file name of the driver's module path,
// so it has to stay a bare name without a directory.
const char kDriver[] = "vi_test_driver.vin";
constexpr unsigned long kGainId = 0x8014500;

// The include is expanded inside the braces, so the .inc file may hold nothing but string literals
// separated by commas.
const char* const kExportNames[] = {
#include "VInputExportNames.inc"
};

// Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so a bare file name comes
// back whole.
std::string FileName(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

} // namespace

TEST(TestHost, EveryDecoratedMemberOfVInputIsExported) {
  CTestHost host(kDriver);
  ASSERT_TRUE(host.Loaded());
  // Guards the loop below, which would pass without checking anything if the name list were empty.
  EXPECT_GT(std::size(kExportNames), 100u);
  // Only the address is looked up and nothing is called, so one dummy function type serves for
  // functions and data alike.
  for (const char* name : kExportNames)
    EXPECT_NE(host.Bind<void (*)()>(name), nullptr) << name;
}

TEST(TestHost, DecoratedStaticsAnswerLikeThePlainEntryPoints) {
  CTestHost host(kDriver);
  ASSERT_TRUE(host.Loaded());
  // A decorated name carries the signature, but Bind takes the function type on trust. Each type
  // here has to be kept in step with its name by hand; static members take no object pointer.
  auto getVersion = host.Bind<unsigned long (*)()>("?GetVersion@VInput@Camera@Quilab@@SAKXZ");
  auto parmType = host.Bind<unsigned short (*)(unsigned long)>("?GetParmTypeFromId@VInput@Camera@Quilab@@SAGK@Z");
  auto driverVersion = host.Bind<CTestHost::GetDriverVersionFn>("GetDriverVersion");
  auto drivers = host.Bind<CTestHost::GetNumberOfDriversFn>("GetNumberOfDrivers");
  ASSERT_TRUE(getVersion && parmType && driverVersion && drivers);

  EXPECT_EQ(getVersion(), 0x20008u);
  EXPECT_EQ(driverVersion(), 0x20008u);
  EXPECT_EQ(drivers(), 1);
  // No CreateDriver has run in this test, so the parameter type is answered without a driver
  // object.
  EXPECT_EQ(parmType(0x801C100), 4);
  EXPECT_EQ(parmType(0x846C400), 1);
  EXPECT_EQ(parmType(0x80AC702), 2);
  EXPECT_EQ(parmType(0x8014305), 5);
}

// The exports are the members of the MSVC layout: the constructor returns
// the object, whose table pointer is the exported table's address itself,
// and the defaults answer through that table.
TEST(TestHost, ExportedConstructorBuildsAnObjectOnTheExportedTable) {
  CTestHost host(kDriver);
  ASSERT_TRUE(host.Loaded());
  // An MSVC x64 constructor takes the object address as its first argument and returns it, hence a
  // signature that a C++ constructor could not be given directly.
  auto construct = host.Bind<void* (*)(void*)>("??0VInput@Camera@Quilab@@QEAA@XZ");
  auto destroy = host.Bind<void (*)(void*)>("??1VInput@Camera@Quilab@@UEAA@XZ");
  // This export is data, not code. The function type only satisfies Bind; the pointer is cast back
  // before it is compared and is not called.
  auto table = host.Bind<void** (*)()>("??_7VInput@Camera@Quilab@@6B@");
  ASSERT_TRUE(construct && destroy && table);

  alignas(void*) unsigned char storage[64] = {};
  EXPECT_EQ(construct(storage), storage);
  // The table pointer is the first thing in the object, so the first eight bytes of the storage
  // are read as the address of the table.
  void* const* vptr = *reinterpret_cast<void* const* const*>(storage);
  EXPECT_EQ(vptr, reinterpret_cast<void* const*>(table));
  IVInput* input = NewHostInputFace(storage);
  EXPECT_STREQ(input->GetName(), "Video Input");
  EXPECT_STREQ(input->GetCameraName(), "Camera");
  EXPECT_EQ(input->GetFrameWidth(0), 100);
  short x = 0, y = 0;
  unsigned short cx = 0, cy = 0;
  EXPECT_EQ(input->GetROI(0, x, y, cx, cy), 1) << "the selector form reaches the rectangle form through the table";
  EXPECT_EQ(cx, 100);
  EXPECT_EQ(input->GetMaxFrameWidth(0), 100);
  // The face was made on the storage, so it goes first and the object under it is destroyed
  // afterwards. The exported destructor is used because the object lives in a stack buffer that
  // must not be freed.
  DeleteHostInputFace(input);
  destroy(storage);
}

// A driver object of the MinGW layout, called as the host calls: the
// selector form of SetROI lands on the rectangle form (overloads sit in
// reverse order in the MSVC table).
TEST(TestHost, MinGWLayoutDriverGetsTheWrongOverload) {
  // Both overloads only count their calls, so the counters show which table slot the call really
  // reached. The comma expression counts and then returns 1.
  struct MinGWDriver : VInput {
    int selectorCalls = 0, rectangleCalls = 0;
    unsigned short SetROI(unsigned short, short, short, unsigned short, unsigned short) override {
      return ++selectorCalls, 1;
    }
    void SetROI(short, short, unsigned short, unsigned short) override { ++rectangleCalls; }
  } mingw;
  // The cast passes the address of the IVInput part of the object, where the table pointer for
  // these calls sits.
  IVInput* asHost = NewHostInputFace(static_cast<IVInput*>(&mingw));
  asHost->SetROI(0, 1, 2, 3, 4);
  EXPECT_EQ(mingw.selectorCalls, 0);
  EXPECT_EQ(mingw.rectangleCalls, 1);
  DeleteHostInputFace(asHost);

  // The counterpart: the same five-argument call on the loaded driver does reach the selector
  // form.
  CTestHost host(kDriver);
  ASSERT_NE(host.CreateDriver(), nullptr);
  EXPECT_EQ(host.Driver()->SetROI(1, 1, 2, 3, 4), 0) << "the driver's selector form, which refuses selector 1";
}

TEST(TestHost, VersionMismatchShowsOneMessageAndCreatesNothing) {
  CTestHost host(kDriver);
  ASSERT_TRUE(host.Loaded());
  // The version packs two numbers: 0x10007 has low word 7, the interface version, and high word 1,
  // the Callback version, just as the message names them. The accepted 0x20008 is therefore 8 and
  // 2.
  EXPECT_EQ(host.CreateDriver(0x10007), nullptr);
  ASSERT_EQ(host.Callback().messages.size(), 1u);
  EXPECT_NE(host.Callback().messages[0].text.find("interface version 7 and Callback interface version 1."),
            std::string::npos);
  EXPECT_EQ(host.Callback().messages[0].caption, "Framework Test Driver");

  // The version matches here, so the refusal comes from the second argument and is silent: the
  // message count stays at 1. The last call then shows that earlier refusals do not spoil the
  // host.
  EXPECT_EQ(host.CreateDriver(0x20008, 1), nullptr);
  EXPECT_EQ(host.Callback().messages.size(), 1u);
  EXPECT_NE(host.CreateDriver(), nullptr);
}

TEST(TestHost, DriverKeepsItsSettingsWithTheHost) {
  CTestHost host(kDriver);
  ASSERT_NE(host.CreateDriver(), nullptr);
  CRecordingCallback& cb = host.Callback();
  // The key joins module name, section and entry with bars. It is stored before Open so that the
  // driver can find the value 2 instead of its own default.
  cb.settings["vi_test_driver|CAMERA|Gain"] = "2";

  IVInput* d = host.Driver();
  EXPECT_EQ(d->Open(), keDriverOpen);
  EXPECT_EQ(d->CamGetParm(kGainId), 2.0);
  d->CamSetParm(kGainId, 3.0);
  d->Close();
  // Checked after Close, so the test accepts a driver that writes when the parameter is set as
  // well as one that writes on closing.
  EXPECT_EQ(cb.settings["vi_test_driver|CAMERA|Gain"], "3");
  // Two calls leave room for just one before the final WriteLong, so a driver that reads or writes
  // the setting repeatedly fails here.
  ASSERT_EQ(cb.persistCalls.size(), 2u);
  EXPECT_EQ(FileName(cb.persistCalls[1].modulePath), kDriver);
  EXPECT_EQ(cb.persistCalls[1].op, "WriteLong");

  // Ids the driver does not answer get the interface's defaults.
  EXPECT_EQ(d->CamGetParm(0x8014104), 0.0);
  // A value alone does not prove that a parameter exists: this id yields 1.0 although its
  // availability is 0.
  EXPECT_EQ(d->CamGetParm(0x8014105), 1.0);
  EXPECT_EQ(d->CamParmAvailable(0x8014105), 0);
}

TEST(TestHost, FramesArriveRowByRowAtTheHostsDepth) {
  CTestHost host(kDriver);
  ASSERT_NE(host.CreateDriver(), nullptr);
  IVInput* d = host.Driver();
  ASSERT_EQ(d->Open(), keDriverOpen);
  EXPECT_EQ(d->FrameAvailable(0), 0);
  EXPECT_EQ(d->Snap(0), 1);
  EXPECT_EQ(d->FrameAvailable(0), 1);
  EXPECT_EQ(host.Callback().progress,
            (std::vector<std::string>{"begin Snap", "continue 0", "continue 1", "continue 2", "continue 3", "end"}));

  // Find can come back null, so both images are asserted before any pixel is touched.
  auto* image16 = host.Callback().Find(host.ReadFrame(0, 16));
  auto* image8 = host.Callback().Find(host.ReadFrame(0, 8));
  ASSERT_TRUE(image16 && image8);
  EXPECT_EQ(image16->rowsWritten, 4);
  EXPECT_EQ(image8->width, 6);
  // 6 x 4 samples make 24. Sample 23 is 23 * 256 = 5888 at 16 bits and 23 at 8 bits. The flat
  // index also requires rows without padding.
  for (int i = 0; i < 24; ++i) {
    uint16_t v;
    // The pixels are stored as bytes, so the sample is copied out rather than read through a cast
    // pointer.
    std::memcpy(&v, &image16->pixels[2 * i], 2);
    EXPECT_EQ(v, i * 256) << i;
    EXPECT_EQ(image8->pixels[i], i) << i;
  }

  // A depth without a converter gives cleared rows, and the driver's
  // assertion reaches the host's debug output.
  auto* image32 = host.Callback().Find(host.ReadFrame(0, 32));
  ASSERT_TRUE(image32);
  for (unsigned char b : image32->pixels)
    EXPECT_EQ(b, 0);
  // One assertion for each of the four rows at depth 32, which also means that the 16-bit and
  // 8-bit reads raised none.
  EXPECT_EQ(host.Callback().AssertionCount(), 4);
}

TEST(TestHost, HostCanStopASnapThroughProgress) {
  CTestHost host(kDriver);
  ASSERT_NE(host.CreateDriver(), nullptr);
  // Has to be set before Snap, which reports progress while it runs. A stopped snap leaves no
  // frame available but must still close its progress with "end".
  host.Callback().progressAbortAt = 2;
  EXPECT_EQ(host.Driver()->Snap(0), 0);
  EXPECT_EQ(host.Driver()->FrameAvailable(0), 0);
  EXPECT_EQ(host.Callback().progress.back(), "end");
}

TEST(TestHost, ParameterCallsRunAlongTheChain) {
  CTestHost host(kDriver);
  ASSERT_NE(host.CreateDriver(), nullptr);
  IVInput* d = host.Driver();
  ASSERT_EQ(d->Open(), keDriverOpen);

  // Each row names the link of the chain expected to answer. Access 1 is read and 3 is read and
  // write; 0 marks ids that nobody offers, though type and value still come back for them.
  struct Case {
    const char* who;
    unsigned long id;
    unsigned short type, access;
    double value;
  } cases[] = {
      {"driver's own answer", 0x801410C, 4, 1, 1.0},
      {"instance hook", 0x8014800, 2, 1, 1.0},
      {"instance map", 0x8014500, 2, 3, 1.0},
      {"driver map", 0x8014503, 2, 1, 42.0},
      {"interface default", 0x8014104, 4, 0, 0.0},
      {"interface default", 0x8014105, 4, 0, 1.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(d->CamParmType(c.id), c.type) << c.who;
    EXPECT_EQ(d->CamParmAvailable(c.id), c.access) << c.who;
    EXPECT_EQ(d->CamGetParm(c.id), c.value) << c.who;
  }

  // An enumerated parameter of the instance: range, items and validation.
  const unsigned long mode = 0x8000201;
  double lo = 0, hi = 0;
  unsigned short flags = 0;
  // Items are numbered from 1, so three texts give the range 1 to 3 and item 2 is "Normal".
  d->CamGetParmRange(mode, lo, hi, flags);
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 3.0);
  EXPECT_EQ(flags, 2);
  EXPECT_EQ(d->CamGetParmValueCount(mode), 3);
  char text[16] = {};
  d->CamGetParmText(mode, 2, sizeof text, text);
  EXPECT_STREQ(text, "Normal");
  // The last argument is the value being checked: 0 is raised to 1 and 9 is lowered to 3, the
  // nearest ends of the range.
  EXPECT_EQ(d->CamValidateParm(mode, 2.0, 0.0), 1.0);
  EXPECT_EQ(d->CamValidateParm(mode, 2.0, 9.0), 3.0);
  d->CamSetParm(mode, 3.0);
  EXPECT_EQ(d->CamGetParm(mode), 3.0);
  d->CamGetParmText(0x8014105, -5, sizeof text, text); // nobody's: the interface writes the number
  EXPECT_STREQ(text, "-5");
  // Asking for ids that nobody answers is normal use and must not raise an assertion.
  EXPECT_EQ(host.Callback().AssertionCount(), 0);
}

TEST(TestHost, TextReadsNobodyAnswersAreNotReportedAsRead) {
  CTestHost host(kDriver);
  ASSERT_NE(host.CreateDriver(), nullptr);
  IVInput* d = host.Driver();
  struct Case {
    unsigned long id;
    unsigned short result;
    const char* text;
  } cases[] = {
      {0x8014305, 1, "Connected"},  // the driver's own answer
      {0x8014306, 1, "camera 1"},   // an instance's text class, down the chain
      {0x8014503, 1, "forty-two"},  // the driver's map
      {0x8014307, 0, "untouched"},  // nobody: the interface default, buffer left alone
  };
  for (const auto& c : cases) {
    // Filled anew on each pass, so a text left from the previous row cannot hide a buffer that was
    // not written.
    char buffer[32] = "untouched";
    EXPECT_EQ(d->CamGetStringParm(c.id, buffer, sizeof buffer), c.result) << std::hex << c.id;
    EXPECT_STREQ(buffer, c.text) << std::hex << c.id;
  }
  EXPECT_EQ(d->CamSetStringParm(0x8014306, "left"), 1);
  EXPECT_EQ(d->CamSetStringParm(0x8014307, "left"), 0);
  // "left" needs five bytes with its terminator. Four bytes take "lef" and the terminator, and the
  // read still counts as answered.
  char buffer[4] = {};
  EXPECT_EQ(d->CamGetStringParm(0x8014306, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "lef");
}

TEST(TestHost, FrameSeedAndTimeComeFromTheInstance) {
  CTestHost host(kDriver);
  ASSERT_NE(host.CreateDriver(), nullptr);
  IVInput* d = host.Driver();
  EXPECT_EQ(d->GetFrameSeed(0), 0u);
  ASSERT_EQ(d->Snap(0), 1);
  ASSERT_EQ(d->Snap(0), 1);
  // The seed counts exposures: 0 before the first snap and one more for each snap since.
  EXPECT_EQ(d->GetFrameSeed(0), 2u);
  unsigned long date = 0, ms = 0, hostDate = 0, hostMs = 0;
  d->GetFrameTime(0, date, ms);
  auto currentDateTime = host.Bind<void (*)(unsigned long&, unsigned long&)>(
      "?CurrentDateTime@VInput@Camera@Quilab@@SAXAEAK0@Z");
  ASSERT_NE(currentDateTime, nullptr);
  currentDateTime(hostDate, hostMs);
  // Dates count days, so a snap just before midnight still compares correctly: one day later, with
  // 500 ms now against 86399000 then, gives 86400000 + 500 - 86399000 = 1500 ms.
  EXPECT_LT(std::labs(static_cast<long>((hostDate - date) * 86400000 + hostMs - ms)), 5000);
}

// std::string as the MSVC-built host lays it out and frees it.
struct HostString {
  // Up to 15 characters sit in buf; a longer text lives on the heap behind ptr. Only capacity
  // tells which member is in use.
  union {
    char buf[16];
    char* ptr;
  };
  size_t size = 0;
  size_t capacity = 15;
  HostString() { buf[0] = '\0'; }
  explicit HostString(const std::string& text) : HostString() {
    if (text.size() > 15) {
      // The process heap is shared by all modules, so a block allocated on one side can be freed
      // on the other. Capacity leaves out the terminator: 16 characters take 17 bytes and give
      // capacity 16.
      ptr = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, text.size() + 1));
      capacity = text.size();
    }
    // Text() chooses by capacity, so ptr and capacity have to be set before this copy.
    std::memcpy(Text(), text.c_str(), text.size() + 1);
    size = text.size();
  }
  ~HostString() {
    if (capacity > 15)
      HeapFree(GetProcessHeap(), 0, ptr);
  }
  char* Text() { return capacity > 15 ? ptr : buf; }
};
// 16 bytes of union and two 8-byte counts. Another size would make the driver read and write the
// wrong fields.
static_assert(sizeof(HostString) == 32);

TEST(TestHost, TextExportsFillTheHostsOwnStrings) {
  CTestHost host(kDriver);
  ASSERT_NE(host.CreateDriver(), nullptr);
  const std::string longText = "a text longer than fifteen characters";
  host.Callback().SetGlobalStringVar(3, const_cast<char*>("var"));
  host.Callback().SetGlobalStringVar(4, const_cast<char*>(longText.c_str()));

  // A class returned by value travels through a hidden pointer to the result, passed first and
  // handed back, so the bound type spells that pointer out.
  auto getVar = host.Bind<HostString* (*)(HostString*, short)>(
      "?Callback_GetGlobalStringVar@VInput@Camera@Quilab@@SA?AV?$basic_string@DU?$char_traits@D@std@@V?$"
      "allocator@D@2@@std@@F@Z");
  auto getCalibration = host.Bind<unsigned short (*)(void*, long, double*, double*, HostString*)>(
      "?Callback_GetSpatialCalibration@VInput@Camera@Quilab@@SAGPEAXJPEAN1AEAV?$basic_string@DU?$char_traits@D@"
      "std@@V?$allocator@D@2@@std@@@Z");
  ASSERT_TRUE(getVar && getCalibration);

  // One text kept inline, one long enough for the heap, and an index that was not set, which gives
  // an empty string.
  struct Case {
    short index;
    std::string text;
  } cases[] = {{3, "var"}, {4, longText}, {9, ""}};
  for (const auto& c : cases) {
    // Raw storage, because the export constructs the string in it. That is why the destructor is
    // called by hand below, freeing the driver's heap block for the long text.
    alignas(8) unsigned char storage[sizeof(HostString)];
    HostString* s = getVar(reinterpret_cast<HostString*>(storage), c.index);
    ASSERT_EQ(s, reinterpret_cast<HostString*>(storage));
    EXPECT_EQ(std::string(s->Text(), s->size), c.text) << c.index;
    EXPECT_EQ(s->capacity > 15, c.text.size() > 15) << c.index;
    s->~HostString();
  }

  // The host's string held a heap text; it is replaced and the old block freed.
  HostString unit(longText);
  double x = 0, y = 0;
  void* image = host.Callback().NewImage(4, 4, 8);
  EXPECT_EQ(getCalibration(image, 0, &x, &y, &unit), 1);
  EXPECT_EQ(std::string(unit.Text(), unit.size), "um");
  // Capacity 15 shows that the string is back to its inline form, so its destructor will not free
  // a stale pointer.
  EXPECT_EQ(unit.capacity, 15u);
  EXPECT_EQ(getCalibration(nullptr, 0, &x, &y, &unit), 0);
  EXPECT_EQ(std::string(unit.Text(), unit.size), "um") << "a failed call leaves the text";
}
