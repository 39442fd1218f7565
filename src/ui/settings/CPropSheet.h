#pragma once
// The settings sheet "ポルカミンの設定": five pages as tabs, OK and Cancel.
// Leaving a page checks its fields first and stays on it when one fails.
// OK confirms, in tab order, every page that was shown; a page never shown
// writes nothing. Cancel lets the shown pages clean up (the sound test).

#include <QDialog>
#include <QFont>
#include <array>

class CChatApp;
class CPropPage;
class QTabWidget;

class CPropSheet : public QDialog {
    Q_OBJECT
public:
    // Opens on `startPage` (tab order); `displayFont` is the display's font
    // now, where the screen page's font starts.
    CPropSheet(CChatApp& app, const QFont& displayFont, int startPage, QWidget* parent = nullptr);

    int ActivePage() const;
    CPropPage* Page(int index) const { return m_pages[static_cast<std::size_t>(index)]; }
    QTabWidget* Tabs() const { return m_tabs; }

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTabChanged(int index);

    QTabWidget* m_tabs;
    std::array<CPropPage*, 5> m_pages{};
    int m_current = 0;
};
