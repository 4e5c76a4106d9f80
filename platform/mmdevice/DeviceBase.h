// The kit's device and camera bases: everything a device adapter does not
// write itself, over its property collection and the core callback.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DeviceThreads.h"
#include "DeviceUtils.h"
#include "ImageMetadata.h"
#include "MMDevice.h"
#include "Property.h"

// Answers the core's device calls from a property collection, a table of error texts and the core
// callback, then adds defaults for a one-channel grey camera. An adapter creates its properties
// through the protected functions, usually before the core starts to query them. A failed lookup,
// read, write or creation stores the property's name; GetErrorText later joins that name to the
// text for the code and forgets it, so the text should be fetched before another property call
// fails. Text leaves through CopyLimitedString, so callers must supply buffers of MM::MaxStrLength
// characters. The camera part also keeps image tags, which GetTags serialises.
template <class U, class T>
class CDeviceBase : public U {
public:
    unsigned GetNumberOfProperties() const override { return properties_.Size(); }

    // Past the last property the result is false and the caller's buffer keeps its old content.
    bool GetPropertyName(unsigned index, char* name) const override {
        std::string n;
        if (!properties_.NameAt(index, n)) return false;
        CDeviceUtils::CopyLimitedString(name, n.c_str());
        return true;
    }

    bool HasProperty(const char* name) const override { return properties_.Find(name) != nullptr; }

    // The value goes through a local string, so the caller's buffer is written only when the read
    // succeeds.
    int GetProperty(const char* name, char* value) const override {
        std::string v;
        int ret = properties_.Get(name, v);
        if (ret != DEVICE_OK) {
            SetMorePropertyErrorInfo(name);
            return ret;
        }
        CDeviceUtils::CopyLimitedString(value, v.c_str());
        return DEVICE_OK;
    }

    // The name is kept for a failure of whatever kind, so a rejected value is reported together
    // with its property and not just an unknown name.
    int SetProperty(const char* name, const char* value) override {
        int ret = properties_.Set(name, value);
        if (ret != DEVICE_OK) SetMorePropertyErrorInfo(name);
        return ret;
    }

    // This and the queries below it set their reference argument only when the name is found;
    // after an error the caller's variable still holds its earlier value.
    int GetPropertyReadOnly(const char* name, bool& readOnly) const override {
        MM::Property* p = Lookup(name);
        if (!p) return DEVICE_INVALID_PROPERTY;
        readOnly = p->IsReadOnly();
        return DEVICE_OK;
    }
    int GetPropertyInitStatus(const char* name, bool& preInit) const override {
        MM::Property* p = Lookup(name);
        if (!p) return DEVICE_INVALID_PROPERTY;
        preInit = p->IsPreInit();
        return DEVICE_OK;
    }
    int HasPropertyLimits(const char* name, bool& hasLimits) const override {
        MM::Property* p = Lookup(name);
        if (!p) return DEVICE_INVALID_PROPERTY;
        hasLimits = p->HasLimits();
        return DEVICE_OK;
    }
    int GetPropertyLowerLimit(const char* name, double& limit) const override {
        MM::Property* p = Lookup(name);
        if (!p) return DEVICE_INVALID_PROPERTY;
        limit = p->LowerLimit();
        return DEVICE_OK;
    }
    int GetPropertyUpperLimit(const char* name, double& limit) const override {
        MM::Property* p = Lookup(name);
        if (!p) return DEVICE_INVALID_PROPERTY;
        limit = p->UpperLimit();
        return DEVICE_OK;
    }
    int GetPropertyType(const char* name, MM::PropertyType& type) const override {
        MM::Property* p = Lookup(name);
        if (!p) return DEVICE_INVALID_PROPERTY;
        type = p->GetType();
        return DEVICE_OK;
    }
    // Uses Find instead of Lookup because a count cannot carry an error code: an unknown name
    // gives 0, just like a property without a list of values, and leaves no name for GetErrorText.
    unsigned GetNumberOfPropertyValues(const char* name) const override {
        MM::Property* p = properties_.Find(name);
        return p ? static_cast<unsigned>(p->AllowedValues().size()) : 0;
    }
    // Valid indexes run from 0 to GetNumberOfPropertyValues minus 1; a bad index and an unknown
    // name both give false and leave the buffer alone.
    bool GetPropertyValueAt(const char* name, unsigned index, char* value) const override {
        MM::Property* p = properties_.Find(name);
        if (!p || index >= p->AllowedValues().size()) return false;
        CDeviceUtils::CopyLimitedString(value, p->AllowedValues()[index].c_str());
        return true;
    }

