#pragma once
// The room move: look into any of the ten rooms (who is in it) and move
// there with OK. Looking moves nothing and sends nothing.

#include "ui/dialogs/DialogTemplate.h"

#include <QDialog>

class CChatApp;
class QComboBox;
class QListWidget;

class CRoomDlg : public QDialog {
    Q_OBJECT
public:
    explicit CRoomDlg(CChatApp& app, QWidget* parent = nullptr);
    // OK: the room picked becomes the own room unless it already is.
    void accept() override;

private:
    // Filled on opening and on every pick, not by datagrams meanwhile.
    void ShowMembersOf(int room);

    CChatApp& m_app;
    CDialogBuilder m_builder;
    QComboBox* m_rooms;
    QListWidget* m_members;
};
