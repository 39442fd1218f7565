// The settings sheet and its pages driven as a user drives them: clicks on
// tabs, boxes and buttons, keys typed into the fields.
#include "WindowFixture.h"
#include "core/SettingsPages.h"
#include "resources/SettingsTemplates.h"
#include "ui/mainwindow/CMessageEdit.h"
#include "ui/settings/CPropPage.h"
#include "ui/settings/CPropSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

using namespace page_ids;

namespace {

class SettingsSheet : public WindowFixture {
protected:
    std::unique_ptr<CPropSheet> sheet;

    void Open(int page = 0) {
        sheet = std::make_unique<CPropSheet>(*app, Dlg().DisplayWidget()->font(), page, &Dlg());
        sheet->show();
        QCoreApplication::processEvents();
    }
    CPropPage* Page(int index) { return sheet->Page(index); }
    template <class T> T* On(int page, int id) { return Page(page)->Control<T>(id); }

    void Click(QWidget* widget, QPoint at = {}) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        QCoreApplication::processEvents();
    }
    // A check box or radio button is clicked on its box, as a user does.
    void ClickBox(QAbstractButton* button) { Click(button, QPoint(6, button->height() / 2)); }
    void ClickTab(int index) {
        QTabBar* bar = sheet->Tabs()->tabBar();
        Click(bar, bar->tabRect(index).center());
    }
    QPushButton* Button(const char* text) {
        for (QPushButton* b : sheet->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(text))
                return b;
        return nullptr;
    }
    void PressOk() { Click(Button("OK")); }
    void PressCancel() { Click(Button("キャンセル")); }

    // Replaces the field's text by typing, as a user would.
    void Retype(QLineEdit* edit, const QString& text) {
        Click(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), {});
        QCoreApplication::processEvents();
    }
    std::vector<std::string> Written() const { return store.written; }
};

TEST_F(SettingsSheet, OpensWithTheFivePagesInTabOrder) {
    Start();
    Open();
    QStringList tabs;
    for (int i = 0; i < sheet->Tabs()->count(); ++i)
        tabs << sheet->Tabs()->tabText(i);
    EXPECT_EQ(tabs.join(' '), QString::fromUtf8("一般設定 画面環境 通信環境 発音機能 その他"));
    EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("ポルカミンの設定"));
}

} // namespace
