/*
 * Lists the room names in order, so that a row's index serves as the room number, both for showing
 * members and for the move on OK.
 */
#include "ui/dialogs/CRoomDlg.h"

#include "core/ChatApp.h"
#include "core/ShownText.h"
#include "resources/DialogTemplates.h"
#include "ui/platform/QtText.h"

#include <QComboBox>
#include <QListWidget>

CRoomDlg::CRoomDlg(CChatApp& app, QWidget* parent)
    : QDialog(parent), m_app(app), m_builder(kRoomDialog, this),
      m_rooms(m_builder.Control<QComboBox>(dialog_ids::kRoomChoice)),
      m_members(m_builder.Control<QListWidget>(dialog_ids::kRoomMembers)) {
    for (const std::string& name : m_app.RoomNames())
        m_rooms->addItem(ToQt(name));
    m_rooms->setCurrentIndex(m_app.Presence().Room());
    // Connecting the signal earlier could not replace this call: row 0 is already current once the
    // first name is added, so preselecting room 0 emits no change.
    ShowMembersOf(m_app.Presence().Room());
    connect(m_rooms, &QComboBox::currentIndexChanged, this, &CRoomDlg::ShowMembersOf);
}

void CRoomDlg::ShowMembersOf(int room) {
    m_members->clear();
    for (const MemberRecord* member : m_app.Roster().InRoom(room))
        m_members->addItem(ToQt(ShownField(member->Name())));
}

void CRoomDlg::accept() {
    m_app.MoveToRoom(m_rooms->currentIndex());
    QDialog::accept();
}
