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
    // The text of the only selected entry, or empty with none or several.
    QString SingleSelectedName() const;
    void ClearSelection();
};
