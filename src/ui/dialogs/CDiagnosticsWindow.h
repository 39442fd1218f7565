#pragma once
// The diagnostics window: the report, refreshed at most four times a second
// while the window is shown. It stays open beside the main window.

#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QPlainTextEdit;

class CDiagnosticsWindow : public QWidget {
    Q_OBJECT
public:
    using Report = std::function<std::vector<std::string>()>;
    static constexpr int kRefreshMs = 250;

    // `report` gives the report's cp932 lines each time the window refreshes.
    CDiagnosticsWindow(Report report, QWidget* parent);
    QString Text() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Refresh();

    Report m_report;
    QPlainTextEdit* m_text;
    QTimer m_timer;
};
