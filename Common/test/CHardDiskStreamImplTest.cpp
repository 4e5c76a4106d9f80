/*
 * Checks the streaming of camera frames to a temporary file, from creation through writing and
 * reading back to the offer to save it after the close. CreateTempFile sizes the file for the
 * whole sequence, WriteFrame appends to it either directly or through a writer thread, and
 * ReadFrame serves frames from buffers that remember which frame they hold. The tests look past
 * the class by reading and writing the file through its own handle. The remaining cases cover the
 * settings around it: the target file name, disk space needed, and what is answered when streaming
 * is unavailable.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CParmTestInstance.h"
#include "WithHost.h"

using namespace Quilab::Camera;
using Quilab::Camera::test::CParmTestInstance;

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Gives each test a folder in the system's temporary directory and names it to the host as global
// string variable 35, which is where the stream then creates its file. The process id in the
// folder name keeps test programs that run at the same time apart.
class DiskStream : public WithHost {
protected:
  void SetUp() override {
    WithHost::SetUp();
    char temp[MAX_PATH] = {};
    ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
    folder = std::string(temp) + "cystream" + std::to_string(GetCurrentProcessId());
    // A folder left over from an earlier run with the same process id is accepted.
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    host.SetGlobalStringVar(35, folder.data());
  }
  void TearDown() override {
    // The stream has to close first: its file lives in the folder, and RemoveDirectory removes
    // only an empty one.
    cam.Close();
    RemoveDirectoryA(folder.c_str());
    WithHost::TearDown();
  }

  // Frame k: bytes k, k + 1, ...
  std::vector<unsigned char> Frame(int k, size_t size) {
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<unsigned char>(k + i);
    return bytes;
  }
  // The file's bytes at offset, read through the stream's own handle.
  std::vector<unsigned char> Raw(uint64_t offset, DWORD size) {
    std::vector<unsigned char> bytes(size);
    OVERLAPPED at = {};
    // OVERLAPPED takes the position as two 32-bit halves, so offsets past 4 GB can be read as
    // well.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(cam.m_hSequenceFile.Get(), bytes.data(), size, &read, &at));
    // A short read shrinks the result, so a comparison with a full frame fails instead of matching
    // leftover zeros.
    bytes.resize(read);
    return bytes;
  }
  uint64_t FileSize() {
    LARGE_INTEGER size = {};
    EXPECT_TRUE(GetFileSizeEx(cam.m_hSequenceFile.Get(), &size));
    return static_cast<uint64_t>(size.QuadPart);
  }

  std::string folder;
  // Must stay declared before cam, since members are initialised in declaration order and the
  // reference is bound to this object.
  std::unique_ptr<CParmTestInstance> owner = std::make_unique<CParmTestInstance>();
  CParmTestInstance& cam = *owner;
};

} // namespace

TEST_F(DiskStream, FramesLieBackToBackInATemporaryFileThatGoesAtClose) {
  constexpr uint32_t kBytes = 48;
  ASSERT_TRUE(cam.CreateTempFile("cyx", kBytes, 4, 0, 1));
  const std::string path = cam.GetTempFilePath();
  EXPECT_EQ(path.rfind(folder + "\\", 0), 0u) << path;
  EXPECT_TRUE(Exists(path));
  // Room for all four frames, 192 bytes, exists before the first one is written.
  EXPECT_EQ(FileSize(), 4 * kBytes);
  std::vector<std::vector<unsigned char>> frames;
  for (int k = 0; k < 3; ++k) {
    frames.push_back(Frame(10 * k, kBytes));
    EXPECT_TRUE(cam.WriteFrame(frames.back().data()));
  }
  EXPECT_EQ(cam.GetFramesWritten(), 3);
  EXPECT_EQ(Raw(0, 3 * kBytes).size(), 3 * kBytes);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(Raw(k * kBytes, kBytes), frames[k]) << k;

  // A read-back between writes does not move the next frame.
  const unsigned char* back = static_cast<const unsigned char*>(cam.ReadFrame(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::vector<unsigned char>(back, back + kBytes), frames[0]);
  const std::vector<unsigned char> fourth = Frame(99, kBytes);
  EXPECT_TRUE(cam.WriteFrame(const_cast<unsigned char*>(fourth.data())));
  // The fourth frame lies at byte 144, right behind the third, although frame 0 was read just
  // before it was written.
  EXPECT_EQ(Raw(3 * kBytes, kBytes), fourth);

  EXPECT_TRUE(cam.Close());
  EXPECT_FALSE(Exists(path));
  // The count outlives the file, because the save option decides by it after the close.
  EXPECT_EQ(cam.GetFramesWritten(), 4);
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(DiskStream, TheFileIsSizedIn64Bits) {
  // 2000 frames of 6,000,000 bytes: the size needs more than 32 bits. The
  // file is only sized, not written, so it stays sparse.
  ASSERT_TRUE(cam.CreateTempFile("cyx", 6000000, 2000, 0, 1));
  // The same product in 32 bits would wrap to 3410065408.
  EXPECT_EQ(FileSize(), 12000000000ull);
}

TEST_F(DiskStream, WithoutBytesPerFrameNoFileIsMadeAndWritesOnlyCount) {
  ASSERT_TRUE(cam.CreateTempFile("cyx", 0, 10, 0, 1));
  EXPECT_TRUE(cam.GetTempFilePath().empty());
  EXPECT_FALSE(cam.m_hSequenceFile.Valid());
  EXPECT_TRUE(cam.WriteFrame(nullptr));
  EXPECT_TRUE(cam.WriteFrame(nullptr));
  EXPECT_EQ(cam.GetFramesWritten(), 2);
  EXPECT_EQ(cam.ReadFrame(0), nullptr);
  WIN32_FIND_DATAA found;
  // Looks at the folder itself, so a file created under a name the stream did not report would be
  // found too.
  HANDLE find = FindFirstFileA((folder + "\\*.tmp").c_str(), &found);
  EXPECT_EQ(find, INVALID_HANDLE_VALUE);
  if (find != INVALID_HANDLE_VALUE)
    FindClose(find);
}

TEST_F(DiskStream, AFrameReadTwiceIsReadOnceAndAFailedReadHandsOutNothing) {
  constexpr uint32_t kBytes = 32;
  // The last argument asks for two read buffers, numbered 0 and 1; ReadFrame uses buffer 0.
  ASSERT_TRUE(cam.CreateTempFile("cyx", kBytes, 8, 0, 2));
  for (int k = 0; k < 8; ++k) {
    const std::vector<unsigned char> frame = Frame(k, kBytes);
    ASSERT_TRUE(cam.WriteFrame(const_cast<unsigned char*>(frame.data())));
  }
  const unsigned char* first = static_cast<const unsigned char*>(cam.ReadFrame(5));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first[0], 5);
  // Change the file under the buffer: a second read of frame 5 still gives
  // what the buffer holds, so the file was not read again.
  const unsigned char changed[kBytes] = {77};
  OVERLAPPED at = {};
  at.Offset = 5 * kBytes;
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(cam.m_hSequenceFile.Get(), changed, kBytes, &written, &at));
  EXPECT_EQ(static_cast<const unsigned char*>(cam.ReadFrame(5))[0], 5);
  // Buffer 1 does not hold frame 5 yet, so this read goes to the file and sees the change.
  EXPECT_EQ(static_cast<const unsigned char*>(cam.ReadFrameIntoBuffer(1, 5))[0], 77);

  // Past the end of the file: nothing, and the buffer no longer claims frame 5.
  EXPECT_EQ(cam.ReadFrame(50), nullptr);
  // An id of -1 marks the buffer as holding no frame. Had the id stayed 5, the next read would be
  // answered from whatever the failed read left there.
  EXPECT_EQ(cam.m_apSequenceFileFrameBuffers[0].m_idFrame, -1);
  EXPECT_EQ(static_cast<const unsigned char*>(cam.ReadFrame(5))[0], 77);
  EXPECT_EQ(cam.ReadFrameIntoBuffer(2, 5), nullptr); // no third buffer
  EXPECT_EQ(cam.ReadFrameIntoBuffer(-1, 5), nullptr);
}

TEST_F(DiskStream, AWriterThreadWritesEveryQueuedFrameBeforeItStops) {
  constexpr uint32_t kBytes = 4096;
  constexpr int kFrames = 40;
  std::vector<std::vector<unsigned char>> frames;
  for (int k = 0; k < kFrames; ++k)
    frames.push_back(Frame(k, kBytes));
  // The nonzero fourth argument puts the writing on a separate thread. The frames stay in their
  // vector until that thread has stopped, so their bytes remain valid while they wait in the
  // queue.
  ASSERT_TRUE(cam.CreateTempFile("cyx", kBytes, kFrames, 64, 1));
  for (auto& frame : frames)
    EXPECT_TRUE(cam.WriteFrame(frame.data()));
  cam.StopWriteThread(); // returns only after the queue is written
  EXPECT_EQ(cam.GetFramesWritten(), kFrames);
  for (int k = 0; k < kFrames; ++k)
    EXPECT_EQ(Raw(static_cast<uint64_t>(k) * kBytes, kBytes), frames[k]) << k;
}

TEST_F(DiskStream, SavingIsOfferedAfterAStreamWithFramesIsClosed) {
  // Option 108 saves the streamed sequence, and nothing has been streamed yet.
  EXPECT_EQ(cam.OptionAvail(108), 0);
  cam.Set(kVICamSequenceHardDiskEnable, 1.0);
  cam.CHardDiskStreamImpl::CamSetStringParm(kVICamSequenceHardDiskFileName, "C:\\data\\run1.seq");
  ASSERT_TRUE(cam.CreateTempFile("cyx", 16, 3, 0, 1));
  // While open: not offered, and the mode cannot change.
  unsigned char frame[16] = {};
  ASSERT_TRUE(cam.WriteFrame(frame));
  ASSERT_TRUE(cam.WriteFrame(frame));
  EXPECT_EQ(cam.OptionAvail(108), 0);
  // The answer 1 says that the parameter belongs to this class, not that the value was taken; the
  // next check shows it unchanged.
  EXPECT_EQ(cam.Map().CamSetParm(&cam, kVICamSequenceHardDiskEnable, 0.0), 1);
  EXPECT_EQ(cam.Get(kVICamSequenceHardDiskEnable), 1.0);
  cam.Close();
  EXPECT_EQ(cam.OptionAvail(108), 1);
  EXPECT_EQ(cam.Execute(108, 0x1234), 0u);
  ASSERT_EQ(host.filePreferences.size(), 1u);
  // The argument given to Execute reaches the host as file preference 1000 before the saved file
  // is looked at.
  EXPECT_EQ(host.filePreferences[0].which, 1000);
  EXPECT_EQ(host.filePreferences[0].value, 0x1234u);
  EXPECT_EQ(host.filePreferences[0].format, 0);
  ASSERT_EQ(host.savedToDisk.size(), 1u);
  EXPECT_EQ(host.savedToDisk[0].first, "C:\\data\\run1.seq");
  // Two frames were written, and that count is what gets saved, not the three the file was sized
  // for.
  EXPECT_EQ(host.savedToDisk[0].second, 2u);

  // A stream that got no frames offers nothing to save.
  ASSERT_TRUE(cam.CreateTempFile("cyx", 16, 3, 0, 1));
  cam.Close();
  // Creating the new file started the count at zero again, so the two frames of the earlier stream
  // no longer count.
  EXPECT_EQ(cam.OptionAvail(108), 0);
  // With streaming off, the option is answered but saves nothing.
  cam.Set(kVICamSequenceHardDiskEnable, 0.0);
  EXPECT_EQ(cam.Execute(108), 0u);
  // Execute answers 0 whether it saves or not, so the host's record is what tells the two apart.
  EXPECT_EQ(host.savedToDisk.size(), 1u);
}

TEST_F(DiskStream, TheTemporaryCopyNeedsTheRoomTwiceOnTheTargetsDrive) {
  cam.Set(kVICamSequenceHardDiskEnable, 1.0);
  EXPECT_EQ(cam.Get(kVICamSequenceHardDiskNeededInBytes), 0.0); // no stream opened yet
  ASSERT_TRUE(cam.CreateTempFile("cyx", 16, 3, 0, 1));
  // This parameter is written as a number of frames but read as bytes: 10 goes in and 480 comes
  // out.
  cam.Set(kVICamSequenceHardDiskNeededInBytes, 10.0);
  const double needed = 10 * 6 * 4 * 2; // frames x width x height x 2 bytes
  EXPECT_EQ(cam.Get(kVICamSequenceHardDiskNeededInBytes), needed);

  const std::string drive = folder.substr(0, 2); // the temporary folder's drive
  const std::string onTheSameDrive = drive + "\\out\\seq.raw";
  cam.CHardDiskStreamImpl::CamSetStringParm(kVICamSequenceHardDiskFileName, onTheSameDrive.c_str());
  // The temporary file and the saved copy exist side by side while saving, so one drive has to
  // hold both: 960 bytes instead of 480.
  EXPECT_EQ(cam.Get(kVICamSequenceHardDiskTmpNeededInBytes), 2 * needed);
  // Picks a letter that differs from the temporary folder's drive, whichever that is.
  const std::string elsewhere = drive == "Q:" ? "R:\\seq.raw" : "Q:\\seq.raw";
  cam.CHardDiskStreamImpl::CamSetStringParm(kVICamSequenceHardDiskFileName, elsewhere.c_str());
  EXPECT_EQ(cam.Get(kVICamSequenceHardDiskTmpNeededInBytes), needed);

  // Free space can be asked only of a drive that exists, so the name goes back to the temporary
  // folder's drive.
  cam.CHardDiskStreamImpl::CamSetStringParm(kVICamSequenceHardDiskFileName, onTheSameDrive.c_str());
  EXPECT_GT(cam.Get(kVICamSequenceHardDiskTmpAvailInBytes), 0.0);
  EXPECT_GT(cam.Get(kVICamSequenceHardDiskAvailInBytes), 0.0);
  const CParmTestInstance::Range r = cam.GetRange(kVICamSequenceHardDiskNeededInBytes);
  EXPECT_EQ(r.maximum, 4294967295.0);
}

TEST_F(DiskStream, TheFileNameIsKeptWithinItsBuffer) {
  const std::string longName = "C:\\" + std::string(400, 'n');
  EXPECT_EQ(cam.CHardDiskStreamImpl::CamSetStringParm(kVICamSequenceHardDiskFileName, longName.c_str()), 1);
  // The name has 403 characters and is cut to 259, which leaves a place for the terminator.
  EXPECT_EQ(std::strlen(cam.m_szFileName), 259u);
  char small[8];
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(cam.Map().CamGetStringParm(&cam, kVICamSequenceHardDiskFileName, small, 5), 1);
  // A size of 5 covers four characters and the terminator, and the byte after them keeps its x.
  EXPECT_STREQ(small, "C:\\n");
  EXPECT_EQ(small[5], 'x');
  EXPECT_EQ(cam.Map().CamGetStringParm(&cam, kVICamSequenceHardDiskFileName, nullptr, 5), 0);
  EXPECT_EQ(cam.Map().CamSetStringParm(&cam, kVICamSequenceHardDiskFileName, nullptr), 0);
}

TEST_F(DiskStream, AnUnavailableStreamLeavesItsSettingsToOthers) {
  cam.streamAvailable = FALSE;
  WORD access = 9;
  // The count parameter is answered even when streaming is unavailable, with no access; the ones
  // below return 0, which lets another handler answer them.
  EXPECT_EQ(cam.Map().CamParmAvailable(&cam, kVICamSequenceHardDiskCount, access), 1);
  EXPECT_EQ(access, kVICamParmNone);
  for (unsigned long id : {kVICamSequenceHardDiskNeededInBytes, kVICamSequenceHardDiskEnable,
                           kVICamSequenceHardDiskFileName}) {
    // The 9 is a marker that shows whether the call wrote the access value, even when it answers
    // 0.
    access = 9;
    EXPECT_EQ(cam.Map().CamParmAvailable(&cam, id, access), 0) << id;
    EXPECT_EQ(access, kVICamParmNone) << id;
  }
  cam.Set(kVICamSequenceHardDiskEnable, 1.0);
  EXPECT_EQ(cam.m_bStreamToDisk, 0);
  EXPECT_EQ(cam.Type(kVICamSequenceHardDiskFileName), kVICamParmTypeString);
}