    // No property of these devices can run a hardware sequence.
    int IsPropertySequenceable(const char* name, bool& sequenceable) const override {
        // Lookup serves only to tell a wrong name, which is an error, from a known property, which
        // gets the answer false.
        if (!Lookup(name)) return DEVICE_INVALID_PROPERTY;
        sequenceable = false;
        return DEVICE_OK;
    }
    int GetPropertySequenceMaxLength(const char* name, long& length) const override {
        if (!Lookup(name)) return DEVICE_INVALID_PROPERTY;
        length = 0;
        return DEVICE_OK;
    }
    // The five sequence calls share one answer: DEVICE_INVALID_PROPERTY for an unknown name,
    // DEVICE_PROPERTY_NOT_SEQUENCEABLE for a known one.
    int StartPropertySequence(const char* name) override { return NotSequenceable(name); }
    int StopPropertySequence(const char* name) override { return NotSequenceable(name); }
    int ClearPropertySequence(const char* name) override { return NotSequenceable(name); }
    int AddToPropertySequence(const char* name, const char*) override { return NotSequenceable(name); }
    int SendPropertySequence(const char* name) override { return NotSequenceable(name); }

    // The buffer receives a text in both cases; the result tells whether the code had one
    // registered. An unregistered code 20000 gives false and "Error code 20000 (4e20 hex)".
    bool GetErrorText(int code, char* text) const override {
        auto it = messages_.find(code);
        std::string message;
        if (it != messages_.end()) {
            message = it->second;
            // Only this range of codes takes the stored name, as in "Invalid property name
            // encountered: Gain". The test depends on the numeric order of the DEVICE_ constants,
            // so a property code outside the range gets its plain text.
            if (code >= DEVICE_INVALID_PROPERTY && code <= DEVICE_INVALID_PROPERTY_TYPE && !morePropertyErrorInfo_.empty()) {
                message += ": " + morePropertyErrorInfo_;
                // The name is used once: a second request for the same code returns the plain
                // text, and an old name cannot attach itself to a later error. The member is
                // mutable for this const function.
                morePropertyErrorInfo_.clear();
            }
        } else {
            char buf[64];
            // The longest result, for the lowest 32-bit int, has 37 characters and fits the
            // buffer. The cast shows a negative code as its bit pattern, so -1 reads ffffffff.
            std::snprintf(buf, sizeof buf, "Error code %d (%x hex)", code, static_cast<unsigned>(code));
            message = buf;
        }
        CDeviceUtils::CopyLimitedString(text, message.c_str());
        return it != messages_.end();
    }

    // Reports the device as ready at once; an adapter whose hardware needs time after a command
    // has to override this, or a caller that polls it goes on too early.
    bool Busy() override { return false; }
    // The delay is only stored and handed back; nothing in this class waits for it.
    double GetDelayMs() const override { return delayMs_; }
    void SetDelayMs(double delay) override { delayMs_ = delay; }
    bool UsesDelay() override { return usesDelay_; }

    // Null becomes the empty string here and in the setters below, because assigning a null
    // pointer to std::string is undefined.
    void SetLabel(const char* label) override { label_ = label ? label : ""; }
    void GetLabel(char* label) const override { CDeviceUtils::CopyLimitedString(label, label_.c_str()); }
    void SetModuleName(const char* name) override { moduleName_ = name ? name : ""; }
    void GetModuleName(char* name) const override { CDeviceUtils::CopyLimitedString(name, moduleName_.c_str()); }
    void SetDescription(const char* description) override { description_ = description ? description : ""; }
    void GetDescription(char* description) const override {
        CDeviceUtils::CopyLimitedString(description, description_.c_str());
    }
    void SetModuleHandle(HDEVMODULE handle) override { module_ = handle; }
    HDEVMODULE GetModuleHandle() const override { return module_; }
    void SetParentID(const char* parentId) override {
        // Cut to leave room for the terminator, so the stored ID is the same text that GetParentID
        // can return in full.
        parentId_ = std::string(parentId ? parentId : "").substr(0, MM::MaxStrLength - 1);
        // The property exists only if the adapter created it, hence the check first. The result of
        // Set is dropped: parentId_ holds the ID even when the property refuses it.
        if (properties_.Find("HubID")) properties_.Set("HubID", parentId_.c_str());
    }
    void GetParentID(char* parentId) const override { CDeviceUtils::CopyLimitedString(parentId, parentId_.c_str()); }

