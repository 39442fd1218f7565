#include "core/ChatApp.h"
#include "resources/SettingsTemplates.h"
#include "ui/pictures/Pictures.h"
#include "ui/platform/QtText.h"
#include "ui/settings/Pages.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>

using namespace page_ids;

namespace {

using S = CSettings;

// In the order the fields are checked: the path last.
std::span<const Binding> Bindings() {
    static const Binding rows[] = {
        {kSoundTiming, &S::soundTiming, Bind::Radio},
        {kSoundChoice, &S::soundChoice, Bind::Radio},
        {kSoundDesktop, &S::desktopNotices, Bind::Check},
        {kSoundWave, &S::waveFile, Bind::Text},
    };
    return rows;
}

} // namespace

CSoundPage::CSoundPage(CChatApp& app)
    : CSettingsPage(app, SettingsPage::Sound, settings_templates::kSoundPage, Bindings()) {
    for (QAbstractButton* button : m_builder.RadioGroup(kSoundTiming)->buttons())
        connect(button, &QAbstractButton::clicked, this, [this] { ApplyTimingRule(); });
    for (QAbstractButton* button : m_builder.RadioGroup(kSoundChoice)->buttons())
        connect(button, &QAbstractButton::clicked, this, [this] { ApplySoundRule(); });
    connect(Control<QPushButton>(kSoundBrowse), &QPushButton::clicked, this, [this] { Browse(); });
    connect(Control<QPushButton>(kSoundTest), &QPushButton::clicked, this, [this] { Test(); });
}

void CSoundPage::LoadOwnControls() {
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
void CSoundPage::ApplyTimingRule() {
    TakeButtons();
    Enable({kSoundChoice, kSoundSystem, kSoundWave, kSoundBrowse, kSoundTest},
           m_values.soundTiming != SoundTiming::Never);
    if (m_values.soundTiming != SoundTiming::Never)
        ApplySoundRule();
}

void CSoundPage::ApplySoundRule() {
    TakeButtons();
    Enable({kSoundWave, kSoundBrowse}, m_values.soundChoice == SoundChoice::Wave);
}

void CSoundPage::Browse() {
    TakeControls();
    ShowChosenPath(kSoundWave, ChooseSettingsFile(this, false, QStringLiteral("wav"),
                                                  {Tr("WAVﾌｧｲﾙ (*.wav)")}, QString()));
}

void CSoundPage::Test() {
    // The choice on the page, not yet confirmed; the timing plays no part.
    if (!TakeControls())
        return;
    m_app.PlayTestSound(m_values.soundChoice, m_values.waveFile);
}
