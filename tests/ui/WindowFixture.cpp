/*
 * Answers the windows that would otherwise block a test in an inner event loop, and records what
 * each one showed. Poll runs on the answerer's timer, picks the open popup or else the modal
 * window, and queues an answer chosen by the window's type. Each answer appends its record to seen
 * before it acts, so the record stands even if the action opens another window. The two free
 * functions fill in a file dialog, one by setting the name at once, the other through key events.
 */
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTextLayout>

void AcceptFile(QFileDialog* dialog, const QString& path) {
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    // The cast is needed because accept() is protected in QFileDialog; the call is virtual all the
    // same.
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own accept() checks the name
}

void TypeFileAndEnter(QFileDialog* dialog, const QString& path) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    name->setFocus();
    // Selects the name already in the field, so that the typed path replaces it.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, path);
    QTest::keyClick(name, Qt::Key_Return);
}

void CModalAnswerer::Poll() {
    QWidget* open = QApplication::activePopupWidget();
    if (!open)
        open = QApplication::activeModalWidget();
    // A window that stays open is answered once. m_last is a QPointer and turns null when its
    // window is destroyed, so a new window at the same address still counts as new.
    if (!open || open == m_last)
        return;
    // Set before the answer is queued, or the next tick would queue a second one.
    m_last = open;
    // Answered from a timer of its own, so that this one keeps polling
    // while an answer opens the next window (a file dialog that asks
    // before it replaces a file).
    QTimer::singleShot(0, open, [this, open] {
        // The window is also the context of the timer, so the answer is dropped if the window is
        // destroyed first.
        if (auto* menu = qobject_cast<QMenu*>(open))
            Answer(menu);
        else if (auto* box = qobject_cast<QMessageBox*>(open))
            Answer(box);
        else if (auto* dialog = qobject_cast<QFileDialog*>(open))
            Answer(dialog);
        else {
            Seen s;
            s.kind = QString::fromLatin1(open->metaObject()->className());
            s.title = open->windowTitle();
            seen.push_back(s);
            if (dialogAnswer)
                dialogAnswer(open);
            else
                open->close();
        }
    });
}

namespace {

// The lines of a label's plain text as the label draws them: each
// paragraph broken at the width of its contents, as Qt breaks a text.
QStringList LaidOutLines(const QLabel* label) {
    QStringList lines;
    for (const QString& paragraph : label->text().split(u'\n')) {
        if (!label->wordWrap()) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the line's start and length are read, since it decides
            // where the line breaks.
            line.setLineWidth(label->contentsRect().width());
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace

void CModalAnswerer::Answer(QMessageBox* box) {
    Seen s;
    s.kind = QStringLiteral("box");
    s.title = box->windowTitle();
    s.text = box->text();
    if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        s.lines = LaidOutLines(label);
    s.icon = box->icon();
    s.buttons = box->standardButtons();
    seen.push_back(s);
    // A boxAnswer that the box has no button for gives null here and falls back to the escape
    // button, then to reject().
    QAbstractButton* button = boxAnswer != QMessageBox::NoButton ? box->button(boxAnswer) : nullptr;
    if (!button)
        button = box->escapeButton();
    if (button)
        button->click();
    else
        box->reject();
}

void CModalAnswerer::Answer(QFileDialog* dialog) {
    Seen s;
    s.kind = QStringLiteral("file");
    s.title = dialog->windowTitle();
    s.acceptMode = dialog->acceptMode();
    s.items = dialog->nameFilters();
    s.text = dialog->selectedFiles().value(0);
    seen.push_back(s);
    if (fileAnswer)
        fileAnswer(dialog);
    else
        dialog->reject();
}

void CModalAnswerer::Answer(QMenu* menu) {
    Seen s;
    s.kind = QStringLiteral("menu");
    s.title = menu->title();
    s.position = menu->pos();
    QAction* chosen = nullptr;
    // Only the menu's own items are compared, not those of submenus, and menuChoice must equal the
    // whole text, including any "&".
    for (QAction* action : menu->actions()) {
        s.items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (!action->isSeparator() && action->text() == menuChoice)
            chosen = action;
    }
    seen.push_back(s);
    // A disabled item is recorded but not triggered.
    if (chosen && chosen->isEnabled())
        chosen->trigger();
    menu->close();
}
