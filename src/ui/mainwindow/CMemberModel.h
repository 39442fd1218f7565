#pragma once
// The member list's model: one row per roster member of the own room, in
// roster order. It follows the roster change by change (each change one
// row inserted, removed or repainted, announced to the view with the
// model's begin and end calls, so selection and current row stay with
// their members); only a change of the own room rebuilds it.
//
// The rows hold keys; what a row shows is read from the roster when the
// view asks for it.

#include "core/MemberList.h"
#include "core/MemberRows.h"

#include <QAbstractListModel>
#include <functional>

class CMemberModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CMemberModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    // Where the rows come from: the roster, and the own room.
    void SetSource(const CMemberList& roster, std::function<int()> ownRoom);
    // Builds the rows anew from the roster.
    void Rebuild();

    // The roster's changes (IRosterWatcher, through the window).
    void MemberAdded(const MemberRecord& member) { Follow(member); }
    void MemberChanged(const MemberRecord& member) { Follow(member); }
    void MemberRemoved(const MemberKey& key);

    const MemberKey& KeyAt(int row) const { return m_rows.At(static_cast<std::size_t>(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void Follow(const MemberRecord& member);
    void Make(const CMemberRows::Edit& edit);

    const CMemberList* m_roster = nullptr;
    std::function<int()> m_ownRoom;
    CMemberRows m_rows;
};
