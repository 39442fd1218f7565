/*
 * Stands in for a window that is not there: the placement comes from the settings, notices go to
 * stderr, and questions are answered through a queued callback.
 */
#include "ui/headless/CHeadlessWindow.h"

#include "ui/platform/QtText.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

WindowRect CHeadlessWindow::RestoredRect() const {
    const CSettings& s = m_app.Settings();
    return {s.windowX, s.windowY, s.windowWidth, s.windowHeight};
}

void CHeadlessWindow::ShowNotice(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "%s: %s\n", ToQt(caption).toLocal8Bit().constData(),
                 ToQt(text).toLocal8Bit().constData());
}

void CHeadlessWindow::Ask(const std::string&, const std::string&, BoxIcon, BoxButtons buttons,
                          std::function<void(BoxResult)> answered) {
    const BoxResult answer = buttons == BoxButtons::YesNo ? BoxResult::Yes : BoxResult::Ok;
    // A zero timer calls back only after Ask has returned, so no caller gets its answer in the
    // middle of its own call.
    QTimer::singleShot(0, &m_answers,
                       [answer, answered = std::move(answered)] { answered(answer); });
}

void CHeadlessWindow::Quit() {
    QCoreApplication::quit();
}
