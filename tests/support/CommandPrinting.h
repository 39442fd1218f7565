#pragma once
// Test failures name a command by its number.

#include "core/Commands.h"

#include <ostream>

inline std::ostream& operator<<(std::ostream& out, Command command) {
    return out << static_cast<int>(command);
}
