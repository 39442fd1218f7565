#pragma once
// The version box: name, version, credits and the own address as the
// endpoint found it (empty while offline).

#include "ui/dialogs/DialogTemplate.h"

#include <QDialog>
#include <string>

class QLabel;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // addressText is taken now and not refreshed while the box is shown.
    CAboutDlg(const std::string& addressText, const QIcon& icon, QWidget* parent = nullptr);
    QString AddressText() const;

private:
    CDialogBuilder m_builder;
    QLabel* m_address;
};
