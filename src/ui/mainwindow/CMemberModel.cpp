/*
 * Keeps a flat Qt list model in step with a member roster by queueing changes and replaying them
 * as single-row edits. Changes collect in m_waiting until the throttle or a caller runs
 * EnsureCurrent, which has m_rows turn each into an edit that Make applies and announces. Reads
 * answer from m_rows without taking in what waits, so a caller that needs current rows calls
 * EnsureCurrent first.
 */
#include "ui/mainwindow/CMemberModel.h"

#include "ui/platform/QtText.h"
#include "wire/Address.h"

namespace {
constexpr qint64 kChangeIntervalMs = 80;
} // namespace

CMemberModel::CMemberModel(QObject* parent)
    : QAbstractListModel(parent), m_changes(this, kChangeIntervalMs, [this] { EnsureCurrent(); }) {}

void CMemberModel::SetSource(const CMemberList& roster, std::function<int()> ownRoom,
                             std::function<std::uint16_t()> receivePort) {
    // Only the address is kept, so the roster must outlive its use here.
    m_roster = &roster;
    m_ownRoom = std::move(ownRoom);
    m_receivePort = std::move(receivePort);
    Rebuild();
}

void CMemberModel::Rebuild() {
    m_waiting.clear();
    beginResetModel();
    if (m_roster)
        m_rows.Assign(m_roster->InRoom(m_ownRoom()));
    else
        m_rows.Clear();
    endResetModel();
}

void CMemberModel::MemberRemoved(const MemberKey& key) {
    Waiting change{true, {}};
    change.member.address = key.address;
    change.member.port = key.port;
    Wait(change);
}

void CMemberModel::Wait(const Waiting& change) {
    // Nothing is lost without a roster: SetSource reads the whole of it through Rebuild.
    if (!m_roster)
        return;
    m_waiting.push_back(change);
    m_changes.Request();
}

void CMemberModel::EnsureCurrent() {
    if (m_waiting.empty())
        return;
    m_changes.Ran();
    // Taken first: a change that arrives while the view is told of these
    // (a nested event loop) waits for the next round.
    const std::vector<Waiting> changes = std::move(m_waiting);
    // A moved-from vector has an unspecified content; clearing makes it surely empty.
    m_waiting.clear();
    const int room = m_ownRoom();
    // Each edit is worked out after the one before is applied, because rows shift: if the members
    // at rows 2 and 5 leave, the second is removed at row 4.
    for (const Waiting& change : changes)
        Make(change.left ? m_rows.Leave(change.member.Key()) : m_rows.Follow(change.member, room));
}

void CMemberModel::Make(const CMemberRows::Edit& edit) {
    const int row = static_cast<int>(edit.row);
    switch (edit.kind) {
    case CMemberRows::Edit::Kind::Insert:
        // Qt needs the begin call before the rows change and the end call after.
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
        m_rows.Apply(edit);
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
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CMemberRows::Shown& shown = m_rows.At(static_cast<std::size_t>(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return ToQt(shown.Name());
    case Qt::ToolTipRole: {
        // Made when the mouse rests on the entry, not kept for every member.
        const QString address = QString::fromLatin1(DottedAddress(shown.key.address));
        if (m_receivePort && shown.key.port == m_receivePort())
            return address;
        return QStringLiteral("%1:%2").arg(address).arg(shown.key.port);
    }
    default:
        return {};
    }
}
