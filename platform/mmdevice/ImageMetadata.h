// Text tags that travel with an image into the core's buffer: single tags
// only (array tags do not survive the core's restore anyway).
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

class MetadataKeyError {};

class MetadataSingleTag {
public:
    MetadataSingleTag() = default;
    MetadataSingleTag(const char* name, const char* device, bool readOnly)
        : name_(name ? name : ""), device_(device ? device : ""), readOnly_(readOnly) {}
    const std::string& GetName() const { return name_; }
    const std::string& GetDevice() const { return device_; }
    bool IsReadOnly() const { return readOnly_; }
    const std::string& GetValue() const { return value_; }
    void SetValue(const char* value) { value_ = value ? value : ""; }
    // "device-name", or the name alone for the image's own label "_".
    std::string GetQualifiedName() const { return device_ == "_" ? name_ : device_ + "-" + name_; }

private:
    std::string name_, device_, value_;
    bool readOnly_ = false;
};

class Metadata {
public:
    void Clear() { tags_.clear(); }
    std::vector<std::string> GetKeys() const;
    bool HasTag(const char* key) { return tags_.count(key ? key : "") != 0; }
    // Throws MetadataKeyError for a key it does not hold.
    MetadataSingleTag GetSingleTag(const char* key) const;
    void SetTag(const MetadataSingleTag& tag) { tags_[tag.GetQualifiedName()] = tag; }
    void RemoveTag(const char* key) { tags_.erase(key ? key : ""); }

    template <class T>
    void PutTag(std::string key, std::string deviceLabel, T value) {
        MetadataSingleTag tag(key.c_str(), deviceLabel.c_str(), true);
        tag.SetValue(Format(value).c_str());
        SetTag(tag);
    }
    template <class T>
    void PutImageTag(std::string key, T value) {
        MetadataSingleTag tag(key.c_str(), "_", false);
        tag.SetValue(Format(value).c_str());
        SetTag(tag);
    }

    // The tag count, then per tag: "s", name, device label, read-only 1/0 and
    // the value, each on a line of its own.
    std::string Serialize() const;
    // False (and the tags emptied) for a text that is not well formed.
    bool Restore(const char* serialized);

private:
    template <class T>
    static std::string Format(const T& value) {
        std::ostringstream os;
        os << value;
        return os.str();
    }

    std::map<std::string, MetadataSingleTag> tags_;
};
