#include "ui/dialogs/CLoveCallDlg.h"

#include "core/ChatApp.h"
#include "core/ShownText.h"
#include "resources/DialogTemplates.h"
#include "ui/platform/QtText.h"

#include <QListWidget>
#include <QPushButton>

namespace {
constexpr int kAddressRole = Qt::UserRole + 1;
constexpr int kPortRole = Qt::UserRole + 2;
} // namespace

CLoveCallDlg::CLoveCallDlg(CChatApp& app, QWidget* parent)
    : QDialog(parent), m_app(app), m_builder(kLoveCallDialog, this),
      m_members(m_builder.Control<QListWidget>(dialog_ids::kLoveCallMembers)),
      m_releasing(app.LoveCall().IsSet()) {
    // Filled once: members who come or go meanwhile are not shown.
    for (const MemberRecord* member : m_app.LoveCall().Candidates()) {
        auto* item = new QListWidgetItem(ToQt(ShownField(member->Name())), m_members);
        item->setData(kAddressRole, QVariant::fromValue(member->address));
        item->setData(kPortRole, QVariant::fromValue(member->port));
    }
    m_builder.Control<QPushButton>(dialog_ids::kOk)->setText(m_releasing ? Tr("解除") : Tr("決定"));
    m_members->setEnabled(!m_releasing);
    // The list shows its first line as the current one once it has the
    // focus; that line is selected too, so 決定 takes what is shown.
    if (!m_releasing && m_members->count() > 0)
        m_members->setCurrentRow(0);
}

void CLoveCallDlg::accept() {
    if (m_releasing) {
        m_app.ReleaseLoveCall();
    } else if (const QList<QListWidgetItem*> selected = m_members->selectedItems();
               !selected.isEmpty()) {
        const QListWidgetItem* item = selected.front();
        // A member who left while the dialog was open sets nothing.
        m_app.SetLoveCall({item->data(kAddressRole).value<std::uint32_t>(),
                           item->data(kPortRole).value<std::uint32_t>()});
    }
    QDialog::accept();
}
