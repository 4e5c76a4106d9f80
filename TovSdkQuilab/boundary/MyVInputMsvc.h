// The plug-in's driver class as the imaging host binds it: compiled for the
// MSVC C++ ABI, its members, table of virtual operations and parameter map
// are exported under their decorated names. An object of it stands for one
// driver object of the plug-in (MyVInput.h), to which every operation
// crosses; CreateDriver hands the host one of these.
#pragma once

#include "VIInputFace.h"

namespace Quilab {
namespace Camera {

typedef __INTPTR_TYPE__ ParmImplMapEntry;

class MyVInput : public InputFace {
public:
    // A new driver object; the camera library stays CreateDriver's.
    MyVInput();
    // Over a driver object that CreateDriver made; the object owns it.
    explicit MyVInput(void* driver);
    MyVInput(const MyVInput& other);
    MyVInput& operator=(const MyVInput& other);
    ~MyVInput() override;

    void Activate(unsigned short active) override;
    virtual const ParmImplMapEntry* GetParmMap();

    // This object holds no parameter bases of its own: its parameter calls
    // cross to the driver object, which walks its own map.
    static const ParmImplMapEntry ParmImplMap[];
};

} // namespace Camera
} // namespace Quilab
