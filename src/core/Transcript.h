#pragma once
// Everything shown in the display: lines formatted, wrapped at ORIKAESI
// bytes without splitting a double-byte character, kept within the
// display's bounds and copied to the conversation log.

#include "core/ConversationLog.h"
#include "core/DisplayModel.h"
#include "core/Settings.h"

#include <string_view>

class CTranscript {
public:
    CTranscript(const CSettings& settings, CConversationLog::Clock clock)
        : m_settings(settings), m_log(std::move(clock)) {}

    // Formats one line (at most 1,199 bytes), wraps it, shows it and copies
    // it to the conversation log.
    void PrintLine(const char* utf8Format, ...) __attribute__((format(printf, 2, 3)));
    // The same with "<支配人> " in front (at most 127 bytes in all), unless
    // NOSYSTEMMES is set.
    void PrintSystemLine(const char* utf8Format, ...) __attribute__((format(printf, 2, 3)));
    // A finished line, taken literally.
    void PrintText(std::string_view line);

    // While held, the log's lines wait to be written together.
    void HoldLog() { m_log.Hold(); }
    void ReleaseLog() { m_log.Release(); }

    CDisplayModel& Display() { return m_display; }
    const CDisplayModel& Display() const { return m_display; }

private:
    void PrintPiece(std::string_view piece);

    const CSettings& m_settings;
    CDisplayModel m_display;
    CConversationLog m_log;
};
