/*
 * Carries text between core and widgets; FromDisplay expects bare LF, since a CR LF given to it
 * would become CR CR LF.
 */
#include "ui/mainwindow/DisplayText.h"

#include "core/window/WindowText.h"
#include "ui/platform/QtText.h"

QString ForDisplay(const std::string& cp932) {
    QString shown = ToQt(window::NormaliseLineBreaks(cp932));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

std::string FromDisplay(const QString& shown) {
    QString plain = shown;
    plain.replace(u'\n', QStringLiteral("\r\n"));
    return FromQt(plain);
}
