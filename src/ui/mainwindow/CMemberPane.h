#pragma once
// The member list: the roster members of the own room, in roster order,
// each entry carrying the key of its member. Multiple selection, a click toggles.

#include <QListWidget>
#include <functional>
#include <vector>

#include "core/MemberList.h"

class CMemberPane : public QListWidget {
    Q_OBJECT
public:
    explicit CMemberPane(QWidget* parent = nullptr);

    void Refresh(const CMemberList& roster, int ownRoom);
    std::vector<MemberKey> SelectedKeys(std::size_t limit) const;
    std::size_t SelectedCount() const;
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
    int m_userInput = 0; // > 0 while an event of the user is being handled
};
