#pragma once
// Everything shown in the display: lines formatted, wrapped at wrapWidth
// bytes without splitting a double-byte character, kept within the
// display's bounds and copied to the conversation log.
//
// Every line is exactly one line of whoever wrote it: control bytes in it
// (a peer's CR LF, a terminal's escape sequence) show, and are logged, as
// blanks. The program's own notices are marked as such for the view.

#include "core/ConversationLog.h"
#include "core/DisplayModel.h"
#include "core/Settings.h"

#include <cstdarg>
#include <string_view>

class CTranscript {
public:
    CTranscript(const CSettings& settings, CConversationLog::Clock clock)
        : m_settings(settings), m_log(std::move(clock)) {}

    // Formats one of the program's notices (at most 1,199 bytes), wraps it,
    // shows it and copies it to the conversation log.
    void PrintLine(const char* utf8Format, ...) __attribute__((format(printf, 2, 3)));
    // The same with "<支配人> " in front (at most 127 bytes in all), unless
    // hideSystemLines is on.
    void PrintSystemLine(const char* utf8Format, ...) __attribute__((format(printf, 2, 3)));
    // A chat line, formatted: the same as PrintLine, shown as text.
    void PrintChatLine(const char* utf8Format, ...) __attribute__((format(printf, 2, 3)));
    // A finished line, taken literally.
    void PrintText(std::string_view line, LineOrigin origin = LineOrigin::Text);

    // While held, the log's lines wait to be written together.
    void HoldLog() { m_log.Hold(); }
    void ReleaseLog() { m_log.Release(); }

    CDisplayModel& Display() { return m_display; }
    const CDisplayModel& Display() const { return m_display; }

private:
    void PrintFormatted(LineOrigin origin, const char* utf8Format, va_list args)
        __attribute__((format(printf, 3, 0)));
    void PrintPiece(std::string_view piece, LineOrigin origin);
    // The line with its control bytes shown as blanks (in m_visible when
    // there were any).
    std::string_view Visible(std::string_view line);

    const CSettings& m_settings;
    CDisplayModel m_display;
    CConversationLog m_log;
    std::string m_visible;
};