    // Until this call the pointer is null. LogMessage copes with that, but code that uses
    // GetCoreCallback has to check for itself.
    void SetCallback(MM::Core* callback) override { callback_ = callback; }

    int AcqBefore() override { return DEVICE_OK; }
    int AcqAfter() override { return DEVICE_OK; }
    int AcqBeforeFrame() override { return DEVICE_OK; }
    int AcqAfterFrame() override { return DEVICE_OK; }
    int AcqBeforeStack() override { return DEVICE_OK; }
    int AcqAfterStack() override { return DEVICE_OK; }
    bool SupportsDeviceDetection() override { return false; }
    MM::DeviceDetectionStatus DetectDevice() override { return MM::Unimplemented; }

protected:
    // Fills the texts in the base constructor, so texts an adapter sets in its own constructor
    // come later and replace them.
    CDeviceBase() { InitializeDefaultErrorMessages(); }

    // The Create functions for text, integers and floats end here, so a failure of each of them
    // stores the property's name in one place.
    int CreateProperty(const char* name, const char* value, MM::PropertyType type, bool readOnly,
                       MM::ActionFunctor* action = nullptr, bool preInit = false) {
        int ret = properties_.Create(name, value, type, readOnly, action, preInit);
        if (ret != DEVICE_OK) SetMorePropertyErrorInfo(name);
        return ret;
    }
    int CreateStringProperty(const char* name, const char* value, bool readOnly, MM::ActionFunctor* action = nullptr,
                             bool preInit = false) {
        return CreateProperty(name, value, MM::String, readOnly, action, preInit);
    }
    int CreateIntegerProperty(const char* name, long value, bool readOnly, MM::ActionFunctor* action = nullptr,
                              bool preInit = false) {
        return CreateProperty(name, std::to_string(value).c_str(), MM::Integer, readOnly, action, preInit);
    }
    int CreateFloatProperty(const char* name, double value, bool readOnly, MM::ActionFunctor* action = nullptr,
                            bool preInit = false) {
        char buf[64];
        // Seventeen significant digits are enough to read the same double back; 0.1 becomes
        // 0.10000000000000001, where a shorter format could change the value.
        std::snprintf(buf, sizeof buf, "%.17g", value);
        return CreateProperty(name, buf, MM::Float, readOnly, action, preInit);
    }

    // Adds to the values the property already allows. To replace the list, call ClearAllowedValues
    // first.
    int SetAllowedValues(const char* name, std::vector<std::string>& values) {
        MM::Property* p = Lookup(name);
        if (!p) return DEVICE_INVALID_PROPERTY;
        for (const auto& v : values) p->AddAllowedValue(v);
        return DEVICE_OK;
    }
    int ClearAllowedValues(const char* name) {
        MM::Property* p = Lookup(name);
        if (!p) return DEVICE_INVALID_PROPERTY;
        p->ClearAllowedValues();
        return DEVICE_OK;
    }
    int AddAllowedValue(const char* name, const char* value) {
        MM::Property* p = Lookup(name);
        if (!p) return DEVICE_INVALID_PROPERTY;
        p->AddAllowedValue(value ? value : "");
        return DEVICE_OK;
    }
    int SetPropertyLimits(const char* name, double lower, double upper) {
        MM::Property* p = Lookup(name);
        if (!p) return DEVICE_INVALID_PROPERTY;
        if (!p->SetLimits(lower, upper)) {
            // The log line carries the property's name because this path, unlike a failed Lookup,
            // does not store it for GetErrorText.
            LogMessage(std::string("Unable to set limits for property ") + name, false);
            return DEVICE_INVALID_PROPERTY_LIMTS;
        }
        return DEVICE_OK;
    }

