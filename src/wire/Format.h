#pragma once
// The va_list form of text::Format, for the program's own printf-style
// operations (PrintLine and its kin).

#include <cstdarg>
#include <cstddef>
#include <string>

namespace text {
std::string FormatV(std::size_t bound, const char* utf8Format, va_list args)
    __attribute__((format(printf, 2, 0)));
}
