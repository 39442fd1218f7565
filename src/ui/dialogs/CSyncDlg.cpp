#include "ui/dialogs/CSyncDlg.h"

#include "core/Settings.h"
#include "resources/DialogTemplates.h"
#include "ui/platform/QtText.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
constexpr int kTypedLimit = 15;

// The selected line of a single-selection box, or -1.
int SelectedRow(const QListWidget* box) {
    const QList<QListWidgetItem*> selected = box->selectedItems();
    return selected.isEmpty() ? -1 : box->row(selected.front());
}
} // namespace

CSyncDlg::CSyncDlg(IProfileStore& store, QWidget* parent)
    : QDialog(parent), m_store(store), m_builder(kSyncDialog, this),
      m_typed(m_builder.Control<QLineEdit>(dialog_ids::kSyncTyped)),
      m_provenBox(m_builder.Control<QListWidget>(dialog_ids::kSyncProven)),
      m_candidateBox(m_builder.Control<QListWidget>(dialog_ids::kSyncCandidates)) {
    // An absent value reads as an empty list.
    SyncListBuffers buffers;
    LoadSyncLists(m_store, buffers);
    m_proven = CProvenList::FromStored(buffers.proven);
    m_candidates = CCandidateList::FromStored(buffers.candidates);
    m_typed->setMaxLength(kTypedLimit);
    // Enter in the address field adds what was typed, as the button beside
    // it shows then; elsewhere it is "設定". Saving and closing on Enter in
    // the field would drop the address the user just typed.
    m_builder.EnterPresses(dialog_ids::kSyncTyped, dialog_ids::kSyncAddTyped);
    ShowProven();
    ShowCandidates();

    const std::pair<int, void (CSyncDlg::*)()> buttons[] = {
        {dialog_ids::kSyncAddTyped, &CSyncDlg::AddTyped},
        {dialog_ids::kSyncAddProven, &CSyncDlg::AddProven},
        {dialog_ids::kSyncDeleteCandidate, &CSyncDlg::DeleteCandidate},
        {dialog_ids::kSyncDeleteProven, &CSyncDlg::DeleteProven},
        {dialog_ids::kSyncDeleteAll, &CSyncDlg::DeleteAllCandidates},
    };
    for (const auto& [id, handler] : buttons)
        connect(m_builder.Control<QPushButton>(id), &QPushButton::clicked, this, handler);
}

// Refusals (empty or unreadable text, 0.0.0.0, 255.255.255.255, a
// duplicate, 50 candidates) change nothing and show nothing.
void CSyncDlg::AddTyped() {
    const std::optional<std::uint32_t> address = ReadTypedAddress(FromQt(m_typed->text()));
    if (address && m_candidates.Add(*address))
        ShowCandidates();
}

void CSyncDlg::AddProven() {
    const int row = SelectedRow(m_provenBox);
    if (row >= 0 && m_candidates.Add(m_proven.At(static_cast<std::size_t>(row)).address))
        ShowCandidates();
}

void CSyncDlg::DeleteCandidate() {
    const int row = SelectedRow(m_candidateBox);
    if (row < 0)
        return;
    m_candidates.RemoveAt(static_cast<std::size_t>(row));
    ShowCandidates();
}

void CSyncDlg::DeleteProven() {
    const int row = SelectedRow(m_provenBox);
    if (row < 0)
        return;
    m_proven.RemoveAt(static_cast<std::size_t>(row));
    ShowProven();
}

void CSyncDlg::DeleteAllCandidates() {
    m_candidates.Clear();
    ShowCandidates();
}

void CSyncDlg::ShowCandidates() {
    m_candidateBox->clear();
    for (std::size_t i = 0; i < m_candidates.Count(); ++i)
        m_candidateBox->addItem(ToQt(m_candidates.Line(i)));
}

void CSyncDlg::ShowProven() {
    m_provenBox->clear();
    for (std::size_t i = 0; i < m_proven.Count(); ++i)
        m_provenBox->addItem(ToQt(m_proven.Line(i)));
}

// Both values, changed or not, from the copies loaded on opening: what was
// recorded meanwhile is overwritten.
void CSyncDlg::accept() {
    m_store.WriteProfileBinary(kSectionCom, kProvenKey, m_proven.ToStored());
    m_store.WriteProfileBinary(kSectionCom, kCandidatesKey, m_candidates.ToStored());
    QDialog::accept();
}
