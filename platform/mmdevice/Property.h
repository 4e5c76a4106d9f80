// A device's properties: typed values with allowed values or limits, each
// with an optional action functor that the kit runs on reads and writes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MMDevice.h"

namespace MM {

class PropertyBase {
public:
    virtual ~PropertyBase() = default;
    // Sets refuse a value outside the allowed values or limits, or a text
    // that is no number for a numeric property; the old value then stays.
    virtual bool Set(double value) = 0;
    virtual bool Set(long value) = 0;
    virtual bool Set(const char* value) = 0;
    virtual bool Get(double& value) const = 0;
    virtual bool Get(long& value) const = 0;
    virtual bool Get(std::string& value) const = 0;
    virtual std::string GetName() const = 0;
    virtual PropertyType GetType() const = 0;
};

class ActionFunctor {
public:
    virtual ~ActionFunctor() = default;
    virtual int Execute(PropertyBase* property, ActionType action) = 0;
};

template <class T>
class Action : public ActionFunctor {
public:
    using Handler = int (T::*)(PropertyBase*, ActionType);
    Action(T* object, Handler handler) : object_(object), handler_(handler) {}
    int Execute(PropertyBase* property, ActionType action) override { return (object_->*handler_)(property, action); }

private:
    T* object_;
    Handler handler_;
};

class Property : public PropertyBase {
public:
    Property(const std::string& name, PropertyType type, bool readOnly, ActionFunctor* action, bool preInit);

    bool Set(double value) override;
    bool Set(long value) override;
    bool Set(const char* value) override;
    bool Get(double& value) const override;
    bool Get(long& value) const override;
    bool Get(std::string& value) const override;
    std::string GetName() const override { return name_; }
    PropertyType GetType() const override { return type_; }

    bool IsReadOnly() const { return readOnly_; }
    bool IsPreInit() const { return preInit_; }
    // Whether a text parses as this property's kind of value.
    bool IsOfType(const char* value) const;
    // Whether a text is among the allowed values (when there are any) and
    // within the limits (when there are any).
    bool IsAllowed(const char* value) const;

    const std::vector<std::string>& AllowedValues() const { return allowed_; }
    void ClearAllowedValues() { allowed_.clear(); }
    void AddAllowedValue(const std::string& value) { allowed_.push_back(value); }
    bool HasLimits() const { return hasLimits_; }
    double LowerLimit() const { return lower_; }
    double UpperLimit() const { return upper_; }
    bool SetLimits(double lower, double upper);

    int Update() { return Run(BeforeGet); }
    int Apply() { return Run(AfterSet); }

private:
    int Run(ActionType action) { return action_ ? action_->Execute(this, action) : DEVICE_OK; }
    bool Parse(const char* text, double& number) const;

    std::string name_;
    PropertyType type_;
    bool readOnly_;
    bool preInit_;
    std::unique_ptr<ActionFunctor> action_;
    std::string text_;
    long integer_ = 0;
    double real_ = 0;
    std::vector<std::string> allowed_;
    bool hasLimits_ = false;
    double lower_ = 0;
    double upper_ = 0;
};

// Properties by name; iterating runs in the order of the names.
class PropertyCollection {
public:
    int Create(const char* name, const char* value, PropertyType type, bool readOnly, ActionFunctor* action,
               bool preInit);
    Property* Find(const char* name) const;
    // Runs the before-get action, then copies the value.
    int Get(const char* name, std::string& value) const;
    // Validates, stores and runs the after-set action; read-only ones stay.
    int Set(const char* name, const char* value);
    unsigned Size() const { return static_cast<unsigned>(properties_.size()); }
    bool NameAt(unsigned index, std::string& name) const;
    // Runs every before-get action in name order; stops at the first failure.
    int UpdateAll();

private:
    std::map<std::string, std::unique_ptr<Property>> properties_;
};

}  // namespace MM
