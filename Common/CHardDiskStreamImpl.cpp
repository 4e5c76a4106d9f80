/*
 * Moves frames between the caller and a temporary file, and tells the host how much disk room that
 * takes. CreateTempFile comes first, then WriteFrame and ReadFrameIntoBuffer, then Close. Each
 * write or read carries its own file offset, so the two can be mixed freely without a shared file
 * position. With a writer thread, WriteFrame only queues pointers under m_csWriteFrames and the
 * thread passes them to _WriteFrame, whose count m_cFramesWritten decides where the next frame
 * goes. The Cam methods return 0 to decline a parameter and 1 to claim it.
 */
#include "CHardDiskStreamImpl.h"

#include <cstring>

#include "VIAssert.h"

namespace Quilab {
namespace Camera {

namespace {
using UInt32 = uint32_t;
constexpr WORD kOptionSaveStream = 108;
constexpr short kHostFolderVar = 35;          // the host's own folder
constexpr short kStreamFilePreference = 1000; // the host's file preference for a saved stream

// Splits a 64-bit offset into the two halves the file calls take: 0x100000010 gives Offset 0x10
// and OffsetHigh 1, so files above 4 GB work. The file is opened without FILE_FLAG_OVERLAPPED, so
// a call given this structure starts at the offset and still returns only when it is done.
OVERLAPPED At(uint64_t offset) {
  OVERLAPPED o = {};
  o.Offset = static_cast<DWORD>(offset);
  o.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return o;
}
} // namespace

std::string DrivePart(const char* path) {
  if (path == nullptr)
    return std::string();
  const size_t n = std::strlen(path);
  if (n >= 2 && path[1] == ':')
    return std::string(path, 2);
  // For \\server\share\dir the scan starts behind the two leading separators, passes the one after
  // the server and stops at the one after the share. A path that ends with the share's name is
  // returned whole.
  if (n >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/')) {
    // \\server\share: up to the separator after the share's name.
    size_t i = 2, separators = 0;
    for (; i < n; ++i)
      if ((path[i] == '\\' || path[i] == '/') && ++separators == 2)
        break;
    return std::string(path, i);
  }
  return std::string();
}

// The lock lives as long as the object, not the thread, because StopWriteThread also takes it when
// no thread was ever started.
CHardDiskStreamImpl::CHardDiskStreamImpl() { InitializeCriticalSection(&m_csWriteFrames); }

CHardDiskStreamImpl::~CHardDiskStreamImpl() {
  // The thread uses the lock, the queue and the file, so it must have ended before any of them
  // goes away.
  StopWriteThread();
  DeleteCriticalSection(&m_csWriteFrames);
}

BOOL CHardDiskStreamImpl::IsHardDiskStreamParm(unsigned long idParm) {
  switch (idParm) {
  case kVICamSequenceHardDiskCount:
  case kVICamSequenceHardDiskAvailInBytes:
  case kVICamSequenceHardDiskNeededInBytes:
  case kVICamSequenceHardDiskTmpAvailInBytes:
  case kVICamSequenceHardDiskTmpNeededInBytes:
  case kVICamSequenceHardDiskEnable:
  case kVICamSequenceHardDiskFileName:
    return TRUE;
  default:
    return FALSE;
  }
}

// Makes and sizes the file, prepares the read-back buffers and starts the writer thread if one is
// wanted. m_bOpen is set and the counts are reset only at the end, so no frame may be written
// before this returns TRUE.
BOOL CHardDiskStreamImpl::CreateTempFile(const char* pszTmpFileBaseName, uint32_t cbFrame, int32_t cFrames,
                                         uint32_t cMaxFramesForWriteThread, int32_t cReadFrameBuffers) {
  VI_ASSERT(pszTmpFileBaseName != NULL);
  VI_ASSERT(cReadFrameBuffers >= 1);
  m_cFrames = cFrames;
  m_cbFrame = cbFrame;
  if (cbFrame != 0) {
    const int32_t n = cReadFrameBuffers < 1 ? 1 : cReadFrameBuffers;
    const std::string folder = VInput::Callback_GetGlobalStringVar(kHostFolderVar);
    char name[MAX_PATH] = {};
    // GetTempFileNameA makes the file under a name of its own, so a base name
    // cannot lead it out of the folder.
    if (GetTempFileNameA(folder.c_str(), pszTmpFileBaseName ? pszTmpFileBaseName : "", 0, name) == 0) {
      StopWriteThread();
      return FALSE;
    }
    VI_ASSERT(m_hSequenceFile.Get() == INVALID_HANDLE_VALUE);
    // CREATE_ALWAYS opens over the empty file that GetTempFileNameA has just made. Share mode 0
    // keeps other programs from opening it meanwhile, and through FILE_FLAG_DELETE_ON_CLOSE the
    // file goes with its handle, even if the process ends without calling Close.
    m_hSequenceFile.Reset(CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_FLAG_WRITE_THROUGH | FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_DELETE_ON_CLOSE |
                                          FILE_ATTRIBUTE_TEMPORARY,
                                      nullptr));
    VI_ASSERT(m_hSequenceFile.Get() != INVALID_HANDLE_VALUE);
    if (!m_hSequenceFile.Valid()) {
      DeleteFileA(name); // the empty file GetTempFileNameA made
      StopWriteThread();
      return FALSE;
    }
    m_strTempFile = name;
    LARGE_INTEGER size, start;
    // The product is taken in 64 bits: 1,000 frames of 8,000,000 bytes are 8,000,000,000 bytes,
    // more than 32 bits hold.
    size.QuadPart = static_cast<LONGLONG>(static_cast<uint64_t>(m_cbFrame) * static_cast<uint32_t>(m_cFrames));
    start.QuadPart = 0;
    // Giving the file its full length now lets a lack of disk room show at opening instead of in
    // the middle of the sequence. A negative frame count is turned down before the length is used.
    if (m_cFrames < 0 || !SetFilePointerEx(m_hSequenceFile.Get(), size, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(m_hSequenceFile.Get())) {
      StopWriteThread();
      return FALSE;
    }
    SetFilePointerEx(m_hSequenceFile.Get(), start, nullptr, FILE_BEGIN);
    // Fresh buffers start with the frame number -1, so a frame of an earlier stream cannot be
    // taken for one of this stream.
    m_apSequenceFileFrameBuffers.assign(static_cast<size_t>(n), SEQUENCE_FILE_FRAME_BUFFER());
    for (auto& buffer : m_apSequenceFileFrameBuffers)
      buffer.m_pSequenceFileFrame.resize(m_cbFrame);
    m_cReadFrameBuffers = n;
    if (cMaxFramesForWriteThread != 0 && !StartWriteThread(cMaxFramesForWriteThread)) {
      StopWriteThread();
      return FALSE;
    }
  }
  m_bOpen = 1;
  m_cFramesWritten = 0;
  m_cStreamCounter = 0;
  return TRUE;
}

// Frame k of the stream (counting writes, failed ones too) lies at k x the
// frame size, whatever the reads in between did to the file position.
BOOL CHardDiskStreamImpl::_WriteFrame(void* pFrameData) {
  // Without a frame size there is no file; the call only moves the count on.
  if (m_cbFrame == 0) {
    VI_ASSERT(pFrameData == NULL);
    ++m_cFramesWritten;
    return TRUE;
  }
  VI_ASSERT(pFrameData != NULL);
  VI_ASSERT(m_hSequenceFile.Get() != INVALID_HANDLE_VALUE);
  const int32_t k = m_cFramesWritten;
  BOOL ok = FALSE;
  if (pFrameData != nullptr && m_hSequenceFile.Valid()) {
    // With frames of 1,000 bytes, frame 3 goes to offset 3,000 even if the write of frame 2
    // failed. The multiplication is done in 64 bits for long streams.
    OVERLAPPED at = At(static_cast<uint64_t>(static_cast<uint32_t>(k)) * m_cbFrame);
    DWORD cbWritten = 0;
    ok = WriteFile(m_hSequenceFile.Get(), pFrameData, m_cbFrame, &cbWritten, &at);
    if (ok)
      VI_ASSERT(cbWritten == m_cbFrame);
  }
  ++m_cFramesWritten;
  return ok;
}

// Without a writer thread the result tells whether the frame reached the file. With one, TRUE only
// means that the frame was queued; a later write error is not reported to the caller.
BOOL CHardDiskStreamImpl::WriteFrame(void* pFrameData) {
  if (!m_hThreadWriteFrames.Valid())
    return _WriteFrame(pFrameData);
  VI_ASSERT(pFrameData != NULL);
  VI_ASSERT(m_hSequenceFile.Get() != INVALID_HANDLE_VALUE);
  VI_ASSERT(m_hEventWriteFrames.Get() != NULL);
  VI_ASSERT(m_hEventWriteThreadIdle.Get() != NULL);
  EnterCriticalSection(&m_csWriteFrames);
  // Only the pointer is queued. It must not be null, because the writer takes a null pointer as
  // the sign that the queue is empty.
  m_lstWriteFrames.push_back(pFrameData);
  LeaveCriticalSection(&m_csWriteFrames);
  // The event is set after the frame is in the queue, so that the woken thread finds it there.
  SetEvent(m_hEventWriteFrames.Get());
  return TRUE;
}

BOOL CHardDiskStreamImpl::Close() {
  // Stopping first lets the writer finish the queued frames while the file handle is still open.
  StopWriteThread();
  m_hSequenceFile.Reset();
  m_strTempFile.clear();
  m_apSequenceFileFrameBuffers.clear();
  m_cReadFrameBuffers = 0;
  m_bOpen = 0;
  return TRUE;
}

// Each buffer remembers which frame it holds, so asking for the same frame again costs no disk
// access. The returned pointer stays valid until another frame is read into the same buffer or the
// stream is closed. Ask only for frames already written: the file has its full length from the
// start, so an earlier read would succeed too and the buffer would keep those bytes under the
// frame's number.
void* CHardDiskStreamImpl::ReadFrameIntoBuffer(int iBuffer, int32_t idFrame) {
  void* pFrame = nullptr;
  if (m_cbFrame == 0) {
    VI_ASSERT(pFrame != NULL);
    return nullptr;
  }
  VI_ASSERT(m_hSequenceFile.Get() != INVALID_HANDLE_VALUE);
  VI_ASSERT(!m_apSequenceFileFrameBuffers.empty());
  VI_ASSERT(idFrame != -1);
  if (iBuffer < 0 || iBuffer >= m_cReadFrameBuffers ||
      static_cast<size_t>(iBuffer) >= m_apSequenceFileFrameBuffers.size()) {
    VI_ASSERT(pFrame != NULL);
    return nullptr;
  }
  SEQUENCE_FILE_FRAME_BUFFER& buffer = m_apSequenceFileFrameBuffers[static_cast<size_t>(iBuffer)];
  // Negative numbers must be turned away before the comparison below, as an empty buffer carries
  // -1 and would match a request for frame -1.
  if (idFrame < 0 || !m_hSequenceFile.Valid())
    return nullptr;
  if (buffer.m_idFrame == idFrame)
    return buffer.m_pSequenceFileFrame.data();
  OVERLAPPED at = At(static_cast<uint64_t>(static_cast<uint32_t>(idFrame)) * m_cbFrame);
  DWORD cbRead = 0;
  const BOOL ok = ReadFile(m_hSequenceFile.Get(), buffer.m_pSequenceFileFrame.data(), m_cbFrame, &cbRead, &at);
  VI_ASSERT(cbRead == m_cbFrame);
  // A failed or short read leaves the buffer holding no frame rather than
  // handing out stale or partial bytes under this frame's number.
  if (!ok || cbRead != m_cbFrame) {
    buffer.m_idFrame = -1;
    return nullptr;
  }
  buffer.m_idFrame = idFrame;
  return buffer.m_pSequenceFileFrame.data();
}

BOOL CHardDiskStreamImpl::StartWriteThread(uint32_t cMaxFrames) {
  m_cMaxFramesForWriteThread = cMaxFrames;
  VI_ASSERT(m_cMaxFramesForWriteThread > 0);
  EnterCriticalSection(&m_csWriteFrames);
  m_lstWriteFrames.clear();
  LeaveCriticalSection(&m_csWriteFrames);
  // Cleared before the thread exists; a flag left over from an earlier stop would end the new
  // thread after its first batch.
  m_bStopWriteThread = false;
  VI_ASSERT(m_hEventWriteFrames.Get() == NULL);
  // Manual reset and unsignalled: the thread sleeps until the first frame is queued and resets the
  // event itself after a batch.
  m_hEventWriteFrames.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  VI_ASSERT(m_hEventWriteThreadIdle.Get() == NULL);
  // Starts signalled, as no batch is running yet; the thread resets it for the length of each
  // batch.
  m_hEventWriteThreadIdle.Reset(CreateEventA(nullptr, TRUE, TRUE, nullptr));
  VI_ASSERT(m_hThreadWriteFrames.Get() == NULL);
  // The thread waits on these events as soon as it runs, so it is created only when both exist.
  if (m_hEventWriteFrames.Valid() && m_hEventWriteThreadIdle.Valid())
    m_hThreadWriteFrames.Reset(CreateThread(nullptr, 0, WriteThreadProc, this, 0, &m_dwThreadIdWriteFrames));
  if (!m_hEventWriteFrames.Valid() || !m_hEventWriteThreadIdle.Valid() || !m_hThreadWriteFrames.Valid()) {
    // Also serves as the clean-up here: it closes whichever of the handles were made.
    StopWriteThread();
    return FALSE;
  }
  return TRUE;
}

// The outer loop sleeps until it is woken, the inner one writes frames until the queue is empty.
// Frames leave the queue in the order they came, which matters because their place in the file
// follows from the order of the writes.
DWORD WINAPI CHardDiskStreamImpl::WriteThreadProc(LPVOID pParam) {
  CHardDiskStreamImpl* pThis = static_cast<CHardDiskStreamImpl*>(pParam);
  VI_ASSERT(pThis->m_hEventWriteFrames.Get() != NULL);
  VI_ASSERT(pThis->m_hEventWriteThreadIdle.Get() != NULL);
  for (;;) {
    if (WaitForSingleObject(pThis->m_hEventWriteFrames.Get(), INFINITE) != WAIT_OBJECT_0) {
      VI_ASSERT(FALSE);
      continue;
    }
    EnterCriticalSection(&pThis->m_csWriteFrames);
    const bool empty = pThis->m_lstWriteFrames.empty();
    LeaveCriticalSection(&pThis->m_csWriteFrames);
    // A wake-up that finds nothing queued ends the thread; this is how a stop reaches a writer
    // that was asleep.
    if (empty)
      return 0;
    ResetEvent(pThis->m_hEventWriteThreadIdle.Get());
    for (;;) {
      void* pFrame = nullptr;
      // The lock covers only taking the pointer, not the disk write, so a caller queueing a frame
      // does not wait for the disk.
      EnterCriticalSection(&pThis->m_csWriteFrames);
      // The bound is checked here and does not hold WriteFrame back, so the caller has to keep to
      // it: with a bound of 8, at most 7 frames may be waiting.
      VI_ASSERT(UInt32(pThis->m_lstWriteFrames.size()) < pThis->m_cMaxFramesForWriteThread);
      if (!pThis->m_lstWriteFrames.empty()) {
        pFrame = pThis->m_lstWriteFrames.front();
        pThis->m_lstWriteFrames.pop_front();
      }
      LeaveCriticalSection(&pThis->m_csWriteFrames);
      if (pFrame == nullptr)
        break;
      // No caller waits for this write's answer; a frame the disk refused
      // still counts, so the later frames keep their places in the file.
      static_cast<void>(pThis->_WriteFrame(pFrame));
    }
    ResetEvent(pThis->m_hEventWriteFrames.Get());
    SetEvent(pThis->m_hEventWriteThreadIdle.Get());
    // A stop that woke the thread during the batch has had its wake-up reset
    // just above; the flag still tells. Frames queued since are written first.
    if (pThis->m_bStopWriteThread) {
      EnterCriticalSection(&pThis->m_csWriteFrames);
      const bool drained = pThis->m_lstWriteFrames.empty();
      LeaveCriticalSection(&pThis->m_csWriteFrames);
      if (drained)
        return 0;
      // Sets the wake-up again, so that the outer wait returns at once and the remaining frames
      // are written before the thread ends.
      SetEvent(pThis->m_hEventWriteFrames.Get());
    }
  }
}

// Lets the writer finish what is queued, waits for it and then closes the events. It may be called
// with no thread running, which the failure paths of CreateTempFile rely on. It must not be called
// on the writer thread, which would then wait for itself.
void CHardDiskStreamImpl::StopWriteThread() {
  if (m_hThreadWriteFrames.Valid()) {
    VI_ASSERT(m_hEventWriteFrames.Get() != NULL);
    VI_ASSERT(m_hEventWriteThreadIdle.Get() != NULL);
    // The flag is set before the event, so a writer woken by the event already sees it.
    m_bStopWriteThread = true;
    SetEvent(m_hEventWriteFrames.Get());
    WaitForSingleObject(m_hThreadWriteFrames.Get(), INFINITE);
    m_hThreadWriteFrames.Reset();
  }
  // Closed only after the thread has ended, since its loop waits on and resets these events.
  m_hEventWriteFrames.Reset();
  m_hEventWriteThreadIdle.Reset();
  EnterCriticalSection(&m_csWriteFrames);
  m_lstWriteFrames.clear();
  LeaveCriticalSection(&m_csWriteFrames);
}

double CHardDiskStreamImpl::StreamBytes() {
  if (m_bStreamToDisk != 1 || m_cbFrame == 0)
    return 0.0;
  // The factor 0.125 turns bits into bytes: 100 frames of 640 x 480 at 16 bits are 61,440,000
  // bytes. The size of frame 0 stands for all frames, and working in double keeps large streams
  // from overflowing.
  return m_cFrames * 0.125 * GetStreamFrameDepth(0) * GetStreamFrameWidth(0) * GetStreamFrameHeight(0);
}

double CHardDiskStreamImpl::FreeBytes(const std::string& folder) {
  ULARGE_INTEGER freeToCaller = {};
  // The figure is what the calling user may still use, which a disk quota can make smaller than
  // the free room. A folder that cannot be queried counts as having none.
  if (!GetDiskFreeSpaceExA(folder.c_str(), &freeToCaller, nullptr, nullptr))
    return 0.0;
  uint64_t bytes = freeToCaller.QuadPart;
  const std::string fileDrive = DrivePart(m_szFileName);
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  // The comparison ignores case, so "c:" and "C:" are one drive. With 10 GB free and an old target
  // file of 2 GB there, the result is 12 GB.
  if (lstrcmpiA(DrivePart(folder.c_str()).c_str(), fileDrive.c_str()) == 0 &&
      GetFileAttributesExA(m_szFileName, GetFileExInfoStandard, &data))
    bytes += (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return static_cast<double>(bytes);
}

WORD CHardDiskStreamImpl::CamParmType(unsigned long idParm, WORD& wType) {
  // The two buffer parameters are answered here as well, though IsHardDiskStreamParm does not
  // count them as disk stream parameters.
  if (!IsHardDiskStreamParm(idParm) && idParm != kVICamSequenceBufferBytes && idParm != kVICamSequenceBufferFrames)
    return 0;
  wType = VInput::GetParmTypeFromId(idParm);
  return 1;
}

WORD CHardDiskStreamImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  const bool available = IsStreamToDiskAvailable() != FALSE;
  switch (idParm) {
  // These are claimed even when streaming is not available, with no access; the groups below are
  // declined in that case.
  case kVICamSequenceHardDiskCount:
  case kVICamSequenceHardDiskAvailInBytes:
  case kVICamSequenceHardDiskTmpAvailInBytes:
    access = available ? kVICamParmRead : kVICamParmNone;
    return 1;
  case kVICamSequenceHardDiskNeededInBytes:
  case kVICamSequenceHardDiskTmpNeededInBytes:
  case kVICamSequenceHardDiskEnable:
  case kVICamSequenceHardDiskFileName:
    access = available ? kVICamParmReadWrite : kVICamParmNone;
    return available ? 1 : 0;
  case kVICamSequenceBufferBytes:
    access = available ? kVICamParmRead : kVICamParmNone;
    return available ? 1 : 0;
  case kVICamSequenceBufferFrames:
    access = available ? kVICamParmWrite : kVICamParmNone;
    return available ? 1 : 0;
  default:
    return 0;
  }
}

WORD CHardDiskStreamImpl::CamGetStringParm(unsigned long idParm, char* buffer, long length) {
  if (idParm != kVICamSequenceHardDiskFileName || buffer == nullptr || length <= 0)
    return 0;
  // Copies at most length - 1 characters and always ends the text with a zero, so a longer name
  // arrives cut off.
  lstrcpynA(buffer, m_szFileName, static_cast<int>(length));
  return 1;
}

WORD CHardDiskStreamImpl::CamSetStringParm(unsigned long idParm, const char* text) {
  if (idParm != kVICamSequenceHardDiskFileName || text == nullptr)
    return 0;
  lstrcpynA(m_szFileName, text, sizeof m_szFileName);
  return 1;
}

WORD CHardDiskStreamImpl::CamSetParm(unsigned long idParm, double value) {
  const bool available = IsStreamToDiskAvailable() != FALSE;
  switch (idParm) {
  // The value set here is taken as a number of frames, while CamGetParm answers the same
  // parameters in bytes. When streaming is not available the value is dropped, but the parameter
  // is still claimed.
  case kVICamSequenceHardDiskNeededInBytes:
  case kVICamSequenceHardDiskTmpNeededInBytes:
    if (available)
      m_cFrames = TruncTo32(value);
    return 1;
  case kVICamSequenceHardDiskEnable:
    // An open stream keeps the mode it was opened in.
    if (available && !m_bOpen)
      m_bStreamToDisk = LowWordOf(value) != 0 ? 1 : 0;
    return 1;
  case kVICamSequenceBufferFrames:
    // Declined, so that the sequence information keeps the count as well.
    if (available)
      m_cStreamBufferFrames = TruncTo32(value);
    return 0;
  default:
    return 0;
  }
}

WORD CHardDiskStreamImpl::CamGetParm(unsigned long idParm, double& value) {
  switch (idParm) {
  case kVICamSequenceHardDiskCount:
    value = m_cStreamCounter;
    return 1;
  case kVICamSequenceHardDiskAvailInBytes: {
    const std::string drive = DrivePart(m_szFileName);
    // DrivePart returns "C:" without a separator, and that alone would mean the current folder of
    // the drive, so the root is asked for. A name without a drive reports 0.
    value = drive.empty() ? 0.0 : FreeBytes(drive + "\\");
    return 1;
  }
  case kVICamSequenceHardDiskTmpAvailInBytes:
    value = FreeBytes(VInput::Callback_GetGlobalStringVar(kHostFolderVar));
    return 1;
  case kVICamSequenceHardDiskNeededInBytes:
    value = StreamBytes();
    return 1;
  case kVICamSequenceHardDiskTmpNeededInBytes: {
    // The stream is written to the temporary folder and then saved to its
    // file: on one drive it needs the room twice.
    const std::string tmpDrive = DrivePart(VInput::Callback_GetGlobalStringVar(kHostFolderVar).c_str());
    // Two empty drive parts also compare as equal. For a stream of 61,440,000 bytes the answer is
    // 122,880,000 on one drive and 61,440,000 on two.
    const bool sameDrive = lstrcmpiA(tmpDrive.c_str(), DrivePart(m_szFileName).c_str()) == 0;
    value = StreamBytes() * (sameDrive ? 2.0 : 1.0);
    return 1;
  }
  case kVICamSequenceHardDiskEnable:
    value = m_bStreamToDisk == 1 ? 1.0 : 0.0;
    return 1;
  case kVICamSequenceBufferBytes:
    // Declined while streaming to disk is off.
    if (m_bStreamToDisk != 1)
      return 0;
    value = static_cast<double>(GetStreamBufferBytes(m_cStreamBufferFrames));
    return 1;
  default:
    return 0;
  }
}

WORD CHardDiskStreamImpl::CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) {
  if (idParm != kVICamSequenceHardDiskNeededInBytes && idParm != kVICamSequenceHardDiskTmpNeededInBytes &&
      idParm != kVICamSequenceBufferFrames)
    return 0;
  minimum = 0.0;
  maximum = 4294967295.0;
  flags = 0;
  return 1;
}

BOOL CHardDiskStreamImpl::OptionAvailable(WORD idOption, WORD& available) {
  if (idOption != kOptionSaveStream)
    return FALSE;
  // Saving is offered once the stream is closed and has counted at least one frame; ExecuteOption
  // itself does not check this again.
  available = !m_bOpen && GetFramesWritten() != 0 ? 1 : 0;
  return TRUE;
}

BOOL CHardDiskStreamImpl::ExecuteOption(WORD idOption, uint64_t a, uint64_t, uint64_t, uint64_t,
                                        unsigned long& result) {
  result = 0;
  if (idOption != kOptionSaveStream)
    return FALSE;
  // The preference is set before the save, so that the host has the raw format when it writes the
  // file. With streaming off nothing is saved, yet the option still counts as handled.
  if (m_bStreamToDisk == 1) {
    VInput::Callback_SetFilePreference(kStreamFilePreference, static_cast<unsigned long>(a), keFileFormatRaw);
    VInput::Callback_SaveToDisk(m_szFileName, static_cast<unsigned long>(GetFramesWritten()));
  }
  return TRUE;
}

} // namespace Camera
} // namespace Quilab
