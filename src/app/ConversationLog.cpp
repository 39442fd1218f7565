#include "app/ConversationLog.h"

#include <cstdio>

bool AppendLogLine(const char* path, std::string_view line) {
    std::FILE* file = std::fopen(path, "ab");
    if (!file)
        return false;
    std::fwrite(line.data(), 1, line.size(), file);
    std::fwrite("\r\n", 1, 2, file);
    return std::fclose(file) == 0;
}
