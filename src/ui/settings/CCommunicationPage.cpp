/*
 * Lets the user choose how far the program reaches, how it synchronises and which interface it
 * uses. A table binds control ids to members of CSettings and goes to the base class together with
 * the template. Clicks on the radio buttons lead to two enabling rules, which take the buttons
 * first and then decide from m_values. The address and interface lists are filled at run time, the
 * address list again after the set-up dialog is accepted.
 */
#include "core/ChatApp.h"
#include "net/InterfaceChoice.h"
#include "resources/SettingsTemplates.h"
#include "ui/dialogs/CSyncDlg.h"
#include "ui/platform/QtText.h"
#include "ui/settings/Pages.h"
#include "wire/Address.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace page_ids;

namespace {

using S = CSettings;

// The address and the interface are chosen in lists this page fills.
std::span<const Binding> Bindings() {
    // Static because the returned span only points at the rows; a plain local array would be gone
    // when the function returns.
    static const Binding rows[] = {
        {kComFuzzy, &S::fuzzySync, Bind::Check},
        {kComReach, &S::reach, Bind::Radio},
        {kComSync, &S::syncChoice, Bind::Radio},
        {kComConnectAtStart, &S::startOnline, Bind::Check},
        {kComRefresh, &S::refreshRoster, Bind::Check},
        {kComAddress, &S::syncAddress, Bind::ChoiceText},
        {kComInterface, &S::interfaceChoice, Bind::ChoiceData},
    };
    return rows;
}

} // namespace

CCommunicationPage::CCommunicationPage(CChatApp& app)
    : CSettingsPage(app, SettingsPage::Communication, settings_templates::kCommunicationPage,
                    Bindings()) {
    // The signal is clicked, which setChecked does not emit, so setting a button from code does
    // not run the rule.
    for (int id : {kComReach, kComReachWide})
        connect(Control<QRadioButton>(id), &QRadioButton::clicked, this,
                [this] { ApplyReachRule(); });
    for (int id : {kComSync, kComSyncAddress})
        connect(Control<QRadioButton>(id), &QRadioButton::clicked, this,
                [this] { ApplySyncRule(); });
    connect(Control<QPushButton>(kComSyncSetup), &QPushButton::clicked, this,
            [this] { SetUpSync(); });
}

// The reach rule begins by taking the buttons, so they have to show the loaded values before this
// runs.
void CCommunicationPage::LoadOwnControls() {
    ApplyReachRule();
    FillAddressChoice();
    FillInterfaceChoice();
}

void CCommunicationPage::FillInterfaceChoice() {
    // Each entry's data is what is stored: empty for automatic, else the
    // interface's name. A stored interface that is away now stays a choice,
    // so that opening the sheet never changes it.
    auto* choice = Control<QComboBox>(kComInterface);
    choice->clear();
    choice->addItem(Tr("自動"), QString());
    const std::vector<Ipv4Interface> interfaces = ListIpv4Interfaces();
    // Addresses are gathered under their interface's name: eth0 with two addresses A and B reads
    // "eth0 (A, B)", while its data is eth0 alone.
    for (const std::string& name : InterfaceNames(interfaces)) {
        QStringList addresses;
        for (const Ipv4Interface& i : interfaces)
            if (i.name == name)
                addresses << ToQt(DottedAddress(i.address));
        choice->addItem(QStringLiteral("%1 (%2)").arg(ToQt(name), addresses.join(u", ")),
                        ToQt(name));
    }
    const QString stored = ToQt(m_values.interfaceChoice);
    // With the entries automatic and eth0 and a stored wlan0 that is away, findData gives -1;
    // wlan0 is then appended and selected at index 3 - 1 = 2.
    int selected = choice->findData(stored);
    if (selected < 0) {
        choice->addItem(stored, stored);
        selected = choice->count() - 1;
    }
    choice->setCurrentIndex(selected);
}

// Two steps whose order matters. Segment switches all five controls off, the sync buttons
// included. BeyondRouters switches all five on, and the sync rule then turns the address, set-up
// and fuzzy controls off again if the choice is None; run first, its work would be undone by the
// wider Enable.
void CCommunicationPage::ApplyReachRule() {
    TakeButtons();
    Enable({kComSync, kComSyncAddress, kComAddress, kComSyncSetup, kComFuzzy},
           m_values.reach != Reach::Segment);
    if (m_values.reach == Reach::BeyondRouters)
        ApplySyncRule();
}

void CCommunicationPage::ApplySyncRule() {
    TakeButtons();
    Enable({kComAddress, kComSyncSetup, kComFuzzy}, m_values.syncChoice != SyncChoice::None);
}

void CCommunicationPage::FillAddressChoice() {
    // Only candidates can be chosen, so the stored address is always one of
    // them or empty.
    auto* choice = Control<QComboBox>(kComAddress);
    // Emptied first because the list is refilled after the set-up dialog, and the entries would
    // otherwise appear twice.
    choice->clear();
    // The selection comes from the application's settings, not from this page's m_values.
    const AddressChoice filled = LoadAddressChoice(m_app.Store(), m_app.Settings().syncAddress);
    for (const std::string& entry : filled.entries)
        choice->addItem(ToQt(entry));
    choice->setCurrentIndex(filled.selected);
}

// The dialog is modal. Only acceptance refills the list; a cancelled dialog leaves the entries and
// the selection alone.
void CCommunicationPage::SetUpSync() {
    CSyncDlg dialog(m_app.Store(), this);
    if (dialog.exec() == QDialog::Accepted)
        FillAddressChoice();
}
