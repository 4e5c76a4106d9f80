#include "MyVInputMsvc.h"

namespace Quilab {
namespace Camera {

MyVInput::MyVInput() : InputFace(kitvi_mingw_new_driver()) {}

MyVInput::MyVInput(void* driver) : InputFace(driver) {}

// The driver object owns its camera slots and the camera instances in them;
// a member-wise copy would leave two owners of each. A copy is a driver
// object of its own, and assignment keeps what each object holds.
MyVInput::MyVInput(const MyVInput&) : InputFace(kitvi_mingw_new_driver()) {}

MyVInput& MyVInput::operator=(const MyVInput&) { return *this; }

MyVInput::~MyVInput() {}

void MyVInput::Activate(unsigned short active) { InputFace::Activate(active); }

const ParmImplMapEntry* MyVInput::GetParmMap() { return ParmImplMap; }

const ParmImplMapEntry MyVInput::ParmImplMap[] = {0};

extern "C" void* kitvi_msvc_new_driver_face(void* driver) {
    return driver ? static_cast<VInput*>(new MyVInput(driver)) : nullptr;
}

} // namespace Camera
} // namespace Quilab