    // The two numeric reads serve adapter code and separate their failures: an unknown name gives
    // DEVICE_INVALID_PROPERTY, a property that yields no number DEVICE_INVALID_PROPERTY_TYPE.
    int GetProperty(const char* name, double& value) const {
        MM::Property* p = Lookup(name);
        if (!p) return DEVICE_INVALID_PROPERTY;
        return p->Get(value) ? DEVICE_OK : DEVICE_INVALID_PROPERTY_TYPE;
    }
    int GetProperty(const char* name, long& value) const {
        MM::Property* p = Lookup(name);
        if (!p) return DEVICE_INVALID_PROPERTY;
        return p->Get(value) ? DEVICE_OK : DEVICE_INVALID_PROPERTY_TYPE;
    }

    // Reads every property once through its action, in the order of names.
    int UpdateStatus() { return properties_.UpdateAll(); }

    void InitializeDefaultErrorMessages() {
        messages_[DEVICE_ERR] = "Unknown error in the device";
        messages_[DEVICE_INVALID_PROPERTY] = "Invalid property name encountered";
        messages_[DEVICE_INVALID_PROPERTY_VALUE] = "Invalid property value";
        messages_[DEVICE_DUPLICATE_PROPERTY] = "Duplicate property names are not allowed";
        messages_[DEVICE_INVALID_PROPERTY_TYPE] = "Invalid property type";
        messages_[DEVICE_UNSUPPORTED_COMMAND] = "Unsupported device command";
        messages_[DEVICE_NONEXISTENT_CHANNEL] = "Requested channel is not defined.";
        messages_[DEVICE_INVALID_PROPERTY_LIMTS] =
            "Specified property limits are not valid. Either the property already has a set of discrete values, "
            "or the range is invalid";
        messages_[DEVICE_PROPERTY_NOT_SEQUENCEABLE] = "This property is not sequenceable";
    }
    // Replaces an existing text for the code, defaults included. Null registers an empty text, for
    // which GetErrorText still returns true.
    void SetErrorText(int code, const char* text) { messages_[code] = text ? text : ""; }

    MM::Core* GetCoreCallback() const { return callback_; }
    // Without a core the message is dropped and the result is DEVICE_OK, so logging is possible
    // from a constructor, before SetCallback.
    int LogMessage(const std::string& message, bool debugOnly = false) const {
        return callback_ ? callback_->LogMessage(this, message.c_str(), debugOnly) : DEVICE_OK;
    }

private:
    // The route for queries that return an error code: a miss stores the name, so callers need
    // only return DEVICE_INVALID_PROPERTY. The pointer stays the collection's.
    MM::Property* Lookup(const char* name) const {
        MM::Property* p = properties_.Find(name);
        if (!p) SetMorePropertyErrorInfo(name);
        return p;
    }
    int NotSequenceable(const char* name) const {
        return Lookup(name) ? DEVICE_PROPERTY_NOT_SEQUENCEABLE : DEVICE_INVALID_PROPERTY;
    }
    void SetMorePropertyErrorInfo(const char* name) const { morePropertyErrorInfo_ = name ? name : ""; }

    MM::PropertyCollection properties_;
    std::map<int, std::string> messages_;
    // Holds one name, that of the latest failure. Const queries write it and GetErrorText empties
    // it, hence mutable; a call that succeeds leaves it in place.
    mutable std::string morePropertyErrorInfo_;
    MM::Core* callback_ = nullptr;
    std::string label_, moduleName_, description_, parentId_;
    HDEVMODULE module_ = nullptr;
    double delayMs_ = 0;
    bool usesDelay_ = false;
};

// Defaults for a camera with one channel and one component. An adapter with colour, several
// channels or its own sequences must override the related functions together, so that their
// answers agree.
template <class T>
class CCameraBase : public CDeviceBase<MM::Camera, T> {
public:
    // Declared again although the interface has it: the overload below would otherwise hide this
    // form, and its call without an argument would not compile.
    const unsigned char* GetImageBuffer() override = 0;
    // The channel number is ignored, which fits the single channel reported by
    // GetNumberOfChannels.
    const unsigned char* GetImageBuffer(unsigned) override { return GetImageBuffer(); }
    const unsigned int* GetImageBufferAsRGB32() override {
        // Converts nothing: the same bytes are viewed as 32-bit words, so the adapter's pixels
        // must already be four bytes wide and suitably aligned.
        return reinterpret_cast<const unsigned int*>(GetImageBuffer());
    }
    int GetComponentName(unsigned component, char* name) override {
        if (component != 0) return DEVICE_NONEXISTENT_CHANNEL;
        CDeviceUtils::CopyLimitedString(name, "Grayscale");
        return DEVICE_OK;
    }
    unsigned GetNumberOfChannels() const override { return 1; }
    // The index is not checked; whatever the channel, the name is empty and the call succeeds.
    int GetChannelName(unsigned, char* name) override {
        CDeviceUtils::CopyLimitedString(name, "");
        return DEVICE_OK;
    }

