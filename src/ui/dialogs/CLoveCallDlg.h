#pragma once
// The love call: set on a member of the own room, or released. Which of the
// two is fixed when the dialog opens.

#include "ui/dialogs/DialogTemplate.h"

#include <QDialog>

class CChatApp;
class QListWidget;

class CLoveCallDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLoveCallDlg(CChatApp& app, QWidget* parent = nullptr);
    // OK: set on the selected member (nothing if none is selected or the
    // member has left meanwhile), or release.
    void accept() override;

private:
    CChatApp& m_app;
    CDialogBuilder m_builder;
    QListWidget* m_members;
    bool m_releasing;
};
