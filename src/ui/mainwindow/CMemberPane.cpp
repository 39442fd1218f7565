#include "ui/mainwindow/CMemberPane.h"

#include "ui/platform/QtText.h"
#include "wire/Address.h"

#include <QMouseEvent>
#include <QTimer>

namespace {
constexpr int kAddressRole = Qt::UserRole + 1;
constexpr int kPortRole = Qt::UserRole + 2;

// An entry: the member's name, with its key in two roles. Its tool tip
// tells members of one name apart by their address, and by their port
// where it is not the receive port; it is made when Qt asks for it (the
// mouse rests on the entry), not kept for every member at each rebuild.
class CMemberEntry : public QListWidgetItem {
public:
    CMemberEntry(const MemberRecord& record, CMemberPane* pane)
        : QListWidgetItem(ToQt(record.Name()), pane) {
        setData(kAddressRole, QVariant::fromValue(record.address));
        setData(kPortRole, QVariant::fromValue(record.port));
    }

    QVariant data(int role) const override {
        if (role != Qt::ToolTipRole)
            return QListWidgetItem::data(role);
        const std::uint32_t port = QListWidgetItem::data(kPortRole).value<std::uint32_t>();
        const QString address = QString::fromLatin1(
            DottedAddress(QListWidgetItem::data(kAddressRole).value<std::uint32_t>()));
        const auto* pane = static_cast<const CMemberPane*>(listWidget());
        if (pane && port == pane->ReceivePort())
            return address;
        return QStringLiteral("%1:%2").arg(address).arg(port);
    }
};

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

void CMemberPane::SetSource(const CMemberList& roster, std::function<int()> ownRoom,
                            std::function<std::uint16_t()> receivePort) {
    m_roster = &roster;
    m_ownRoom = std::move(ownRoom);
    m_receivePort = std::move(receivePort);
    Rebuild();
}

std::uint16_t CMemberPane::ReceivePort() const {
    return m_receivePort ? m_receivePort() : 0;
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
    for (const MemberRecord* record : m_roster->InRoom(m_ownRoom()))
        new CMemberEntry(*record, this);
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
