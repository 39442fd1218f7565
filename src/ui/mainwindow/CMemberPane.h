#pragma once
// The member list: the roster members of the own room, in roster order,
// each row standing for the key of its member. Multiple selection, a click
// toggles.
//
// The list follows the roster change by change (CMemberModel): a join is
// one row inserted, a leave one row removed, whatever the roster holds, and
// the user's selection stays with the members selected. The changes reach
// the screen a few times a second at most; whatever the user does to the
// list, and every read of it, sees it current. Only a change of the own
// room or an emptied roster rebuilds it.

#include "core/MemberList.h"

#include <QListView>
#include <functional>
#include <vector>

class CMemberModel;

class CMemberPane : public QListView {
    Q_OBJECT
public:
    explicit CMemberPane(QWidget* parent = nullptr);

    // Where the rows come from: the roster, and the own room.
    // An entry's tool tip tells members of one name apart: the address, and
    // the port where it is not `receivePort`'s.
    void SetSource(const CMemberList& roster, std::function<int()> ownRoom,
                   std::function<std::uint16_t()> receivePort);
    CMemberModel& Members() const { return *m_model; }
    // Builds the list anew (the own room changed, the roster was emptied).
    void Rebuild();
    // Makes the roster's changes that wait for the screen.
    void EnsureCurrent();

    std::vector<MemberKey> SelectedKeys(std::size_t limit) const;
    std::size_t SelectedCount() const;
    void ClearSelection();

signals:
    // A selection change the user made with the mouse or the keyboard; what
    // the program does to the list is not reported.
    void userSelectionChanged();
    // A double click, with the name of the entry clicked, or empty below
    // the entries.
    void memberDoubleClicked(const QString& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CMemberModel* m_model;
    int m_userInput = 0; // > 0 while an event of the user is being handled
};
