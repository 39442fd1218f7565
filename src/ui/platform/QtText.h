#pragma once
// The one place where cp932 text of the core meets Qt's Unicode strings.

#include "wire/Cp932.h"

#include <QString>
#include <string>
#include <string_view>

inline QString ToQt(std::string_view cp932) {
    const std::u16string unicode = text::Cp932ToUtf16(cp932);
    return QString::fromUtf16(unicode.data(), static_cast<qsizetype>(unicode.size()));
}

inline std::string FromQt(const QString& unicode) {
    return text::Utf8ToCp932(unicode.toStdString());
}

// A program literal (UTF-8 in the source) for Qt.
inline QString Tr(const char* utf8Literal) {
    return QString::fromUtf8(utf8Literal);
}
