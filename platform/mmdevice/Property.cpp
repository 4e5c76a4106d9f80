/*
 * Keeps each value in the field its type selects and brings every write through text: the numeric
 * Set overloads format their argument for Set(const char*), which checks type, allowed values and
 * limits before storing. PropertyCollection owns the properties and adds the actions, before the
 * read in Get and after the store in Set. Property's own Set and Get run no action, so a handler
 * can use them on its property without calling itself again.
 */
#include "Property.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace MM {

// Takes ownership of action; null is fine and makes Update and Apply return DEVICE_OK.
Property::Property(const std::string& name, PropertyType type, bool readOnly, ActionFunctor* action, bool preInit)
    : name_(name), type_(type), readOnly_(readOnly), preInit_(preInit), action_(action) {}

bool Property::Parse(const char* text, double& number) const {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtol and strtod set errno on a range error but never clear it, so an old error would
    // refuse a good number.
    errno = 0;
    if (type_ == Integer) {
        long v = std::strtol(text, &end, 10);
        // The whole text must be used up: "12ms" stops at 'm' and is refused.
        if (errno || *end) return false;
        number = static_cast<double>(v);
    } else {
        double v = std::strtod(text, &end);
        if (errno || *end || !std::isfinite(v)) return false;
        number = v;
    }
    return true;
}

bool Property::IsOfType(const char* value) const {
    if (!value) return false;
    double unused;
    return type_ == String || Parse(value, unused);
}

bool Property::IsAllowed(const char* value) const {
    if (!value) return false;
    if (!allowed_.empty()) {
        bool found = false;
        // Compared as text, not as numbers: with "1" allowed, "1.0" is refused.
        for (const auto& a : allowed_) found = found || a == value;
        if (!found) return false;
    }
    if (hasLimits_ && type_ != String) {
        double v;
        // Both limits belong to the range: with 0 to 10, "0" and "10" pass.
        if (!Parse(value, v) || v < lower_ || v > upper_) return false;
    }
    return true;
}

bool Property::Set(const char* value) {
    if (!IsOfType(value) || !IsAllowed(value)) return false;
    double number = 0;
    switch (type_) {
    case Integer:
        Parse(value, number);
        integer_ = static_cast<long>(number);
        break;
    case Float:
        Parse(value, real_);
        break;
    default:
        text_ = value;
        break;
    }
    return true;
}

bool Property::Set(long value) { return Set(std::to_string(value).c_str()); }

bool Property::Set(double value) {
    char buf[64];
    // Seventeen digits carry a double through text unchanged. For an Integer property 3.0 becomes
    // "3" and is stored, while 2.5 stays "2.5" and is refused.
    std::snprintf(buf, sizeof buf, "%.17g", value);
    return Set(buf);
}

bool Property::Get(std::string& value) const {
    char buf[64];
    switch (type_) {
    case Integer:
        std::snprintf(buf, sizeof buf, "%ld", integer_);
        value = buf;
        break;
    case Float:
        // Text shows four decimals, so 1.5 reads "1.5000"; Get(double&) gives the full stored
        // value.
        std::snprintf(buf, sizeof buf, "%.4f", real_);
        value = buf;
        break;
    default:
        value = text_;
        break;
    }
    return true;
}

bool Property::Get(long& value) const {
    if (type_ == Integer) {
        value = integer_;
        return true;
    }
    if (type_ == Float) {
        value = static_cast<long>(real_);
        return true;
    }
    double v;
    if (!Parse(text_.c_str(), v)) return false;
    // Text is read as a floating number and cut toward zero: "7.9" gives 7.
    value = static_cast<long>(v);
    return true;
}

bool Property::Get(double& value) const {
    if (type_ == Integer) {
        value = static_cast<double>(integer_);
        return true;
    }
    if (type_ == Float) {
        value = real_;
        return true;
    }
    char* end = nullptr;
    double v = std::strtod(text_.c_str(), &end);
    if (text_.empty() || *end) return false;
    value = v;
    return true;
}

bool Property::SetLimits(double lower, double upper) {
    // Written as a negated comparison so that a NaN limit is refused too. The current value is not
    // checked against the new limits.
    if (type_ == String || !allowed_.empty() || !(lower <= upper)) return false;
    hasLimits_ = true;
    lower_ = lower;
    upper_ = upper;
    return true;
}

int PropertyCollection::Create(const char* name, const char* value, PropertyType type, bool readOnly,
                               ActionFunctor* action, bool preInit) {
    // Owns the action from the start, so a refused call deletes it and the caller must not.
    std::unique_ptr<ActionFunctor> owned(action);
    if (!name || Find(name)) return DEVICE_DUPLICATE_PROPERTY;
    auto property = std::make_unique<Property>(name, type, readOnly, owned.release(), preInit);
    // Stores the initial value without running the action, even for a read-only property. A null
    // value becomes "", which a numeric type refuses.
    if (!property->Set(value ? value : "")) return DEVICE_INVALID_PROPERTY_VALUE;
    properties_.emplace(name, std::move(property));
    return DEVICE_OK;
}

Property* PropertyCollection::Find(const char* name) const {
    if (!name) return nullptr;
    auto it = properties_.find(name);
    return it == properties_.end() ? nullptr : it->second.get();
}

int PropertyCollection::Get(const char* name, std::string& value) const {
    Property* p = Find(name);
    if (!p) return DEVICE_INVALID_PROPERTY;
    int ret = p->Update();
    if (ret != DEVICE_OK) return ret;
    p->Get(value);
    return DEVICE_OK;
}

int PropertyCollection::Set(const char* name, const char* value) {
    Property* p = Find(name);
    if (!p) return DEVICE_INVALID_PROPERTY;
    // Returns success though nothing is stored and no action runs, so DEVICE_OK alone does not
    // prove the value was taken.
    if (p->IsReadOnly()) return DEVICE_OK;
    if (!p->IsOfType(value)) return DEVICE_INVALID_PROPERTY_TYPE;
    if (!p->IsAllowed(value)) return DEVICE_INVALID_PROPERTY_VALUE;
    p->Set(value);
    // The value is already stored here; if the action fails, its code is returned and the new
    // value stays unless the handler restores the old one.
    return p->Apply();
}

bool PropertyCollection::NameAt(unsigned index, std::string& name) const {
    if (index >= properties_.size()) return false;
    // Positions follow name order, so creating a property that sorts earlier shifts the later
    // indexes.
    auto it = properties_.begin();
    std::advance(it, index);
    name = it->first;
    return true;
}

int PropertyCollection::UpdateAll() {
    for (auto& entry : properties_) {
        int ret = entry.second->Update();
        if (ret != DEVICE_OK) return ret;
    }
    return DEVICE_OK;
}

}  // namespace MM
