// Runs the real installer program against the scripted stand-in library and
// checks its exit code and the library calls it made, in order.
#include "BusDriverInstaller.h"
#include "ErrorCodes.h"
#include "LoadedModule.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Calls = std::vector<std::string>;

// The tests take both busdrvsetup.exe and bds_versioned_driver.dll from this folder, so both must
// be there before a run.
fs::path BinDir()
{
    return testutil::OwnFolder();
}

const char* const kIsAdmin = "IsAdmin flag=0";
const char* const kPending = "IsPnPInstallationPending";
const char* const kRemove = "RemoveT1394Bus t1394bus";

// These builders spell the log lines in full, since the tests compare whole strings. The installer
// walks the controllers by index until one is not found, so a complete walk over one controller
// shows Enum(0) and Enum(1).
std::string Enum(int index)
{
    return "GetDevNodeInfo PCI\\CC_0C0010 5 " + std::to_string(index) + " 0 0";
}
// The last number selects the detail: 4 asks for the provider, and Version below asks the same
// function with 2.
std::string Provider(const std::string& id)
{
    return "GetDevNodeInfoDetail " + id + " 4";
}
std::string Version(const std::string& id)
{
    return "GetDevNodeInfoDetail " + id + " 2";
}
std::string Install(const std::string& id, const std::string& inf)
{
    return "InstallT1394BusDriver " + id + " " + inf;
}
std::string BuiltIn(const std::string& id)
{
    return "InstallBuiltInDriver " + id + " 0";
}
std::string Box(const char* text)
{
    // No owner, the system's caption, the error icon and an OK button.
    return std::string("MessageBoxA owner=none caption=(null) type=0x10 text=") + text;
}

// One controller block of the script. The defaults describe a controller that already carries the
// driver laid out by DriverFiles, so an install run skips it. An empty optional leaves its line
// out of the script, and install and builtIn are the statuses scripted for the two driver calls.
struct Controller {
    std::string id;
    std::optional<std::string> provider = "Marvelin";
    std::optional<std::string> version = "3.2.0.0";
    int install = 0;
    int builtIn = 0;
};

struct Result {
    DWORD exitCode;
    Calls calls;
};

// A test sets these fields and calls Run, which writes them into a new script each time, so they
// may change between runs. In admin and pending the first value is the status of the call and the
// second the flag it hands back, with "-" for a flag left unwritten.
struct InstallerRun : testutil::ScratchFolderTest {
    std::string admin = "0 1";
    std::string pending = "0 0";
    int removeStatus = 0;
    std::vector<Controller> controllers;

    InstallerRun() : ScratchFolderTest("bds-run") {}
    void TearDown() override
    {
        // The variable lives in the test process and would otherwise be inherited by programs
        // started in later tests.
        SetEnvironmentVariableA("T1394DI_SCRIPT", nullptr);
    }

    // driver.inf with the given text, and driver.sys with version 3.2.7.1.
    std::string DriverFiles(const std::string& inf = "[Version]\r\nSignature=\"$Windows NT$\"\r\n")
    {
        // Some tests lay the files out repeatedly in one folder, as ProviderFromTheInf does in its
        // loop; without overwriting, the second copy would throw.
        fs::copy_file(BinDir() / "bds_versioned_driver.dll", dir / "driver.sys",
                      fs::copy_options::overwrite_existing);
        return Write("driver.inf", inf);
    }

