/*
 * Converts the path from cp932 to UTF-8 for fopen, but appends the line's bytes unchanged.
 */
#include "app/ConversationLog.h"

#include "common/Cp932.h"

#include <cstdio>

bool AppendLogLine(const std::string& cp932Path, std::string_view line) {
    const std::string path = text::Cp932ToUtf8(cp932Path);
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        return false;
    if (!line.empty())
        std::fwrite(line.data(), 1, line.size(), file);
    // Written for an empty line too, which leaves a blank line.
    std::fwrite("\r\n", 1, 2, file);
    return std::fclose(file) == 0;
}