    unsigned GetNumberOfComponents() const override { return 1; }
    // Takes an unbinned pixel as 1 micrometre, so binning 2 gives 2.0. The "this->" is needed
    // because the base depends on a template parameter.
    double GetPixelSizeUm() const override { return this->GetBinning(); }
    int PrepareSequenceAcqusition() override { return DEVICE_OK; }
    // The stand-in base runs no sequences of its own: an adapter that takes
    // sequences writes them.
    int StartSequenceAcquisition(long, double, bool) override { return DEVICE_UNSUPPORTED_COMMAND; }
    int StartSequenceAcquisition(double) override { return DEVICE_UNSUPPORTED_COMMAND; }
    // Succeeds, unlike the start calls, since stopping when nothing runs leaves the camera in the
    // requested state.
    int StopSequenceAcquisition() override { return DEVICE_OK; }
    int GetExposureSequenceMaxLength(long&) const override { return DEVICE_UNSUPPORTED_COMMAND; }
    int StartExposureSequence() override { return DEVICE_UNSUPPORTED_COMMAND; }
    int StopExposureSequence() override { return DEVICE_UNSUPPORTED_COMMAND; }
    int ClearExposureSequence() override { return DEVICE_UNSUPPORTED_COMMAND; }
    int AddToExposureSequence(double) override { return DEVICE_UNSUPPORTED_COMMAND; }
    int SendExposureSequence() const override { return DEVICE_UNSUPPORTED_COMMAND; }

    // The five functions for several regions agree with each other: not supported, none set, and
    // an error for each attempt to use them.
    bool SupportsMultiROI() override { return false; }
    bool IsMultiROISet() override { return false; }
    int GetMultiROICount(unsigned&) override { return DEVICE_UNSUPPORTED_COMMAND; }
    int SetMultiROI(const unsigned*, const unsigned*, const unsigned*, const unsigned*, unsigned) override {
        return DEVICE_UNSUPPORTED_COMMAND;
    }
    int GetMultiROI(unsigned*, unsigned*, unsigned*, unsigned*, unsigned*) override {
        return DEVICE_UNSUPPORTED_COMMAND;
    }

    // Reports the base's own sequence thread only.
    bool IsCapturing() override { return !thread_->IsStopped(); }

    void GetTags(char* serializedMetadata) override {
        // Serialised text that does not fit the interface's buffer is cut at its end.
        CDeviceUtils::CopyLimitedString(serializedMetadata, tags_.Serialize().c_str());
    }
    void AddTag(const char* key, const char* deviceLabel, const char* value) override {
        // PutTag stores the tag as read-only under "device-key": key Gain with label Cam is held
        // as Cam-Gain. A null key is ignored.
        if (key) tags_.PutTag(key, deviceLabel ? deviceLabel : "", value ? value : "");
    }
    void RemoveTag(const char* key) override {
        // Matches the qualified name, so the tag above is removed with Cam-Gain, not with Gain.
        if (key) tags_.RemoveTag(key);
    }

protected:
    // Creates only the object; a Win32 thread would exist after activate().
    CCameraBase() : thread_(std::make_unique<BaseSequenceThread>()) {}
    // Sets a flag and waits for nothing. An adapter must end its own threads in its own
    // destructor, because its members are already gone when this one runs.
    ~CCameraBase() override { thread_->Stop(); }

private:
    // The base's default sequence thread: interval 100 ms, one image,
    // stopped. Adapters that run their own sequences never start it.
    class BaseSequenceThread : public MMDeviceThreadBase {
    public:
        int svc() override { return 0; }
        bool IsStopped() const { return stopped_; }
        void Stop() { stopped_ = true; }

    private:
        double intervalMs_ = 100.0;
        long numImages_ = 1;
        // True from the start, and no method here clears it, so the base's IsCapturing answers
        // false. An adapter with its own sequences has to override IsCapturing.
        bool stopped_ = true;
    };

    std::unique_ptr<BaseSequenceThread> thread_;
    // Kept from one image to the next until RemoveTag or a new tag of the same qualified name.
    Metadata tags_;
};
