// A core in the layout of the compiler that builds this file, standing for a
// core of the other layout: what a device is given. Every call goes through
// the core side's C forwarders, with the caller replaced by the device as
// that core knows it.
#include "MMBoundaryCalls.h"

#ifndef _MSC_VER
#include "ImgBuffer.h"
#include "ImageMetadata.h"
#endif

namespace {

class CoreFace final : public MM::Core {
public:
    CoreFace(void* core, const void* peer) : core_(core), peer_(static_cast<const MM::Device*>(peer)) {}

#define KITMM_CALLER(c) (static_cast<void>(c), peer_)
#define KITMM_FACE_MEMBER(ret, id, name, cv, params, args) \
    ret name params cv override { return kitmm_core_##id(core_ KITMM_MORE_ARGS args); }
    KITMM_CORE_CALLS(KITMM_FACE_MEMBER)
#undef KITMM_FACE_MEMBER

    MM::MMTime GetCurrentMMTime() override {
        long sec = 0, uSec = 0;
        kitmm_core_GetCurrentMMTime(core_, &sec, &uSec);
        return MM::MMTime(sec, uSec);
    }

    // Other devices are not handed across: the adapter works alone, and a
    // device of the other layout would need a face of its own.
    MM::Device* GetDevice(const MM::Device*, const char*) override { return nullptr; }
    MM::ImageProcessor* GetImageProcessor(const MM::Device*) override { return nullptr; }
    MM::AutoFocus* GetAutoFocus(const MM::Device*) override { return nullptr; }
    MM::Hub* GetParentHub(const MM::Device*) const override { return nullptr; }
    MM::State* GetStateDevice(const MM::Device*, const char*) override { return nullptr; }
    MM::SignalIO* GetSignalIODevice(const MM::Device*, const char*) override { return nullptr; }

    // The object forms would hand the core this side's own library objects;
    // they cross as the serialized form instead.
#ifdef _MSC_VER
    int InsertImage(const MM::Device*, const ImgBuffer&) override { return DEVICE_NOT_SUPPORTED; }
    int InsertImage(const MM::Device*, const unsigned char*, unsigned, unsigned, unsigned, const Metadata*,
                    const bool) override {
        return DEVICE_NOT_SUPPORTED;
    }
    int InsertMultiChannel(const MM::Device*, const unsigned char*, unsigned, unsigned, unsigned, unsigned,
                           Metadata*) override {
        return DEVICE_NOT_SUPPORTED;
    }
#else
    int InsertImage(const MM::Device* caller, const ImgBuffer& buf) override {
        const std::string tags = buf.GetMetadata().Serialize();
        return InsertImage(caller, buf.GetPixels(), buf.Width(), buf.Height(), buf.Depth(), 1, tags.c_str(), true);
    }
    int InsertImage(const MM::Device* caller, const unsigned char* buf, unsigned w, unsigned h, unsigned depth,
                    const Metadata* md, const bool doProcess) override {
        const std::string tags = md ? md->Serialize() : Metadata().Serialize();
        return InsertImage(caller, buf, w, h, depth, tags.c_str(), doProcess);
    }
    int InsertMultiChannel(const MM::Device* caller, const unsigned char* buf, unsigned channels, unsigned w,
                           unsigned h, unsigned depth, Metadata* md) override {
        if (channels != 1) return DEVICE_NOT_SUPPORTED;
        return InsertImage(caller, buf, w, h, depth, md, true);
    }
#endif

private:
    void* core_;
    const MM::Device* peer_;
};

}  // namespace

extern "C" void* kitmm_new_core_face(void* core, const void* peer) {
    return static_cast<MM::Core*>(new CoreFace(core, peer));
}

extern "C" void kitmm_release_core_face(void* face) { delete static_cast<MM::Core*>(face); }
