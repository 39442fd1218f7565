#include "ui/mainwindow/CMemberModel.h"

#include "ui/platform/QtText.h"

void CMemberModel::SetSource(const CMemberList& roster, std::function<int()> ownRoom) {
    m_roster = &roster;
    m_ownRoom = std::move(ownRoom);
    Rebuild();
}

void CMemberModel::Rebuild() {
    beginResetModel();
    if (m_roster)
        m_rows.Assign(m_roster->InRoom(m_ownRoom()));
    else
        m_rows.Clear();
    endResetModel();
}

void CMemberModel::MemberRemoved(const MemberKey& key) {
    Make(m_rows.Leave(key));
}

void CMemberModel::Follow(const MemberRecord& member) {
    if (m_roster)
        Make(m_rows.Follow(member, m_ownRoom()));
}

void CMemberModel::Make(const CMemberRows::Edit& edit) {
    const int row = static_cast<int>(edit.row);
    switch (edit.kind) {
    case CMemberRows::Edit::Kind::Insert:
        beginInsertRows({}, row, row);
        m_rows.Apply(edit);
        endInsertRows();
        return;
    case CMemberRows::Edit::Kind::Remove:
        beginRemoveRows({}, row, row);
        m_rows.Apply(edit);
        endRemoveRows();
        return;
    case CMemberRows::Edit::Kind::Update:
        emit dataChanged(index(row), index(row));
        return;
    case CMemberRows::Edit::Kind::None:
        return;
    }
}

int CMemberModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.Count());
}

QVariant CMemberModel::data(const QModelIndex& index, int role) const {
    if (!m_roster || !index.isValid() || index.row() >= rowCount())
        return {};
    const MemberRecord* member = m_roster->Find(KeyAt(index.row()));
    if (!member)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ToQt(member->Name());
    default:
        return {};
    }
}
