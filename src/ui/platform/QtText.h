#pragma once
// The one place where cp932 text of the core meets Qt's Unicode strings.

#include "wire/Cp932.h"

#include <QString>
#include <string>
#include <string_view>

inline QString ToQt(std::string_view cp932) {
    return QString::fromStdString(text::Cp932ToUtf8(cp932));
}

inline std::string FromQt(const QString& unicode) {
    return text::Utf8ToCp932(unicode.toStdString());
}

// A program literal (UTF-8 in the source) for Qt.
inline QString Tr(const char* utf8Literal) {
    return QString::fromUtf8(utf8Literal);
}
