// Streaming a sequence to disk: the frames go, back to back and without a
// header, into a temporary file in the host's folder that is sized for the
// whole sequence when it opens and deleted when it closes. The class also
// answers the host's questions about disk space for such a stream and offers
// driver option 108, which saves a finished stream through the host.
//
// Frames are written on the caller's thread, or, with a queue bound, by a
// writer thread that works off a queue of frame pointers (a queued frame's
// bytes must stay unchanged until written).
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "CParmImpl.h"
#include "CWinHandle.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

struct SEQUENCE_FILE_FRAME_BUFFER {
  std::vector<unsigned char> m_pSequenceFileFrame;
  int32_t m_idFrame = -1; // -1: holds no frame
};

class CHardDiskStreamImpl : public CCamParmDefaultImpl {
public:
  CHardDiskStreamImpl();
  CHardDiskStreamImpl(const CHardDiskStreamImpl&) = delete;
  CHardDiskStreamImpl& operator=(const CHardDiskStreamImpl&) = delete;

  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamGetStringParm(unsigned long idParm, char* buffer, long length) override;
  WORD CamSetStringParm(unsigned long idParm, const char* text) override;
  WORD CamSetParm(unsigned long idParm, double value) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  WORD CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) override;
  // The owner closes the stream first; a writer thread still running is
  // stopped here all the same, as it works on this object.
  virtual ~CHardDiskStreamImpl();
  virtual BOOL IsStreamToDiskAvailable() = 0;
  virtual uint64_t GetStreamBufferBytes(int32_t frames) = 0;
  virtual int32_t GetFramesWritten() { return m_cFramesWritten; }
  virtual WORD GetStreamFrameWidth(long idFrame) = 0;
  virtual WORD GetStreamFrameHeight(long idFrame) = 0;
  virtual WORD GetStreamFrameDepth(long idFrame) = 0; // bits per pixel

  // Opens the stream. With 0 bytes per frame no file is made and writes only
  // count; a queue bound of 0 writes on the caller's thread.
  [[nodiscard]] BOOL CreateTempFile(const char* pszTmpFileBaseName, uint32_t cbFrame, int32_t cFrames,
                      uint32_t cMaxFramesForWriteThread, int32_t cReadFrameBuffers);
  [[nodiscard]] BOOL WriteFrame(void* pFrameData);
  // Closing the file deletes it; the counts of the stream stay for option 108.
  BOOL Close();
  // The bytes of frame idFrame in read-back buffer iBuffer, or null when
  // they cannot be read.
  void* ReadFrameIntoBuffer(int iBuffer, int32_t idFrame);
  void* ReadFrame(int32_t idFrame) { return ReadFrameIntoBuffer(0, idFrame); }
  [[nodiscard]] BOOL StartWriteThread(uint32_t cMaxFrames);
  void StopWriteThread();

  BOOL IsStreamToDiskEnabled() const { return m_bStreamToDisk == 1; }
  void EnableStreamToDisk() { m_bStreamToDisk = 1; }
  void DisableStreamToDisk() { m_bStreamToDisk = 0; }
  void AddToStreamCounter(int32_t n) { m_cStreamCounter += n; }
  void SetStreamCounter(int32_t n) { m_cStreamCounter = n; }
  static BOOL IsHardDiskStreamParm(unsigned long idParm);
  // Where the open stream's frames are, empty while closed.
  const std::string& GetTempFilePath() const { return m_strTempFile; }

  BOOL OptionAvailable(WORD idOption, WORD& available);
  BOOL ExecuteOption(WORD idOption, uint64_t a, uint64_t b, uint64_t c, uint64_t d, unsigned long& result);

  int32_t m_bStreamToDisk = 0;
  uint32_t m_cbFrame = 0;
  int32_t m_cFrames = 0;
  std::atomic<int32_t> m_cFramesWritten{0}; // the writer thread counts too
  int32_t m_cStreamBufferFrames = 0;
  int32_t m_cStreamCounter = 0;
  int32_t m_cReadFrameBuffers = 0;
  std::vector<SEQUENCE_FILE_FRAME_BUFFER> m_apSequenceFileFrameBuffers;
  CFileHandle m_hSequenceFile;
  char m_szFileName[MAX_PATH] = {};
  WORD m_bOpen = 0;

private:
  static DWORD WINAPI WriteThreadProc(LPVOID pParam);
  [[nodiscard]] BOOL _WriteFrame(void* pFrameData);
  // Bytes of the stream as the host would save it; 0 before a stream with
  // data was opened.
  double StreamBytes();
  // Bytes free to the caller on the drive of folder, plus the size of the
  // stream's target file when it lies on that drive and would be replaced.
  double FreeBytes(const std::string& folder);

  CRITICAL_SECTION m_csWriteFrames;
  std::deque<void*> m_lstWriteFrames;
  CKernelHandle m_hEventWriteFrames;
  CKernelHandle m_hEventWriteThreadIdle;
  CKernelHandle m_hThreadWriteFrames;
  DWORD m_dwThreadIdWriteFrames = 0;
  uint32_t m_cMaxFramesForWriteThread = 0;
  // Set by the stop before it wakes the writer: the wake-up alone may be
  // consumed by a batch in progress.
  std::atomic<bool> m_bStopWriteThread{false};
  std::string m_strTempFile;
};

// "C:" of "C:\dir\file", "\\server\share" of a network path, else empty.
std::string DrivePart(const char* path);

} // namespace Camera
} // namespace Quilab
