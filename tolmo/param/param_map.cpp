/*
 * Holds the conversion of parameter texts, the registration of entries and the printed help. A
 * Registrar call checks the target pointer, builds the entry kind that fits the argument type and
 * passes it to ParamMap::add, which enters it in the name maps and in a list in registration
 * order. The parsers then look an entry up by name and call its analyze, which writes straight
 * into the bound variable. Printing reads the same variable, so help and value listings show its
 * contents at that moment. Registration must come before parsing, as a name not yet in the map is
 * unknown.
 */
#include "tolmo/param/param_map.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <iostream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace tolmo {

namespace {

// Source location prefix of the registry's messages.
#define TOLMO_PARAM_LOC "param_map.cpp:" << __LINE__ << ":"

// In characters. One more is added after the widest head is found, so the help column starts no
// further left than offset 23.
constexpr std::size_t MIN_HEAD_WIDTH = 22;
constexpr std::size_t MAX_COLUMN = 80;
constexpr std::size_t MAX_FILL_BEFORE_BREAK = 74;

void reportCastError(const std::string& text)
{
    std::cerr << "bad lexical cast: source type value could not be interpreted as target"
              << "  [" << text << "]" << std::endl;
}

// Converts the whole text to a T; *out is unchanged on failure. The text is
// a number and nothing else: one leading "+" or "-", no blanks, no hex; an
// int within its range, a double in decimal or exponent form. "inf" and
// "nan" are no value a parameter can hold, so they fail like any other text
// that is not a number.
template <typename T>
bool convertWhole(const std::string& text, T* out)
{
    std::string_view digits(text);
    // from_chars takes a "-" but no "+"; a "+" may not be followed by a sign.
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-' && digits[1] != '+') {
        digits.remove_prefix(1);
    }
    T value{};
    const char* const end = digits.data() + digits.size();
    // from_chars skips no white space and stops at the first character it cannot use, so "12abc"
    // parses as 12 but leaves ptr short of end and is refused. An int out of range, such as
    // "99999999999", sets ec instead.
    const std::from_chars_result result = std::from_chars(digits.data(), end, value);
    bool ok = result.ec == std::errc() && result.ptr == end;
    if constexpr (std::is_floating_point_v<T>) {
        ok = ok && std::isfinite(value);
    }
    if (!ok) {
        reportCastError(text);
        return false;
    }
    *out = value;
    return true;
}

// The words of a help text, split at white space.
std::vector<std::string> splitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream is(text);
    std::string word;
    while (is >> word) {
        words.push_back(word);
    }
    return words;
}

// The name without "-" and "_", in lower case: how two spellings of one
// option compare.
std::string foldName(const std::string& name)
{
    // Only ASCII letters change case, whatever the locale. "Server-Port" and "server_port" both
    // become "serverport".
    std::string folded;
    for (char c : name) {
        if (c == '-' || c == '_') continue;
        folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return folded;
}

// The edit distance of two short texts (insertions, deletions and
// substitutions), counted up to `limit` + 1.
std::size_t editDistance(const std::string& a, const std::string& b, std::size_t limit)
{
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) {
        return limit + 1;
    }
    // One row of the distance table is kept. After round i, row[j] is the distance between the
    // first i characters of a and the first j of b. For "prt" and "port" the row starts as 0 1 2 3
    // 4 and ends as 3 2 2 2 1, giving 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value one column to the left, which row[j - 1] no longer has
        // once it is overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return std::min(row[b.size()], limit + 1);
}

// Reads the registry's boolean forms. Returns false for anything else; the
// caller reports the error with its kind.
bool readBool(const std::string& text, bool* out)
{
    if (text == "true" || text == "on" || text == "1" || text == "yes") {
        *out = true;
        return true;
    }
    if (text == "false" || text == "off" || text == "0" || text == "no") {
        *out = false;
        return true;
    }
    return false;
}

}  // namespace

std::ostream& ParamEntity::printFormat(std::ostream& os) const
{
    os << "--" << longName();
    if (!shortName().empty()) {
        os << " [ -" << shortName() << " ]";
    }
    os << " <Value>";
    return os;
}

template <>
bool ParamGeneric<int>::analyze(const std::string& value_str)
{
    return convertWhole(value_str, M_value_ptr);
}

template <>
bool ParamGeneric<double>::analyze(const std::string& value_str)
{
    return convertWhole(value_str, M_value_ptr);
}

// Every text is accepted, the empty one included, so this kind never reports an error.
template <>
bool ParamGeneric<std::string>::analyze(const std::string& value_str)
{
    *M_value_ptr = value_str;
    return true;
}

template <>
std::ostream& ParamGeneric<int>::printValue(std::ostream& os) const
{
    return os << *M_value_ptr;
}

// Uses the stream's own format; with the default precision of six digits 3.14159265 prints as
// 3.14159.
template <>
std::ostream& ParamGeneric<double>::printValue(std::ostream& os) const
{
    return os << *M_value_ptr;
}

template <>
std::ostream& ParamGeneric<std::string>::printValue(std::ostream& os) const
{
    return os << '"' << *M_value_ptr << '"';
}

