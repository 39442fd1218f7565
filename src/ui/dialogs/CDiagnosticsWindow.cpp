#include "ui/dialogs/CDiagnosticsWindow.h"

#include "ui/platform/QtText.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

CDiagnosticsWindow::CDiagnosticsWindow(Report report, QWidget* parent)
    : QWidget(parent, Qt::Window), m_report(std::move(report)), m_text(new QPlainTextEdit(this)) {
    setWindowTitle(Tr("通信状態"));
    m_text->setAccessibleName(windowTitle()); // what a screen reader calls the report
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The report's columns line up only in a fixed-pitch font.
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_text);
    resize(720, 520);
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &CDiagnosticsWindow::Refresh);
}

QString CDiagnosticsWindow::Text() const {
    return m_text->toPlainText();
}

void CDiagnosticsWindow::showEvent(QShowEvent* event) {
    Refresh();
    m_timer.start();
    QWidget::showEvent(event);
}

void CDiagnosticsWindow::hideEvent(QHideEvent* event) {
    m_timer.stop();
    QWidget::hideEvent(event);
}

void CDiagnosticsWindow::Refresh() {
    QString text;
    for (const std::string& line : m_report())
        text += ToQt(line) + QLatin1Char('\n');
    // Unchanged text is left alone, so that a selection or the scroll
    // position survives the refresh.
    if (text == m_text->toPlainText())
        return;
    QScrollBar* bar = m_text->verticalScrollBar();
    const int position = bar->value();
    m_text->setPlainText(text);
    bar->setValue(position);
}
