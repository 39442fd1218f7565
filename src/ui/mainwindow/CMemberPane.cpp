#include "ui/mainwindow/CMemberPane.h"

#include "ui/platform/QtText.h"

namespace {
constexpr int kAddressRole = Qt::UserRole + 1;
constexpr int kPortRole = Qt::UserRole + 2;
}

CMemberPane::CMemberPane(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::MultiSelection);
    setSortingEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUniformItemSizes(true);
}

void CMemberPane::Refresh(const CMemberList& roster, int ownRoom) {
    clear();
    for (std::size_t i = 0;; ++i) {
        const MemberRecord* record = roster.GetAt(i);
        if (!record)
            break;
        if (record->room != static_cast<std::uint32_t>(ownRoom))
            continue;
        auto* item = new QListWidgetItem(ToQt(record->Name()), this);
        item->setData(kAddressRole, QVariant::fromValue(record->address));
        item->setData(kPortRole, QVariant::fromValue(record->port));
    }
}

std::vector<MemberKey> CMemberPane::SelectedKeys(std::size_t limit) const {
    std::vector<MemberKey> records;
    for (int row = 0; row < count() && records.size() < limit; ++row) {
        const QListWidgetItem* entry = item(row);
        if (entry->isSelected())
            records.push_back({entry->data(kAddressRole).value<std::uint32_t>(),
                               entry->data(kPortRole).value<std::uint32_t>()});
    }
    return records;
}

std::size_t CMemberPane::SelectedCount() const {
    return static_cast<std::size_t>(selectedItems().size());
}

QString CMemberPane::SingleSelectedName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.size() == 1 ? selected.first()->text() : QString();
}

void CMemberPane::ClearSelection() {
    clearSelection();
}
