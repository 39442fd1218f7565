#pragma once
// The settings sheet "ポルカミンの設定": five pages as tabs, OK and Cancel.
// Leaving a page checks its fields first and stays on it when one fails;
// OK checks every page that was shown. However the sheet ends, it tells the
// application once, with the values of the pages that were shown: after OK
// the core confirms them in tab order and makes them take effect; a page
// never shown writes nothing.

#include <QDialog>
#include <QFont>
#include <array>

class CChatApp;
class CSettingsPage;
class QTabWidget;

class CSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on `startPage` (tab order); `displayFont` is the display's font
    // now, where the screen page's font starts.
    CSettingsDialog(CChatApp& app, const QFont& displayFont, int startPage,
                    QWidget* parent = nullptr);
    // A sheet dropped without an answer (the program ends under it) ends
    // as cancelled.
    ~CSettingsDialog() override;

    int ActivePage() const { return m_current; }
    CSettingsPage* Page(int index) const { return m_pages[static_cast<std::size_t>(index)]; }
    QTabWidget* Tabs() const { return m_tabs; }

    void accept() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTabChanged(int index);
    void TellTheApplication(bool confirmed);

    CChatApp& m_app;
    QTabWidget* m_tabs;
    std::array<CSettingsPage*, 5> m_pages{};
    int m_current = 0;
    bool m_told = false;
};