// An empty text is refused here, so a plain boolean needs its value written out, whereas
// ParamSwitch takes an empty text as "on". The negation applies to what is stored: with M_negate,
// "true" stores false.
bool ParamGeneric<bool>::analyze(const std::string& value_str)
{
    if (value_str.empty()) {
        return false;
    }
    bool value = false;
    if (!readBool(value_str, &value)) {
        std::cerr << TOLMO_PARAM_LOC << " ***ERROR*** Unexpected value string: type bool. ["
                  << value_str << "]" << std::endl;
        return false;
    }
    *M_value_ptr = M_negate ? !value : value;
    return true;
}

// Undoes the negation, so the printed text is the one that analyze would turn back into the
// current value.
std::ostream& ParamGeneric<bool>::printValue(std::ostream& os) const
{
    const bool value = M_negate ? !*M_value_ptr : *M_value_ptr;
    return os << (value ? "true" : "false");
}

// CmdLineParser passes an empty text for a switch and leaves the next argument alone; the initial
// true then stands. A configuration file can pass "off" and the like. With M_negate the bare
// option stores false.
bool ParamSwitch::analyze(const std::string& value_str)
{
    bool value = true;
    if (!value_str.empty() && !readBool(value_str, &value)) {
        std::cerr << TOLMO_PARAM_LOC << " ***ERROR*** Unexpected value string: type switch. ["
                  << value_str << "]" << std::endl;
        return false;
    }
    *M_value_ptr = M_negate ? !value : value;
    return true;
}

std::ostream& ParamSwitch::printFormat(std::ostream& os) const
{
    os << "--" << longName();
    if (!shortName().empty()) {
        os << " [ -" << shortName() << " ]";
    }
    return os;
}

std::ostream& ParamSwitch::printValue(std::ostream& os) const
{
    const bool value = M_negate ? !*M_value_ptr : *M_value_ptr;
    return os << (value ? "on" : "off");
}

// Entries dereference their pointer without a test, so a null one has to be stopped here, before
// the entry is built. The option is then left out and the chain of registrations goes on.
bool ParamMap::Registrar::checkTarget(const std::string& long_name, const void* ptr) const
{
    if (!ptr) {
        std::cerr << "***ERROR*** detected null pointer for the option " << long_name << std::endl;
        return false;
    }
    return true;
}

// The overloads differ in the pointer or wrapper type, which picks the entry kind. Each returns
// the registrar itself so that calls can be chained, whether or not add accepted the entry.
ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name,
                                                     int* value, const std::string& description)
{
    if (checkTarget(long_name, value)) {
        M_param_map.add(std::make_shared<ParamGeneric<int>>(long_name, short_name, value, description));
    }
    return *this;
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name,
                                                     double* value, const std::string& description)
{
    if (checkTarget(long_name, value)) {
        M_param_map.add(std::make_shared<ParamGeneric<double>>(long_name, short_name, value, description));
    }
    return *this;
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name,
                                                     bool* value, const std::string& description)
{
    if (checkTarget(long_name, value)) {
        M_param_map.add(std::make_shared<ParamGeneric<bool>>(long_name, short_name, value, description));
    }
    return *this;
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name,
                                                     std::string* value, const std::string& description)
{
    if (checkTarget(long_name, value)) {
        M_param_map.add(std::make_shared<ParamGeneric<std::string>>(long_name, short_name, value, description));
    }
    return *this;
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name,
                                                     BoolSwitch value, const std::string& description)
{
    if (checkTarget(long_name, value.ptr)) {
        M_param_map.add(std::make_shared<ParamSwitch>(long_name, short_name, value.ptr, description));
    }
    return *this;
}

// The final true is the entry's negate flag: giving the bare option clears the bound bool.
ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name,
                                                     NegateSwitch value, const std::string& description)
{
    if (checkTarget(long_name, value.ptr)) {
        M_param_map.add(std::make_shared<ParamSwitch>(long_name, short_name, value.ptr, description, true));
    }
    return *this;
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name,
                                                     NegateBool value, const std::string& description)
{
    if (checkTarget(long_name, value.ptr)) {
        M_param_map.add(std::make_shared<ParamGeneric<bool>>(long_name, short_name, value.ptr, description, true));
    }
    return *this;
}

// The registrar only stores the reference to this map, so it touches no member that is not yet
// constructed.
ParamMap::ParamMap(const std::string& group_name)
    : M_registrar(*this), M_group_name(group_name)
{
}

