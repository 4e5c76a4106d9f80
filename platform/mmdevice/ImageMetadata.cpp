/*
 * Turns a tag map into line-based text and back; Restore accepts only what Serialize's layout
 * allows and empties the map on failure.
 */
#include "ImageMetadata.h"

std::vector<std::string> Metadata::GetKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : tags_) keys.push_back(entry.first);
    return keys;
}

MetadataSingleTag Metadata::GetSingleTag(const char* key) const {
    auto it = tags_.find(key ? key : "");
    if (it == tags_.end()) throw MetadataKeyError();
    return it->second;
}

std::string Metadata::Serialize() const {
    // No newline follows the count, so one tag starts with the line "1s".
    std::string out = std::to_string(tags_.size());
    for (const auto& [key, tag] : tags_) {
        out += "s\n" + tag.GetName() + "\n" + tag.GetDevice() + "\n" + (tag.IsReadOnly() ? "1" : "0") + "\n";
        out += tag.GetValue() + "\n";
    }
    return out;
}

bool Metadata::Restore(const char* serialized) {
    tags_.clear();
    if (!serialized) return false;
    std::istringstream is(serialized);
    size_t count = 0;
    // Extraction stops at the "s", which the first getline then reads as the type.
    if (!(is >> count)) return false;
    for (size_t i = 0; i < count; ++i) {
        std::string type, name, device, readOnly, value;
        if (!std::getline(is, type) || type != "s" || !std::getline(is, name) || !std::getline(is, device) ||
            !std::getline(is, readOnly) || !std::getline(is, value)) {
            tags_.clear();
            return false;
        }
        MetadataSingleTag tag(name.c_str(), device.c_str(), readOnly == "1");
        tag.SetValue(value.c_str());
        // The map key is not in the text; SetTag rebuilds it from device and name.
        SetTag(tag);
    }
    return true;
}
