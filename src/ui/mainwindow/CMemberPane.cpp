#include "ui/mainwindow/CMemberPane.h"

#include "ui/mainwindow/CMemberModel.h"
#include "ui/platform/QtText.h"

#include <QItemSelectionModel>
#include <QMouseEvent>
#include <algorithm>

namespace {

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

CMemberPane::CMemberPane(QWidget* parent) : QListView(parent), m_model(new CMemberModel(this)) {
    setModel(m_model);
    setSelectionMode(QAbstractItemView::MultiSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Every row is one line of the same font: the view measures one.
    setUniformItemSizes(true);
    setAccessibleName(Tr("メンバ一覧"));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_userInput > 0)
            emit userSelectionChanged();
    });
}

void CMemberPane::SetSource(const CMemberList& roster, std::function<int()> ownRoom,
                            std::function<std::uint16_t()> receivePort) {
    m_model->SetSource(roster, std::move(ownRoom), std::move(receivePort));
}

void CMemberPane::Rebuild() {
    m_model->Rebuild();
}

void CMemberPane::EnsureCurrent() {
    m_model->EnsureCurrent();
}

std::vector<MemberKey> CMemberPane::SelectedKeys(std::size_t limit) const {
    m_model->EnsureCurrent();
    QModelIndexList selected = selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<MemberKey> keys;
    for (const QModelIndex& index : selected) {
        if (keys.size() >= limit)
            break;
        keys.push_back(m_model->KeyAt(index.row()));
    }
    return keys;
}

std::size_t CMemberPane::SelectedCount() const {
    m_model->EnsureCurrent();
    return static_cast<std::size_t>(selectionModel()->selectedRows().size());
}

void CMemberPane::ClearSelection() {
    EnsureCurrent();
    clearSelection();
}

void CMemberPane::mousePressEvent(QMouseEvent* event) {
    EnsureCurrent();
    CUserInput user(m_userInput);
    QListView::mousePressEvent(event);
}

void CMemberPane::mouseMoveEvent(QMouseEvent* event) {
    // A drag selects what it passes; a mouse merely passing over waits for
    // the list's next round like the screen.
    if (event->buttons() != Qt::NoButton)
        EnsureCurrent();
    CUserInput user(m_userInput);
    QListView::mouseMoveEvent(event);
}

void CMemberPane::mouseReleaseEvent(QMouseEvent* event) {
    EnsureCurrent();
    CUserInput user(m_userInput);
    QListView::mouseReleaseEvent(event);
}

void CMemberPane::mouseDoubleClickEvent(QMouseEvent* event) {
    EnsureCurrent();
    CUserInput user(m_userInput);
    const QModelIndex entry = indexAt(event->position().toPoint());
    if (!entry.isValid()) {
        QListView::mouseDoubleClickEvent(event);
        emit memberDoubleClicked(QString());
        return;
    }
    // The second press of the double click has just toggled the entry off
    // again (or on, if it was selected before). The double click means
    // this entry: it stays selected, and the rest of the selection is left
    // as the user made it.
    selectionModel()->select(entry, QItemSelectionModel::Select);
    event->accept();
    emit memberDoubleClicked(entry.data().toString());
}

void CMemberPane::keyPressEvent(QKeyEvent* event) {
    EnsureCurrent();
    CUserInput user(m_userInput);
    QListView::keyPressEvent(event);
}
