#pragma once
// The member list: the roster members of the own room, in roster order,
// each entry carrying its record. Multiple selection, a click toggles.

#include <QListWidget>
#include <functional>
#include <vector>

class CMemberList;
struct MemberRecord;

class CMemberPane : public QListWidget {
    Q_OBJECT
public:
    explicit CMemberPane(QWidget* parent = nullptr);

    void Refresh(const CMemberList& roster, int ownRoom);
    std::vector<const MemberRecord*> SelectedRecords(std::size_t limit) const;
    std::size_t SelectedCount() const;
    // The text of the only selected entry, or empty with none or several.
    QString SingleSelectedName() const;
    void ClearSelection();
};
