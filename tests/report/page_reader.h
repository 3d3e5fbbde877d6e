// Reading a report's page back for the tests: it is parsed with Boost's XML
// parser (a real one: a page that is not well-formed fails), and the drawn
// marks are found by their element and class, with their data-* attributes.
#ifndef TOLMO_TESTS_REPORT_PAGE_READER_H
#define TOLMO_TESTS_REPORT_PAGE_READER_H

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

namespace tolmo {
namespace test {

using Tree = boost::property_tree::ptree;

// Parses the page; false with the parser's message for a page that is not
// well-formed XML.
inline bool parsePage(const std::string& page, Tree* tree, std::string* error)
{
    std::istringstream in(page);
    try {
        boost::property_tree::read_xml(in, *tree);
    } catch (const boost::property_tree::xml_parser_error& e) {
        *error = e.what();
        return false;
    }
    return true;
}

// The attribute of an element; `fallback` when it has none.
inline std::string attr(const Tree& node, const std::string& name, const std::string& fallback = "")
{
    return node.get<std::string>("<xmlattr>." + name, fallback);
}

inline long attrLong(const Tree& node, const std::string& name)
{
    return std::stol(attr(node, name, "0"));
}

inline double attrDouble(const Tree& node, const std::string& name)
{
    return std::stod(attr(node, name, "0"));
}

// Whether the element's class list holds `cls`.
inline bool hasClass(const Tree& node, const std::string& cls)
{
    std::istringstream classes(attr(node, "class"));
    std::string c;
    while (classes >> c) {
        if (c == cls) return true;
    }
    return false;
}

// Every element named `element` (any name when empty) whose class holds
// `cls` (any class when empty), in the order of the page.
inline void collect(const Tree& tree, const std::string& element, const std::string& cls,
                    std::vector<const Tree*>* found)
{
    for (const auto& child : tree) {
        if (child.first == "<xmlattr>" || child.first == "<xmlcomment>" || child.first == "<xmltext>") continue;
        if ((element.empty() || child.first == element) && (cls.empty() || hasClass(child.second, cls))) {
            found->push_back(&child.second);
        }
        collect(child.second, element, cls, found);
    }
}

inline std::vector<const Tree*> elements(const Tree& tree, const std::string& element, const std::string& cls)
{
    std::vector<const Tree*> found;
    collect(tree, element, cls, &found);
    return found;
}

// "0:18 5:12 9:3" as pairs of a cycle and a value.
inline std::vector<std::pair<long, double>> dataPoints(const std::string& text)
{
    std::vector<std::pair<long, double>> points;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        long cycle = 0;
        double value = 0.0;
        if (std::sscanf(item.c_str(), "%ld:%lf", &cycle, &value) == 2) points.emplace_back(cycle, value);
    }
    return points;
}

}  // namespace test
}  // namespace tolmo

#endif
