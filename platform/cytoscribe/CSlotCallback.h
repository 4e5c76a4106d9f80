// A host callback object of the MSVC layout made from slot numbers alone,
// without the interface's declaration: entry N of its table records N and
// answers 0 (false, null), as a host that knows nothing would. Handed to a
// driver where the host's callback object goes, it shows which slot each
// host service really calls.
#pragma once

#include <array>
#include <utility>
#include <vector>

namespace Quilab {
namespace Camera {

class CSlotCallback {
public:
  // Slot 0 and the 65 operations after it.
  static constexpr int kSlots = 66;

  CSlotCallback() : m_table(Table(std::make_integer_sequence<int, kSlots>())) {}
  CSlotCallback(const CSlotCallback&) = delete;
  CSlotCallback& operator=(const CSlotCallback&) = delete;

  // The object as the driver receives it: its first word is the table.
  void* Object() { return &m_object; }
  // Slots in the order they were called.
  const std::vector<int>& Calls() const { return m_calls; }
  void Forget() { m_calls.clear(); }

private:
  // What the driver holds: the table, then the way back here. Calls come
  // back with it as `this` in the first argument register, which the x64 calling
  // convention shares between member and free functions. Further arguments
  // are the caller's to clean up, so an entry may ignore them.
  struct Face {
    void* const* vptr;
    CSlotCallback* owner;
  };
  template <int N> static unsigned long long Record(Face* self) {
    self->owner->m_calls.push_back(N);
    return 0;
  }
  template <int... N> static std::array<void*, kSlots> Table(std::integer_sequence<int, N...>) {
    return {reinterpret_cast<void*>(&Record<N>)...};
  }

  std::array<void*, kSlots> m_table;
  Face m_object{m_table.data(), this};
  std::vector<int> m_calls;
};

} // namespace Camera
} // namespace Quilab
