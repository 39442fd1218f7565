#include "core/ChatApp.h"
#include "resources/SettingsTemplates.h"
#include "ui/pictures/Pictures.h"
#include "ui/platform/QtText.h"
#include "ui/settings/PropPages.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace page_ids;

CPropPage5::CPropPage5(CChatApp& app)
    : CPropPage(app, SettingsPage::Sound, settings_templates::kSoundPage) {
    for (int id : {1011, 1017, 1012, 1013})
        connect(Control<QRadioButton>(id), &QRadioButton::clicked, this,
                [this] { ApplyTimingRule(); });
    for (int id : {kSoundChoice, kSoundSystem})
        connect(Control<QRadioButton>(id), &QRadioButton::clicked, this,
                [this] { ApplySoundRule(); });
    connect(Control<QPushButton>(kSoundBrowse), &QPushButton::clicked, this, [this] { Browse(); });
    connect(Control<QPushButton>(kSoundTest), &QPushButton::clicked, this, [this] { Test(); });
}

void CPropPage5::LoadControls() {
    LoadRadio(kSoundTiming, m_values.RINGFLAG);
    LoadRadio(kSoundChoice, m_values.RING);
    LoadText(kSoundWave, m_values.WAVEFILE, 256);
    LoadCheck(kSoundDesktop, m_values.DESKTOPNOTIFY);
}

bool CPropPage5::TakeControls() {
    TakeChoices();
    return TakeText(kSoundWave, 256, m_values.WAVEFILE);
}

void CPropPage5::TakeChoices() {
    m_values.RINGFLAG = TakeRadio(kSoundTiming);
    m_values.RING = TakeRadio(kSoundChoice);
    m_values.DESKTOPNOTIFY = TakeCheck(kSoundDesktop);
}

void CPropPage5::OnInitDialog() {
    auto* test = Control<QPushButton>(kSoundTest);
    const QIcon picture = SoundTestIcon();
    if (!picture.isNull()) {
        test->setText(QString());
        test->setIcon(picture);
        test->setIconSize(test->size() - QSize(6, 6));
    }
    // Without a notification service the choice does nothing; it is kept.
    Enable({kSoundDesktop}, m_app.DesktopNoticesAvailable());
    ApplyTimingRule();
}

// The rules follow the buttons alone. The path is checked when the page
// is left: a stored path longer than the field holds must not stop the
// greying, nor show its message as the page comes into view (or before
// the sheet is on screen).
void CPropPage5::ApplyTimingRule() {
    TakeChoices();
    Enable({kSoundChoice, kSoundSystem, kSoundWave, kSoundBrowse, kSoundTest},
           m_values.RINGFLAG != 0);
    if (m_values.RINGFLAG != 0)
        ApplySoundRule();
}

void CPropPage5::ApplySoundRule() {
    TakeChoices();
    Enable({kSoundWave, kSoundBrowse}, m_values.RING == 0);
}

void CPropPage5::Browse() {
    TakeControls();
    const QString path =
        ChooseSettingsFile(this, false, QStringLiteral("wav"), {Tr("WAVﾌｧｲﾙ (*.wav)")}, QString());
    if (path.isEmpty())
        return;
    if (const std::optional<std::string> exact = FromQtExact(path)) {
        m_values.WAVEFILE = *exact;
        LoadControls();
    } else {
        // Shown as chosen; leaving the page says which character cannot be kept.
        Control<QLineEdit>(kSoundWave)->setText(path);
    }
}

void CPropPage5::Test() {
    // The choice on the page, not yet confirmed; the timing plays no part.
    if (!TakeControls())
        return;
    m_app.PlayTestSound(m_values.RING, m_values.WAVEFILE);
}

void CPropPage5::OnCancel() {
    m_app.StopSound();
}