    Result Run(const std::string& arguments, const fs::path& workDir = {})
    {
        fs::path log = dir / "calls.log";
        // Without this, a run that makes no library call would be credited with the calls of the
        // run before it.
        fs::remove(log);
        std::ostringstream script;
        script << "log=" << log.string() << "\n"
               << "IsAdmin=" << admin << "\n"
               << "IsPnPInstallationPending=" << pending << "\n"
               << "RemoveT1394Bus=" << removeStatus << "\n";
        // The order of the blocks is the order of the indexes in the log: the first controller
        // here is the one Enum(0) asks for.
        for (const Controller& c : controllers) {
            script << "controller=" << c.id << "\ntext=OHCI host controller " << c.id << "\n"
                   << "install=" << c.install << "\nbuiltin=" << c.builtIn << "\n";
            // A missing line means the value cannot be read, which is not the same as an empty
            // value: ProviderFromTheInf has a case where an empty provider is a match.
            if (c.provider)
                script << "provider=" << *c.provider << "\n";
            if (c.version)
                script << "version=" << *c.version << "\n";
        }
        std::string scriptPath = Write("script.txt", script.str());
        // This has to come before CreateProcessA, which passes no environment block, so the child
        // gets a copy of the parent's variables as they are at that moment.
        SetEnvironmentVariableA("T1394DI_SCRIPT", scriptPath.c_str());

        std::string exe = (BinDir() / "busdrvsetup.exe").string();
        // The run time hands the program everything after its name and the
        // blank that follows.
        std::string commandLine = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
        // CreateProcessA takes the command line as a writable string, hence a terminated copy
        // instead of c_str().
        std::vector<char> buffer(commandLine.begin(), commandLine.end());
        buffer.push_back('\0');
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // The scratch folder is the default working folder, so an argument such as driver.inf
        // finds the file written by DriverFiles.
        std::string cwd = (workDir.empty() ? dir : workDir).string();
        // Not 0, so a process that never started cannot pass for E_OK.
        Result r{0xDEADBEEF, {}};
        if (!CreateProcessA(exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            cwd.c_str(), &si, &pi)) {
            ADD_FAILURE() << "cannot start " << exe << ": " << GetLastError();
            return r;
        }
        // Bounds the wait at 60 seconds for an installer that hangs, for example on a dialog
        // nobody closes, and ends it so that it does not outlive the test.
        if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "installer did not end";
            TerminateProcess(pi.hProcess, 1);
        }
        GetExitCodeProcess(pi.hProcess, &r.exitCode);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);

        // If there is no log, the stream starts out failed, the loop does not run and the list of
        // calls stays empty.
        std::ifstream in(log, std::ios::binary);
        for (std::string line; std::getline(in, line);)
            r.calls.push_back(line);
        return r;
    }
};

// Windows hands exit codes back unsigned while the error codes are negative: -129004 arrives as
// 4294838292 and is turned back here.
int32_t Code(const Result& r)
{
    return static_cast<int32_t>(r.exitCode);
}

} // namespace