ParamMap& ParamMap::add(ParamPtr param)
{
    if (!param) {
        std::cerr << TOLMO_PARAM_LOC << " ***ERROR*** ParamMap::add(). "
                  << "detected null ParamPtr." << std::endl;
        return *this;
    }
    const std::string& long_name = param->longName();
    const std::string& short_name = param->shortName();
    if (long_name.empty()) {
        std::cerr << TOLMO_PARAM_LOC << " ***ERROR*** ParamMap::add(). "
                  << "Empty parameter name! parameter was not registered." << std::endl;
        return *this;
    }
    // CmdLineParser splits arguments at the first "=", so a name holding one could be cut in two
    // before the lookup.
    if (long_name.find('=') != std::string::npos || short_name.find('=') != std::string::npos) {
        std::cerr << " ***ERROR*** " << " the option name [" << long_name << "] or ["
                  << short_name << "] contains an illegal character '='." << std::endl;
        return *this;
    }
    // A short name "-" would be typed as "--", which CmdLineParser reads as a long option with an
    // empty name.
    if (long_name == "-" || short_name == "-") {
        std::cerr << " ***ERROR*** " << " '-' cannot be used as the option name." << std::endl;
        return *this;
    }
    // One search of each map: the names go in where they are looked for,
    // and a long name goes back out if the short one is taken.
    const auto long_entry = M_long_name_map.try_emplace(long_name, param);
    bool taken = !long_entry.second;
    // An empty short name is not entered, so any number of entries can go without one.
    if (!taken && !short_name.empty() && !M_short_name_map.try_emplace(short_name, param).second) {
        // The iterator from try_emplace points at the element just inserted. Without this erase
        // the long name would stay findable for an entry that M_parameters does not hold.
        M_long_name_map.erase(long_entry.first);
        taken = true;
    }
    if (taken) {
        std::cerr << " ***ERROR*** " << " the option name [" << long_name << "] or ["
                  << short_name << "] has already been registered." << std::endl;
        return *this;
    }
    M_parameters.push_back(param);
    return *this;
}

ParamMap::ParamPtr ParamMap::findLongName(const std::string& long_name) const
{
    const auto it = M_long_name_map.find(long_name);
    return it == M_long_name_map.end() ? ParamPtr() : it->second;
}

ParamMap::ParamPtr ParamMap::findShortName(const std::string& short_name) const
{
    const auto it = M_short_name_map.find(short_name);
    return it == M_short_name_map.end() ? ParamPtr() : it->second;
}

std::ostream& ParamMap::printHelp(std::ostream& os, bool with_default) const
{
    os << '\n';
    if (!M_group_name.empty()) {
        os << ' ' << M_group_name << ":\n";
    }

    std::vector<std::string> heads;
    heads.reserve(M_parameters.size());
    std::size_t width = MIN_HEAD_WIDTH;
    for (const ParamPtr& param : M_parameters) {
        std::ostringstream head;
        head << "  ";
        param->printFormat(head);
        if (with_default) {
            head << " (=";
            param->printValue(head);
            head << ")";
        }
        heads.push_back(head.str());
        width = std::max(width, heads.back().size());
    }
    // The extra column keeps fill at 1 or more below, so the unsigned subtraction cannot wrap. A
    // widest head of 31 characters, such as "  --port [ -p ] <Value> (=6001)", gives a width of 32
    // and itself a fill of 1.
    width += 1;
    const std::string indent(width, ' ');

    for (std::size_t i = 0; i < M_parameters.size(); ++i) {
        const std::string& head = heads[i];
        os << head;
        const std::string& help = M_parameters[i]->description();
        if (help.empty()) {
            os << '\n';
            continue;
        }

        const std::size_t fill = width - head.size();
        os << std::string(fill, ' ');
        if (fill > MAX_FILL_BEFORE_BREAK) {
            os << '\n';
        }

        const std::vector<std::string> words = splitWords(help);
        std::size_t column = width;
        bool first = true;
        for (const std::string& word : words) {
            if (word.empty()) {
                continue;
            }
            // The first word is never wrapped, however long. A later word that ends exactly at
            // column 80 still fits, as the space after it is not counted in this test.
            if (!first && column + word.size() > MAX_COLUMN) {
                os << '\n' << indent;
                column = width;
            }
            os << word << ' ';
            column += word.size() + 1;
            first = false;
        }
        os << '\n';
    }
    return os << std::flush;
}

std::string ParamMap::suggestLongName(const std::string& name) const
{
    // Two edits at most, and fewer for short names: "-p" is no misspelling
    // of "-h". A name far longer than any option's is no misspelling either.
    constexpr std::size_t MAX_COMPARED = 64;
    if (name.size() > MAX_COMPARED) {
        return std::string();
    }
    const std::string folded = foldName(name);
    // Measured on the folded name: under 4 characters only an exact match counts, from 4 to 7 one
    // edit, from 8 on two. So "pport" finds "port", but "prt" does not.
    const std::size_t limit = folded.size() < 4 ? 0 : folded.size() < 8 ? 1 : 2;
    std::string best;
    // Starting one above the limit makes the strict comparison below reject everything beyond it;
    // on a tie the entry registered first wins.
    std::size_t best_distance = limit + 1;
    for (const ParamPtr& param : M_parameters) {
        const std::size_t distance = editDistance(folded, foldName(param->longName()), limit);
        if (distance < best_distance) {
            best_distance = distance;
            best = param->longName();
        }
    }
    return best;
}

// The values come in printValue's form, so strings are quoted and negated booleans show the
// option's value, not the variable's.
std::ostream& ParamMap::printValues(std::ostream& os) const
{
    for (const ParamPtr& param : M_parameters) {
        os << param->longName() << '\t';
        param->printValue(os);
        os << '\n';
    }
    return os << std::flush;
}

}  // namespace tolmo
