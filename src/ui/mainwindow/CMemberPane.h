#pragma once
// The member list: the roster members of the own room, in roster order,
// each entry carrying the key of its member, its tool tip the member's
// address. Multiple selection, a click toggles.
//
// A change of the roster only marks the list stale; it is rebuilt once when
// control returns to the event loop, however many datagrams changed the
// roster in between, or at once where the list is read or the user acts on
// it. Thousands of joins cost one rebuild per batch, not one each.

#include <QListWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/MemberList.h"

class CMemberPane : public QListWidget {
    Q_OBJECT
public:
    explicit CMemberPane(QWidget* parent = nullptr);

    // Where the entries come from: the roster, and the own room at the time
    // of the rebuild; the receive port, which the tool tips leave out.
    void SetSource(const CMemberList& roster, std::function<int()> ownRoom,
                   std::function<std::uint16_t()> receivePort);
    std::uint16_t ReceivePort() const;
    void MarkStale();
    // Rebuilds now if the list is stale.
    void EnsureCurrent();

    std::vector<MemberKey> SelectedKeys(std::size_t limit);
    std::size_t SelectedCount();
    void ClearSelection();

    // A selection change the user made with the mouse or the keyboard; the
    // rebuilds and the clearing that the program does are not reported.
    std::function<void()> onUserSelectionChanged;
    // A double click, with the name of the entry clicked, or empty below
    // the entries.
    std::function<void(const QString& name)> onDoubleClicked;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Rebuild();

    const CMemberList* m_roster = nullptr;
    std::function<int()> m_ownRoom;
    std::function<std::uint16_t()> m_receivePort;
    bool m_stale = false;
    int m_userInput = 0; // > 0 while an event of the user is being handled
};