TEST_F(InstallerRun, ProgramIsGuiAndRunsAsInvoker)
{
    std::string exe = (BinDir() / "busdrvsetup.exe").string();
    // Mapped as data, so the resources can be read without running any of the installer's code.
    testutil::LoadedModule image(LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_NE(image.Get(), nullptr);
    // Type 24 is RT_MANIFEST, and ID 1 is the manifest Windows applies when it creates the
    // process. With asInvoker there is no elevation prompt, which is why the program has to check
    // the rights itself.
    HRSRC res = FindResourceA(image.Get(), MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(res, nullptr);
    std::string manifest(static_cast<const char*>(LockResource(LoadResource(image.Get(), res))),
                         SizeofResource(image.Get(), res));
    // The manifest text has been copied into the string by now; the resource pointer is no longer
    // valid once the image is unmapped.
    image.Reset();
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;

    std::ifstream file(exe, std::ios::binary);
    std::vector<char> head(4096);
    file.read(head.data(), head.size());
    // The subsystem is read from the headers in the file: e_lfanew gives the offset of the NT
    // headers, which have to lie within the 4096 bytes read.
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(head.data());
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(head.data() + dos->e_lfanew);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// Refusals before the rights check: no library call and no message box.
TEST_F(InstallerRun, BadCommandLinesEndBeforeTheLibrary)
{
    // With driver.inf in place, the quoted case below is refused for its tail and not for a
    // missing file.
    DriverFiles();
    // The uninstall switch has to match exactly: "-U" and "-u " are taken for paths and end with
    // the inf not found. In the last case 126 times two characters plus the seven of "abc.inf"
    // make 259.
    struct Case {
        std::string arguments;
        int32_t exitCode;
    } cases[] = {
        {"", E_T1394_BUS_DRV_INST_INVALID_ARGS},
        {"x", E_T1394_BUS_DRV_INST_INVALID_ARGS},
        {"-U", E_T1394_BUS_DRV_INST_INF_NOT_FOUND},
        {"-u ", E_T1394_BUS_DRV_INST_INF_NOT_FOUND},
        {"missing.inf", E_T1394_BUS_DRV_INST_INF_NOT_FOUND},
        // A quoted path followed by more than blanks.
        {"\"driver.inf\" extra", E_T1394_BUS_DRV_INST_INVALID_ARGS},
        // 259 characters; the same path one shorter opens (next test).
        {[] { std::string s; for (int i = 0; i < 126; ++i) s += ".\\"; return s + "abc.inf"; }(),
         E_T1394_BUS_DRV_INST_INVALID_ARGS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.arguments + "]");
        Result r = Run(c.arguments);
        EXPECT_EQ(Code(r), c.exitCode);
        EXPECT_EQ(r.calls, Calls{});
    }
}

TEST_F(InstallerRun, PathFormsThatOpen)
{
    const std::string id = "PCI\\VEN_104C&DEV_8023\\4&1A2B3C4D&0&20F0";
    // This provider differs from the driver's, so each run reaches the install call, and the path
    // logged there shows what the installer made of the argument.
    controllers = {{id, "Other", "3.2"}};
    std::string inf = DriverFiles();
    std::string longPath;
    // Each ".\" stays in the same folder, so 126 of them add 252 characters without changing which
    // file is opened, and "ab.inf" brings the path to 258.
    for (int i = 0; i < 126; ++i)
        longPath += ".\\";
    longPath += "ab.inf";
    ASSERT_EQ(longPath.size(), 258u);
    Write("ab.inf", "[Version]\r\n");

    std::string slashed = inf;
    for (char& ch : slashed)
        if (ch == '\\')
            ch = '/';
    // Forward slashes reach the library as backslashes. A path without an opening quote ends at
    // the first quote in it, and blanks after a closing quote are dropped. Relative paths are
    // passed on as given, not made absolute.
    struct Case {
        std::string arguments;
        std::string infPassed;
    } cases[] = {
        {"\"" + slashed + "\"", inf},
        {slashed, inf},
        {"driver.inf\"x", "driver.inf"},
        {"\"driver.inf\"  ", "driver.inf"},
        {longPath, longPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Result r = Run(c.arguments);
        EXPECT_EQ(Code(r), E_OK);
        EXPECT_EQ(r.calls, (Calls{kIsAdmin, kPending, Enum(0), Provider(id), Version(id),
                                  Install(id, c.infPassed), Enum(1)}));
    }
}

// A controller carrying the given provider and the driver file's version is
// skipped exactly when the inf declares that provider.
TEST_F(InstallerRun, ProviderFromTheInf)
{
    std::string longest(1023, 'p');
    // Without the key the provider is Marvelin, compared with case, so "marvelin" gets an install.
    // The key without blanks before the equals sign takes precedence: "First" wins although
    // "Second" stands earlier in the inf. The value has to be quoted on the key's own line and may
    // have 1023 characters; one more gives the length error.
    struct Case {
        const char* name;
        std::string inf;
        std::string installed;
        int32_t exitCode;
        bool installs;
    } cases[] = {
        {"no key", "[Strings]\r\nS_Mfg=\"Other\"\r\n", "Marvelin", E_OK, false},
        {"default is exact", "[Strings]\r\n", "marvelin", E_OK, true},
        {"two blanks", "[Strings]\r\nS_Provider  =  \"Acme Corp\"\r\n", "Acme Corp", E_OK, false},
        {"value on the next line", "S_Provider =\r\n\t\"Acme\"", "Acme", E_T1394_BUS_DRV_INST_PARSE_PROVIDER, false},
        {"first key form wins", "S_Provider = \"Second\"\r\nS_Provider=\"First\"\r\n", "First", E_OK, false},
        {"empty value", "S_Provider=\"\"", "", E_OK, false},
        {"longest value", "S_Provider=\"" + longest + "\"", longest, E_OK, false},
        {"value too long", "S_Provider=\"" + longest + "q\"", "x", E_T1394_BUS_DRV_INST_ILL_PROVIDER_LEN, false},
        {"no quotes", "S_Provider=Acme\r\n", "Acme", E_T1394_BUS_DRV_INST_PARSE_PROVIDER, false},
        {"one quote", "S_Provider=\"Acme\r\n", "Acme", E_T1394_BUS_DRV_INST_PARSE_PROVIDER, false},
        {"empty inf", "", "Marvelin", E_RAM_FILE_LOADER_READ_FILE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controllers = {{"C0", c.installed, "3.2.9.9"}};
        std::string inf = DriverFiles(c.inf);
        Result r = Run(inf);
        EXPECT_EQ(Code(r), c.exitCode);
        Calls expected;
        // An inf that cannot be read or parsed ends the run before the rights check, so those
        // cases expect an empty list.
        if (c.exitCode == E_OK) {
            expected = {kIsAdmin, kPending, Enum(0), Provider("C0"), Version("C0")};
            if (c.installs)
                expected.push_back(Install("C0", inf));
            expected.push_back(Enum(1));
        }
        EXPECT_EQ(r.calls, expected);
    }
}

TEST_F(InstallerRun, InfSizeLimit)
{
    controllers = {{"C0"}};
    std::string atLimit(kMaxInfBytes, ';');
    std::string inf = DriverFiles(atLimit);
    Result ok = Run(inf);
    EXPECT_EQ(Code(ok), E_OK);
    // The two checks, Enum(0), provider, version and Enum(1). An inf of semicolons has no provider
    // key, so Marvelin applies and the default controller needs no install.
    EXPECT_EQ(ok.calls.size(), 6u);

    inf = DriverFiles(atLimit + ";");
    Result tooLong = Run(inf);
    EXPECT_EQ(Code(tooLong), E_RAM_FILE_LOADER_FILE_TOO_LONG);
    EXPECT_EQ(tooLong.calls, Calls{});
}

TEST_F(InstallerRun, RightsAreCheckedFirstInBothModes)
{
    controllers = {{"C0"}};
    std::string inf = DriverFiles();
    // A query that fails ends the run silently, while a clear answer against the run also shows a
    // message box. In "5 1" the flag says admin, but the failed status counts first.
    struct Case {
        const char* name;
        std::string admin;
        std::string pending;
        int32_t exitCode;
        Calls calls;
    } cases[] = {
        {"not admin", "0 0", "0 0", E_T1394_BUS_DRV_INST_NO_ADMIN, {kIsAdmin, Box(kMessageNoAdmin)}},
        // A library that leaves the flag alone grants nothing.
        {"flag unwritten", "0 -", "0 0", E_T1394_BUS_DRV_INST_NO_ADMIN, {kIsAdmin, Box(kMessageNoAdmin)}},
        {"admin query fails", "5 1", "0 0", E_T1394_BUS_DRV_INST_GET_IS_ADMIN, {kIsAdmin}},
        {"pending query fails", "0 1", "7 0", E_T1394_BUS_DRV_INST_GET_PNP_PENDING, {kIsAdmin, kPending}},
        {"pending", "0 1", "0 1", E_T1394_BUS_DRV_INST_PNP_PENDING,
         {kIsAdmin, kPending, Box(kMessagePnpPending)}},
    };
    for (const Case& c : cases) {
        admin = c.admin;
        pending = c.pending;
        // Both modes expect the same calls, because the checks come before any controller is
        // looked at.
        for (const std::string& arguments : {inf, std::string("-u")}) {
            SCOPED_TRACE(std::string(c.name) + " " + arguments);
            Result r = Run(arguments);
            EXPECT_EQ(Code(r), c.exitCode);
            EXPECT_EQ(r.calls, c.calls);
        }
    }
}

TEST_F(InstallerRun, NoControllers)
{
    std::string inf = DriverFiles();
    Result install = Run(inf);
    EXPECT_EQ(Code(install), E_OK);
    EXPECT_EQ(install.calls, (Calls{kIsAdmin, kPending, Enum(0)}));

    // The bus is removed even when there was no controller to restore.
    Result uninstall = Run("-u");
    EXPECT_EQ(Code(uninstall), E_OK);
    EXPECT_EQ(uninstall.calls, (Calls{kIsAdmin, kPending, Enum(0), kRemove}));
}

TEST_F(InstallerRun, FailedInstallStopsTheLoopAndKeepsEarlierUpdates)
{
    // C0 has an older minor version and is updated, then C1 fails with the scripted status 31. C0
    // is not rolled back, as no InstallBuiltInDriver call follows, and C2 is never asked for.
    controllers = {{"C0", "Marvelin", "3.1"}, {"C1", "Other", "3.2", 31}, {"C2", "Other", "3.2"}};
    std::string inf = DriverFiles();
    Result r = Run(inf);
    EXPECT_EQ(Code(r), E_T1394_BUS_DRV_INST_INSTALL_FAILED);
    EXPECT_EQ(r.calls, (Calls{kIsAdmin, kPending,
                              Enum(0), Provider("C0"), Version("C0"), Install("C0", inf),
                              Enum(1), Provider("C1"), Version("C1"), Install("C1", inf),
                              Box(kMessageInstallFailed)}));
}

// Each controller differs from the driver (provider Marvelin, file version
// 3.2) in one respect; only the one that matches fully is left alone.
TEST_F(InstallerRun, OnlyAMatchingControllerIsSkipped)
{
    controllers = {
        {"SAME", "Marvelin", "3.2.1.0"},
        {"PROVIDER", "Marvelin Inc", "3.2"},
        {"MAJOR", "Marvelin", "4.2"},
        {"MINOR", "Marvelin", "3.3"},
        {"NOVERSION", "Marvelin", std::nullopt},
        {"BADVERSION", "Marvelin", "3"},
        // 2^32 + 3: a major that wraps to the file's 3 in 32 bits is no match.
        {"OVERFLOW", "Marvelin", "4294967299.2"},
        {"NOPROVIDER", std::nullopt, "3.2"},
    };
    std::string inf = DriverFiles();
    Result r = Run(inf);
    EXPECT_EQ(Code(r), E_OK);
    Calls expected{kIsAdmin, kPending};
    for (size_t i = 0; i < controllers.size(); ++i) {
        const std::string& id = controllers[i].id;
        expected.push_back(Enum(static_cast<int>(i)));
        expected.push_back(Provider(id));
        // Without a provider the comparison has already failed, so the version is not asked for
        // and the install follows at once.
        if (controllers[i].provider)
            expected.push_back(Version(id));
        if (id != "SAME")
            expected.push_back(Install(id, inf));
    }
    expected.push_back(Enum(static_cast<int>(controllers.size())));
    EXPECT_EQ(r.calls, expected);
}

// Without a readable file version even a matching controller is updated.
TEST_F(InstallerRun, UnreadableDriverVersionUpdatesEveryController)
{
    controllers = {{"SAME", "Marvelin", "3.2"}};
    std::string inf = DriverFiles();
    // The controller's own version is still queried, although there is no file version to compare
    // it with.
    const Calls expected{kIsAdmin, kPending, Enum(0), Provider("SAME"), Version("SAME"),
                         Install("SAME", inf), Enum(1)};

    fs::remove(dir / "driver.sys");
    EXPECT_EQ(Run(inf).calls, expected) << "missing driver file";
    // This time the file exists and begins like a program, but has no version resource to read.
    Write("driver.sys", "MZ not really");
    EXPECT_EQ(Run(inf).calls, expected) << "driver file without version";
}

TEST_F(InstallerRun, UninstallStopsAtUnreadableProviderButRemovesTheBus)
{
    // C1 has no readable provider. On install that would lead to an update, but here it ends the
    // loop: C1 is not restored, C2 is not reached, and the exit code reports the failure after the
    // bus has been removed.
    controllers = {{"C0"}, {"C1", std::nullopt}, {"C2"}};
    Result r = Run("-u");
    EXPECT_EQ(Code(r), E_T1394_BUS_DRV_INST_GET_PROVIDER);
    EXPECT_EQ(r.calls, (Calls{kIsAdmin, kPending, Enum(0), Provider("C0"), BuiltIn("C0"),
                              Enum(1), Provider("C1"), kRemove}));
}

// Restoring a controller and removing the bus report nothing the run acts on.
TEST_F(InstallerRun, UninstallRestoresEveryController)
{
    // C0's restore returns 17 and the removal returns 18, yet the run ends with E_OK. C1 has
    // another provider and is restored too, so the provider's value does not matter here.
    controllers = {{"C0", "Marvelin", "3.2", 0, 17}, {"C1", "Other"}};
    removeStatus = 18;
    Result r = Run("-u");
    EXPECT_EQ(Code(r), E_OK);
    EXPECT_EQ(r.calls, (Calls{kIsAdmin, kPending, Enum(0), Provider("C0"), BuiltIn("C0"),
                              Enum(1), Provider("C1"), BuiltIn("C1"), Enum(2), kRemove}));
}
