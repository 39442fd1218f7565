#pragma once
// The one place where cp932 text of the core meets Qt's Unicode strings.

#include "wire/Cp932.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>

inline QString ToQt(std::string_view cp932) {
    const std::u16string unicode = text::Cp932ToUtf16(cp932);
    return QString::fromUtf16(unicode.data(), static_cast<qsizetype>(unicode.size()));
}

// Characters cp932 cannot hold become substitutes ("€" becomes "EUR", an
// emoji "?"): for texts that are shown or looked up, not for what the
// user typed to be stored or sent.
inline std::string FromQt(const QString& unicode) {
    return text::Utf8ToCp932(unicode.toStdString());
}

// A text the user typed in cp932, only if cp932 holds every one of its
// characters; otherwise nothing, and `unheld` (when given) gets the index
// in `unicode` of the first character it cannot hold.
inline std::optional<std::string> FromQtExact(const QString& unicode, qsizetype* unheld = nullptr) {
    const std::string utf8 = unicode.toStdString();
    const std::size_t at = text::FirstUnheldCharacter(utf8);
    if (at == std::string::npos)
        return text::Utf8ToCp932(utf8);
    if (unheld)
        *unheld = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(at)).size();
    return std::nullopt;
}

// A program literal (UTF-8 in the source) for Qt.
inline QString Tr(const char* utf8Literal) {
    return QString::fromUtf8(utf8Literal);
}
