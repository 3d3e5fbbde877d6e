// A named registry of parameters. Each entry binds a long name (and an
// optional short name) to a variable owned by someone else, converts text to
// that variable's type, and can print itself for a help screen. The bound
// variables must outlive the map.
#ifndef TOLMO_PARAM_PARAM_MAP_H
#define TOLMO_PARAM_PARAM_MAP_H

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tolmo {

class ParamEntity {
public:
    ParamEntity(const std::string& long_name, const std::string& short_name,
                const std::string& description)
        : M_long_name(long_name), M_short_name(short_name), M_description(description) {}
    virtual ~ParamEntity() = default;

    ParamEntity(const ParamEntity&) = delete;
    ParamEntity& operator=(const ParamEntity&) = delete;

    const std::string& longName() const { return M_long_name; }
    const std::string& shortName() const { return M_short_name; }
    const std::string& description() const { return M_description; }

    virtual bool isSwitch() const { return false; }

    // Converts the text and stores it in the bound variable. On failure
    // prints the reason and leaves the variable unchanged.
    [[nodiscard]] virtual bool analyze(const std::string& value_str) = 0;

    // "--long [ -s ] <Value>"; switches have no "<Value>".
    virtual std::ostream& printFormat(std::ostream& os) const;
    virtual std::ostream& printValue(std::ostream& os) const = 0;

private:
    std::string M_long_name;
    std::string M_short_name;
    std::string M_description;
};

template <typename T>
class ParamGeneric : public ParamEntity {
public:
    // REQUIRES: value_ptr != nullptr
    ParamGeneric(const std::string& long_name, const std::string& short_name,
                 T* value_ptr, const std::string& description)
        : ParamEntity(long_name, short_name, description), M_value_ptr(value_ptr) {}

    bool analyze(const std::string& value_str) override;
    std::ostream& printValue(std::ostream& os) const override;

private:
    T* M_value_ptr;
};

// The conversions and printing of the value kinds live in the source file;
// declaring them here keeps every user on those definitions.
template <>
bool ParamGeneric<int>::analyze(const std::string& value_str);
template <>
bool ParamGeneric<double>::analyze(const std::string& value_str);
template <>
bool ParamGeneric<std::string>::analyze(const std::string& value_str);
template <>
std::ostream& ParamGeneric<int>::printValue(std::ostream& os) const;
template <>
std::ostream& ParamGeneric<double>::printValue(std::ostream& os) const;
template <>
std::ostream& ParamGeneric<std::string>::printValue(std::ostream& os) const;

template <>
class ParamGeneric<bool> : public ParamEntity {
public:
    // REQUIRES: value_ptr != nullptr
    ParamGeneric(const std::string& long_name, const std::string& short_name,
                 bool* value_ptr, const std::string& description, bool negate = false)
        : ParamEntity(long_name, short_name, description), M_value_ptr(value_ptr), M_negate(negate) {}

    bool analyze(const std::string& value_str) override;
    std::ostream& printValue(std::ostream& os) const override;

private:
    bool* M_value_ptr;
    bool M_negate;
};

// A boolean that may be given without a value, which sets it.
class ParamSwitch : public ParamEntity {
public:
    // REQUIRES: value_ptr != nullptr
    ParamSwitch(const std::string& long_name, const std::string& short_name,
                bool* value_ptr, const std::string& description, bool negate = false)
        : ParamEntity(long_name, short_name, description), M_value_ptr(value_ptr), M_negate(negate) {}

    bool isSwitch() const override { return true; }
    bool analyze(const std::string& value_str) override;
    std::ostream& printFormat(std::ostream& os) const override;
    std::ostream& printValue(std::ostream& os) const override;

private:
    bool* M_value_ptr;
    bool M_negate;
};

// Registration wrappers that choose the kind of a boolean entry.
struct BoolSwitch {
    bool* ptr;
    explicit BoolSwitch(bool* p) : ptr(p) {}
};
struct NegateSwitch {
    bool* ptr;
    explicit NegateSwitch(bool* p) : ptr(p) {}
};
struct NegateBool {
    bool* ptr;
    explicit NegateBool(bool* p) : ptr(p) {}
};

class ParamMap {
public:
    using ParamPtr = std::shared_ptr<ParamEntity>;

    // Registers entries one after another:
    //   map.registrar()("port", "p", &port, "server port")("host", "h", &host);
    class Registrar {
    public:
        explicit Registrar(ParamMap& param_map) : M_param_map(param_map) {}

        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              int* value, const std::string& description = "");
        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              double* value, const std::string& description = "");
        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              bool* value, const std::string& description = "");
        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              std::string* value, const std::string& description = "");
        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              BoolSwitch value, const std::string& description = "");
        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              NegateSwitch value, const std::string& description = "");
        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              NegateBool value, const std::string& description = "");

    private:
        // Reports a null target and returns false.
        bool checkTarget(const std::string& long_name, const void* ptr) const;
        ParamMap& M_param_map;
    };

    explicit ParamMap(const std::string& group_name = "");

    ParamMap(const ParamMap&) = delete;
    ParamMap& operator=(const ParamMap&) = delete;

    const std::string& groupName() const { return M_group_name; }
    const std::vector<ParamPtr>& parameters() const { return M_parameters; }

    Registrar& registrar() { return M_registrar; }

    // Validates and inserts one entry; on a failed check prints why and leaves
    // the map unchanged.
    ParamMap& add(ParamPtr param);

    // Null when there is no such entry.
    ParamPtr findLongName(const std::string& long_name) const;
    ParamPtr findShortName(const std::string& short_name) const;

    // The long name of the entry that `name` most likely misspells: the
    // same letters without regard to case, "-" and "_", or one or two
    // letters off (by the name's length). Empty when none is that close.
    std::string suggestLongName(const std::string& name) const;

    std::ostream& printHelp(std::ostream& os, bool with_default = true) const;
    std::ostream& printValues(std::ostream& os) const;

private:
    Registrar M_registrar;
    std::string M_group_name;
    std::vector<ParamPtr> M_parameters;
    std::map<std::string, ParamPtr> M_long_name_map;
    std::map<std::string, ParamPtr> M_short_name_map;
};

}  // namespace tolmo

#endif
