/*
 * Drives a loaded driver through its exported functions. CreateDriver installs the callback face
 * and wraps the returned object in a face of the host's own. ReadFrame pulls rows through that
 * wrapper into an image held by m_callback. One driver object exists at a time, and the destructor
 * tears things down in reverse: driver, callback, module, callback face.
 */
#include "CTestHost.h"

#include <vector>

#include "CHostInputFace.h"

namespace Quilab {
namespace Camera {

CTestHost::CTestHost(const char* driverPath)
    : m_module(LoadLibraryExA(driverPath, nullptr, 0)), m_pCallbackFace(NewHostCallbackFace(&m_callback)) {}

CTestHost::~CTestHost() {
  DestroyDriver();
  // The driver keeps our callback object; take it back before it goes.
  if (auto setCallback = Bind<SetCallbackFn>("SetCallback"))
    setCallback(nullptr);
  // The face is deleted only after the module is let go, because the driver was given its address.
  m_module.Reset();
  DeleteHostCallbackFace(m_pCallbackFace);
}

IVInput* CTestHost::CreateDriver(unsigned long version, unsigned short flag) {
  auto setCallback = Bind<SetCallbackFn>("SetCallback");
  auto createDriver = Bind<CreateDriverFn>("CreateDriver");
  if (setCallback == nullptr || createDriver == nullptr)
    return nullptr;
  // Both exports are known to exist by now, so a failed lookup leaves the earlier driver in place.
  DestroyDriver();
  setCallback(m_pCallbackFace);
  m_pDriverObject = createDriver(version, flag);
  m_pDriver = NewHostInputFace(m_pDriverObject);
  return m_pDriver;
}

void CTestHost::DestroyDriver() {
  if (m_pDriver == nullptr)
    return;
  if (auto destroyDriver = Bind<DestroyDriverFn>("DestroyDriver"))
    destroyDriver(m_pDriverObject);
  DeleteHostInputFace(m_pDriver);
  m_pDriver = nullptr;
  m_pDriverObject = nullptr;
}

void* CTestHost::ReadFrame(long lFrame, unsigned short depth) {
  if (m_pDriver == nullptr)
    return nullptr;
  const short width = static_cast<short>(m_pDriver->GetFrameWidth(lFrame));
  const short height = static_cast<short>(m_pDriver->GetFrameHeight(lFrame));
  void* image = m_callback.NewImage(width, height, static_cast<short>(depth));
  // Bits are rounded up to whole bytes, plus 8 spare: 100 pixels at depth 12 give 150 + 8 = 158
  // bytes.
  std::vector<unsigned char> row((static_cast<size_t>(width) * depth + 7) / 8 + 8);
  for (short y = 0; y < height; ++y) {
    m_pDriver->ReadRow(lFrame, 0, y, static_cast<unsigned short>(width), depth, row.data());
    m_callback.WriteRow(image, 0, y, static_cast<unsigned short>(width), static_cast<short>(depth), row.data());
  }
  return image;
}

} // namespace Camera
} // namespace Quilab
