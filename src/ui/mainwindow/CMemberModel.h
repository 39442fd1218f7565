#pragma once
// The member list's model: one row per roster member of the own room, in
// roster order. It follows the roster change by change, each change one row
// inserted, removed or repainted and announced to the view with the model's
// begin and end calls, so that the selection and the current entry stay
// with their members. Only a change of the own room or an emptied roster
// rebuilds it.
//
// The view lays out all its rows again after any insert or removal, which
// at tens of thousands of rows costs milliseconds. So the changes wait and
// go in together at most every 80 ms (and at once when the user acts on the
// list or it is read): a turn of datagrams costs its small edits, the
// layout is made a few times a second at most.

#include "core/MemberList.h"
#include "core/MemberRows.h"
#include "ui/mainwindow/FrameThrottle.h"

#include <QAbstractListModel>
#include <functional>
#include <vector>

class CMemberModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CMemberModel(QObject* parent = nullptr);

    // Where the rows come from: the roster, and the own room; the receive
    // port, which a tool tip leaves out.
    void SetSource(const CMemberList& roster, std::function<int()> ownRoom,
                   std::function<std::uint16_t()> receivePort);
    // Builds the rows anew from the roster; what was waiting is dropped.
    void Rebuild();
    // Makes the changes that are waiting.
    void EnsureCurrent();

    // The roster's changes (IRosterWatcher, through the window).
    void MemberAdded(const MemberRecord& member) { Wait({false, member}); }
    void MemberChanged(const MemberRecord& member) { Wait({false, member}); }
    void MemberRemoved(const MemberKey& key);

    // The member of a row, as of the last change made.
    const MemberKey& KeyAt(int row) const { return m_rows.At(static_cast<std::size_t>(row)).key; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    // A change of the roster not yet made to the rows: the member as the
    // roster had it then, or the key of one who left.
    struct Waiting {
        bool left = false;
        MemberRecord member;
    };
    void Wait(const Waiting& change);
    void Make(const CMemberRows::Edit& edit);

    const CMemberList* m_roster = nullptr;
    std::function<int()> m_ownRoom;
    std::function<std::uint16_t()> m_receivePort;
    CMemberRows m_rows;
    std::vector<Waiting> m_waiting;
    CFrameThrottle m_changes;
};
