#pragma once
// Reading a text file for the display: CR LF or LF line ends, lines longer
// than 8,191 bytes split into pieces, every piece ending in CR LF.

#include <cstddef>
#include <optional>
#include <string>

// The path is in the file system's own bytes (a command-line argument, or
// QFile::encodeName of a chosen file), not cp932. nullopt when the file
// cannot be opened or is larger than `capacity`.
std::optional<std::string> ReadTextForDisplay(const std::string& path, std::size_t capacity);
