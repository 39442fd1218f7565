/*
 * Moves the communication settings between the page's controls and m_values, and greys controls
 * according to the chosen radio buttons. Both greying rules first read the controls back through
 * TakeControls, so LoadControls has to run before them. The address and interface lists are filled
 * from current data in OnInitDialog, and their choices reach m_values only in OnOK.
 */
#include "core/ChatApp.h"
#include "net/InterfaceChoice.h"
#include "resources/SettingsTemplates.h"
#include "ui/dialogs/CSyncDlg.h"
#include "ui/platform/QtText.h"
#include "ui/settings/PropPages.h"
#include "wire/Address.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace page_ids;

CPropPage4::CPropPage4(CChatApp& app)
    : CPropPage(app, SettingsPage::Communication, settings_templates::kCommunicationPage) {
    // clicked is emitted for the user's clicks, not for setChecked, so loading the buttons does
    // not run the rules; OnInitDialog applies them once itself.
    for (int id : {kComReach, kComReachWide})
        connect(Control<QRadioButton>(id), &QRadioButton::clicked, this,
                [this] { ApplyReachRule(); });
    for (int id : {kComSync, kComSyncAddress})
        connect(Control<QRadioButton>(id), &QRadioButton::clicked, this,
                [this] { ApplySyncRule(); });
    connect(Control<QPushButton>(kComSyncSetup), &QPushButton::clicked, this,
            [this] { SetUpSync(); });
}

void CPropPage4::LoadControls() {
    LoadCheck(kComFuzzy, m_values.COMFUZZY);
    LoadRadio(kComReach, m_values.COMLIMIT);
    LoadRadio(kComSync, m_values.COMCOMP);
    LoadCheck(kComConnectAtStart, m_values.COMSTLINE);
    LoadCheck(kComRefresh, m_values.COMREFRESH);
}

bool CPropPage4::TakeControls() {
    m_values.COMFUZZY = TakeCheck(kComFuzzy);
    m_values.COMLIMIT = TakeRadio(kComReach);
    m_values.COMCOMP = TakeRadio(kComSync);
    m_values.COMSTLINE = TakeCheck(kComConnectAtStart);
    m_values.COMREFRESH = TakeCheck(kComRefresh);
    return true;
}

void CPropPage4::OnInitDialog() {
    ApplyReachRule();
    FillAddressChoice();
    FillInterfaceChoice();
}

void CPropPage4::FillInterfaceChoice() {
    // Each entry's data is what is stored: empty for automatic, else the
    // interface's name. A stored interface that is away now stays a choice,
    // so that opening the sheet never changes it.
    auto* choice = Control<QComboBox>(kComInterface);
    choice->clear();
    choice->addItem(Tr("自動"), QString());
    const std::vector<Ipv4Interface> interfaces = ListIpv4Interfaces();
    for (const std::string& name : InterfaceNames(interfaces)) {
        QStringList addresses;
        // An interface with two addresses gets one entry that lists both in brackets, while its
        // data stays the bare name.
        for (const Ipv4Interface& i : interfaces)
            if (i.name == name)
                addresses << ToQt(DottedAddress(i.address));
        choice->addItem(QStringLiteral("%1 (%2)").arg(ToQt(name), addresses.join(u", ")),
                        ToQt(name));
    }
    const QString stored = ToQt(m_values.COMIF);
    int selected = choice->findData(stored);
    // The added entry is the last one: with automatic and two interfaces present it gets index 3.
    if (selected < 0) {
        choice->addItem(stored, stored);
        selected = choice->count() - 1;
    }
    choice->setCurrentIndex(selected);
}

void CPropPage4::ApplyReachRule() {
    TakeControls();
    Enable({kComSync, kComSyncAddress, kComAddress, kComSyncSetup, kComFuzzy},
           m_values.COMLIMIT != 0);
    // The first step enabled the whole group, so the sync rule must come second to grey part of it
    // again: with COMLIMIT 1 and COMCOMP 0 only the two sync buttons stay enabled.
    if (m_values.COMLIMIT == 1)
        ApplySyncRule();
}

void CPropPage4::ApplySyncRule() {
    TakeControls();
    Enable({kComAddress, kComSyncSetup, kComFuzzy}, m_values.COMCOMP != 0);
}

void CPropPage4::FillAddressChoice() {
    // Only candidates can be chosen, so the stored address is always one of
    // them or empty.
    auto* choice = Control<QComboBox>(kComAddress);
    choice->clear();
    // The selection follows the application's settings, since m_values.COMADDR is not written
    // before OnOK.
    const AddressChoice filled = LoadAddressChoice(m_app.Store(), m_app.Settings().COMADDR);
    for (const std::string& entry : filled.entries)
        choice->addItem(ToQt(entry));
    choice->setCurrentIndex(filled.selected);
}

void CPropPage4::SetUpSync() {
    CSyncDlg dialog(m_app.Store(), this);
    // The dialog works on the same store the list is read from, so the entries are read anew once
    // it is accepted.
    if (dialog.exec() == QDialog::Accepted)
        FillAddressChoice();
}

void CPropPage4::OnOK() {
    auto* choice = Control<QComboBox>(kComAddress);
    m_values.COMADDR = choice->currentIndex() < 0 ? std::string() : FromQt(choice->currentText());
    // The entry's data is taken, not its text, which also carries the addresses.
    m_values.COMIF = FromQt(Control<QComboBox>(kComInterface)->currentData().toString());
    CPropPage::OnOK();
}
