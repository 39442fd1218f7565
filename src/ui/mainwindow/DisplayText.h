#pragma once
// The display's text between the core's form (cp932, CR LF) and the
// widgets' (QString, LF).

#include <QString>
#include <string>

// After the normalisation every CR is the first half of a CR LF.
QString ForDisplay(const std::string& cp932);
std::string FromDisplay(const QString& shown);
