#include "ui/mainwindow/CMemberPane.h"

#include "ui/platform/QtText.h"

#include <QMouseEvent>
#include <QTimer>

namespace {
constexpr int kAddressRole = Qt::UserRole + 1;
constexpr int kPortRole = Qt::UserRole + 2;

// Marks the handling of one input event of the user.
class CUserInput {
public:
    explicit CUserInput(int& depth) : m_depth(depth) { ++m_depth; }
    ~CUserInput() { --m_depth; }
    CUserInput(const CUserInput&) = delete;
    CUserInput& operator=(const CUserInput&) = delete;

private:
    int& m_depth;
};
} // namespace

CMemberPane::CMemberPane(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::MultiSelection);
    setSortingEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_userInput > 0 && onUserSelectionChanged)
            onUserSelectionChanged();
    });
}

void CMemberPane::SetSource(const CMemberList& roster, std::function<int()> ownRoom) {
    m_roster = &roster;
    m_ownRoom = std::move(ownRoom);
    Rebuild();
}

void CMemberPane::MarkStale() {
    if (m_stale)
        return;
    m_stale = true;
    QTimer::singleShot(0, this, &CMemberPane::EnsureCurrent);
}

void CMemberPane::EnsureCurrent() {
    if (m_stale)
        Rebuild();
}

void CMemberPane::Rebuild() {
    m_stale = false;
    clear();
    if (!m_roster)
        return;
    for (const MemberRecord* record : m_roster->InRoom(m_ownRoom())) {
        auto* item = new QListWidgetItem(ToQt(record->Name()), this);
        item->setData(kAddressRole, QVariant::fromValue(record->address));
        item->setData(kPortRole, QVariant::fromValue(record->port));
    }
}

std::vector<MemberKey> CMemberPane::SelectedKeys(std::size_t limit) {
    EnsureCurrent();
    std::vector<MemberKey> records;
    for (int row = 0; row < count() && records.size() < limit; ++row) {
        const QListWidgetItem* entry = item(row);
        if (entry->isSelected())
            records.push_back({entry->data(kAddressRole).value<std::uint32_t>(),
                               entry->data(kPortRole).value<std::uint32_t>()});
    }
    return records;
}

std::size_t CMemberPane::SelectedCount() {
    EnsureCurrent();
    return static_cast<std::size_t>(selectedItems().size());
}

void CMemberPane::ClearSelection() {
    EnsureCurrent();
    clearSelection();
}

void CMemberPane::mousePressEvent(QMouseEvent* event) {
    EnsureCurrent();
    CUserInput user(m_userInput);
    QListWidget::mousePressEvent(event);
}

void CMemberPane::mouseMoveEvent(QMouseEvent* event) {
    EnsureCurrent();
    CUserInput user(m_userInput);
    QListWidget::mouseMoveEvent(event);
}

void CMemberPane::mouseReleaseEvent(QMouseEvent* event) {
    EnsureCurrent();
    CUserInput user(m_userInput);
    QListWidget::mouseReleaseEvent(event);
}

void CMemberPane::mouseDoubleClickEvent(QMouseEvent* event) {
    EnsureCurrent();
    CUserInput user(m_userInput);
    QListWidgetItem* entry = itemAt(event->position().toPoint());
    if (!entry) {
        QListWidget::mouseDoubleClickEvent(event);
        if (onDoubleClicked)
            onDoubleClicked(QString());
        return;
    }
    // The second press of the double click has just toggled the entry off
    // again (or on, if it was selected before). The double click means
    // this entry: it stays selected, and the rest of the selection is left
    // as the user made it.
    entry->setSelected(true);
    event->accept();
    if (onDoubleClicked)
        onDoubleClicked(entry->text());
}

void CMemberPane::keyPressEvent(QKeyEvent* event) {
    EnsureCurrent();
    CUserInput user(m_userInput);
    QListWidget::keyPressEvent(event);
}
