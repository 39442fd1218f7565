#pragma once
// The conversation log: every displayed line appended in cp932 with CR LF.
// The file is opened for each line and closed at once, so a changed path
// or a directory that appears later takes effect with the next line.

#include <string>
#include <string_view>

// The path is cp932, as the settings hold it; the file system is asked
// for the same name in its own (UTF-8) form. False when the file could
// not be opened or is no regular file (a FIFO, a device, a directory):
// nothing is written then, and callers stay silent about it. Never blocks
// on opening.
bool AppendLogLine(const std::string& cp932Path, std::string_view line);
