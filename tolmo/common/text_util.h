// Small helpers for reading the server's texts in place: white space,
// prefixes, and dispatch tables keyed by how a text begins. Header-only;
// nothing here allocates.
#ifndef TOLMO_COMMON_TEXT_UTIL_H
#define TOLMO_COMMON_TEXT_UTIL_H

#include <cctype>
#include <cstddef>
#include <string_view>

namespace tolmo {

// White space as std::isspace sees it in the C locale.
inline bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The first character at or after p that is not white space; end if none.
inline const char* skipSpaces(const char* p, const char* end)
{
    while (end - p > 0 && isSpace(*p)) {
        ++p;
    }
    return p;
}

// The same for a NUL-terminated text: stops at the NUL.
inline const char* skipSpaces(const char* p)
{
    while (*p != '\0' && isSpace(*p)) {
        ++p;
    }
    return p;
}

// The first white-space character at or after p; the NUL if none.
inline const char* skipToSpace(const char* p)
{
    while (*p != '\0' && !isSpace(*p)) {
        ++p;
    }
    return p;
}

inline bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// The first entry of a dispatch table whose `prefix` begins text, or null.
// Entries are tried in table order, so a longer prefix must come before a
// shorter one that it extends.
template <typename Entry, std::size_t N>
const Entry* findByPrefix(const Entry (&table)[N], std::string_view text)
{
    for (const Entry& entry : table) {
        if (startsWith(text, entry.prefix)) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace tolmo

#endif
