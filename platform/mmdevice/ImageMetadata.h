// Text tags that travel with an image into the core's buffer.
#pragma once

#include <map>
#include <string>

class Metadata {
public:
    void Clear() { tags_.clear(); }
    void Put(const std::string& key, const std::string& value) { tags_[key] = value; }
    void Remove(const std::string& key) { tags_.erase(key); }
    bool Get(const std::string& key, std::string& value) const;
    size_t Size() const { return tags_.size(); }

    // One line per tag: the two lengths, then key and value back to back,
    // so that any text survives.
    std::string Serialize() const;
    // Refuses (and leaves the tags empty) a text that is not well formed.
    bool Restore(const char* serialized);

private:
    std::map<std::string, std::string> tags_;
};
