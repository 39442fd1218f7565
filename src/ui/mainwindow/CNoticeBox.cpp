#include "ui/mainwindow/CNoticeBox.h"

#include "ui/platform/QtText.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The width of text that `text` needs so that none of its lines breaks
// when `widest` allows it, else so that a line breaks into lines of even
// length.
int TextWidth(const QString& text, const QFont& font, int widest) {
    const QFontMetricsF metrics(font);
    // Broken at a width just over its share, a line can hold a character
    // less than its share: one full-width character's room more keeps the
    // last line from taking what the others left.
    const qreal character = metrics.horizontalAdvance(QChar(0x3000));
    qreal wanted = 0;
    for (const QString& line : text.split(u'\n')) {
        qreal width = metrics.horizontalAdvance(line);
        if (width > widest) {
            const qreal lines = std::ceil(width / std::max<qreal>(widest - character, character));
            width = width / lines + character;
        }
        wanted = std::max(wanted, width);
    }
    // Laid out in whole pixels, a line as wide as its text fits only with
    // the fraction rounded up.
    return static_cast<int>(std::ceil(wanted)) + 1;
}

} // namespace

bool CNoticeBox::event(QEvent* event) {
    const bool handled = QMessageBox::event(event);
    // QMessageBox sizes itself again on every layout request.
    if (event->type() == QEvent::LayoutRequest)
        Widen();
    return handled;
}

void CNoticeBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event); // Qt sizes the box here first
    Widen();
}

void CNoticeBox::Widen() {
    const auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    // A label that does not break its text shows it whole already.
    if (!label || !label->wordWrap() || !layout() || !screen())
        return;
    const int textWidth = label->contentsRect().width() - 2 * label->margin();
    const int frame = width() - textWidth; // icon, spacing, margins
    const int widest = screen()->availableGeometry().width() * 3 / 4 - frame;
    const int wanted = std::min(TextWidth(label->text(), label->font(), widest), widest);
    if (wanted <= textWidth)
        return;
    // A window's new fixed size asks for no new layout, so Qt does not
    // size the box back.
    const int boxWidth = frame + wanted;
    setFixedSize(boxWidth, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(boxWidth)
                                                         : layout()->totalMinimumSize().height());
}

void AskQuestion(QWidget* owner, const std::string& text, const std::string& caption, BoxIcon icon,
                 BoxButtons buttons, std::function<void(BoxResult)> answered) {
    const QMessageBox::StandardButtons standard = buttons == BoxButtons::YesNo
                                                      ? QMessageBox::Yes | QMessageBox::No
                                                      : QMessageBox::Ok | QMessageBox::Cancel;
    auto* box =
        new CNoticeBox(icon == BoxIcon::Warning ? QMessageBox::Warning : QMessageBox::Information,
                       ToQt(caption), ToQt(text), standard, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(
        box, &QMessageBox::finished, box, [buttons, answered = std::move(answered)](int button) {
            switch (button) {
            case QMessageBox::Yes:
                answered(BoxResult::Yes);
                return;
            case QMessageBox::No:
                answered(BoxResult::No);
                return;
            case QMessageBox::Ok:
                answered(BoxResult::Ok);
                return;
            default: // Cancel, Esc or the close box
                answered(buttons == BoxButtons::YesNo ? BoxResult::No : BoxResult::Cancel);
                return;
            }
        });
    box->open();
}
