#pragma once
// The conversation log: every displayed line appended in cp932 with CR LF.
// The file is opened for each line and closed at once, so a changed path
// or a directory that appears later takes effect with the next line.

#include <string_view>

// False when the file could not be opened; callers stay silent about it.
bool AppendLogLine(const char* path, std::string_view line);
