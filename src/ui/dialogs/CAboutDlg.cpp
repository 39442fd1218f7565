/*
 * Fills the template's icon and address controls once, in the constructor; AddressText reads the
 * address back from the label itself, so no second copy is kept.
 */
#include "ui/dialogs/CAboutDlg.h"

#include "resources/DialogTemplates.h"
#include "ui/platform/QtText.h"

#include <QIcon>
#include <QLabel>

CAboutDlg::CAboutDlg(const std::string& addressText, const QIcon& icon, QWidget* parent)
    : QDialog(parent), m_builder(kAboutDialog, this),
      m_address(m_builder.Control<QLabel>(dialog_ids::kAboutAddress)) {
    m_builder.Control<QLabel>(dialog_ids::kAboutIcon)->setPixmap(icon.pixmap(32, 32));
    m_address->setText(ToQt(addressText));
}

QString CAboutDlg::AddressText() const {
    return m_address->text();
}
