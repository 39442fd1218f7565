#pragma once
// The settings sheet over a started main window, and the ways a user drives
// it: clicks on tabs, boxes and buttons, keys typed into the fields.

#include "WindowFixture.h"
#include "ui/mainwindow/CMessagePane.h"
#include "ui/settings/CSettingsDialog.h"
#include "ui/settings/CSettingsPage.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <memory>
#include <string>
#include <vector>

class SettingsSheetFixture : public WindowFixture {
protected:
    std::unique_ptr<CSettingsDialog> sheet;
    // A sheet the window opened itself (from its menu), while it runs.
    CSettingsDialog* fromMenu = nullptr;
    CSettingsDialog* Current() { return fromMenu ? fromMenu : sheet.get(); }

    void TearDown() override {
        sheet.reset(); // before the window that owns it
        WindowFixture::TearDown();
    }

    void Open(int page = 0) {
        sheet =
            std::make_unique<CSettingsDialog>(*app, Dlg().DisplayWidget()->font(), page, &Dlg());
        sheet->show();
        QCoreApplication::processEvents();
    }
    CSettingsPage* Page(int index) { return Current()->Page(index); }
    template <class T> T* On(int page, int id) { return Page(page)->Control<T>(id); }

    void Click(QWidget* widget, QPoint at = {}) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        QCoreApplication::processEvents();
    }
    // A check box or radio button is clicked on its box, as a user does.
    void ClickBox(QAbstractButton* button) { Click(button, QPoint(6, button->height() / 2)); }
    void ClickTab(int index) {
        QTabBar* bar = Current()->Tabs()->tabBar();
        Click(bar, bar->tabRect(index).center());
    }
    QPushButton* Button(const char* text) {
        for (QPushButton* b : Current()->findChildren<QPushButton*>())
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
