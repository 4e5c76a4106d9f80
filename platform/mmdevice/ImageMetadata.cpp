#include "ImageMetadata.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool Metadata::Get(const std::string& key, std::string& value) const {
    auto it = tags_.find(key);
    if (it == tags_.end()) return false;
    value = it->second;
    return true;
}

std::string Metadata::Serialize() const {
    std::string out;
    for (const auto& [key, value] : tags_) {
        out += std::to_string(key.size()) + ' ' + std::to_string(value.size()) + '\n';
        out += key;
        out += value;
        out += '\n';
    }
    return out;
}

bool Metadata::Restore(const char* serialized) {
    tags_.clear();
    if (!serialized) return false;
    const std::string text = serialized;
    size_t pos = 0;
    while (pos < text.size()) {
        char* end = nullptr;
        unsigned long keyLength = std::strtoul(text.c_str() + pos, &end, 10);
        if (*end != ' ') return tags_.clear(), false;
        unsigned long valueLength = std::strtoul(end + 1, &end, 10);
        if (*end != '\n') return tags_.clear(), false;
        pos = static_cast<size_t>(end - text.c_str()) + 1;
        if (keyLength > text.size() - pos || valueLength > text.size() - pos - keyLength ||
            pos + keyLength + valueLength >= text.size() || text[pos + keyLength + valueLength] != '\n')
            return tags_.clear(), false;
        tags_[text.substr(pos, keyLength)] = text.substr(pos + keyLength, valueLength);
        pos += keyLength + valueLength + 1;
    }
    return true;
}
