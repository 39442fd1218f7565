#include "wire/Format.h"

#include "wire/Cp932.h"

#include <cstdio>
#include <vector>

namespace text {

std::string FormatV(std::size_t bound, const char* utf8Format, va_list args) {
    if (bound == 0)
        return {};
    const std::string& format = Sjis(utf8Format);
    char small[1200];
    std::vector<char> large;
    char* buffer = small;
    if (bound > sizeof small) {
        large.resize(bound);
        buffer = large.data();
    }
    // The format is always one of the program's literals in its cp932 form;
    // the printf attribute on the callers checks the arguments against it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = std::vsnprintf(buffer, bound, format.c_str(), args);
#pragma GCC diagnostic pop
    if (n < 0)
        return {};
    std::size_t length =
        static_cast<std::size_t>(n) < bound ? static_cast<std::size_t>(n) : bound - 1;
    return std::string(buffer, length);
}

} // namespace text
