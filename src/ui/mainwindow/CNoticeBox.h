#pragma once
// The program's message boxes (notices and questions), sized so that their
// text breaks only where it must.
//
// QMessageBox keeps a box at about half the screen's width at most (500
// pixels) and breaks a longer text at that width, so a text just a little
// longer leaves its last character alone on a line. This box widens itself
// each time Qt has sized it, until each line of its text fits, measured in
// the font it is shown in, up to three quarters of the screen; a line
// longer than that is broken into lines of even length.

#include "core/MainWindow.h"

#include <QMessageBox>
#include <functional>
#include <string>

class CNoticeBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Widen();
};

// A question (cp932 texts) in a box owned by `owner`; returns at once, and
// `answered` runs with the user's choice later (never if the owner goes
// first). Esc and the close box answer No, or Cancel.
void AskQuestion(QWidget* owner, const std::string& text, const std::string& caption, BoxIcon icon,
                 BoxButtons buttons, std::function<void(BoxResult)> answered);
