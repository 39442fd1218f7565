#include "core/ColorTable.h"
#include "resources/SettingsTemplates.h"
#include "ui/platform/LogFont.h"
#include "ui/platform/QtColor.h"
#include "ui/platform/QtText.h"
#include "ui/settings/PropPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextOption>
#include <cmath>

using namespace page_ids;

namespace {

// The dialog's choice of script starts at Japanese, so that its list holds
// the fonts that can show the conversation. QFontDialog offers no call for
// it: its script box is the combo box that lists the writing systems by name
// in their order, and an entry chosen there is what narrows the families.
void StartAtJapanese(QFontDialog& dialog) {
    constexpr int japanese = QFontDatabase::Japanese;
    const QString name = QFontDatabase::writingSystemName(QFontDatabase::Japanese);
    for (QComboBox* box : dialog.findChildren<QComboBox*>()) {
        if (box->count() > japanese && box->itemText(japanese) == name) {
            box->setCurrentIndex(japanese);
            emit box->activated(japanese);
            return;
        }
    }
}

} // namespace

CPropPage2::CPropPage2(CChatApp& app, const QFont& displayFont)
    : CPropPage(app, SettingsPage::Screen, settings_templates::kScreenPage),
      m_displayFont(displayFont), m_faceName(FaceNameOf(m_values.LFLOGF)),
      m_preview(Control<QPlainTextEdit>(kScreenPreview)) {
    // The sliders give entries of the colour table; a stored index outside
    // it starts from the index the display uses for it.
    m_values.LFFORE = m_values.ForeColorIndex();
    m_values.LFBACK = m_values.BackColorIndex();
    for (auto [id, member] : {std::pair{kScreenTextSlider, &CSettings::LFFORE},
                              std::pair{kScreenBackSlider, &CSettings::LFBACK}}) {
        auto* slider = Control<QSlider>(id);
        slider->setRange(0, 15);
        slider->setPageStep(1);
        // The preview follows the thumb while it is dragged.
        // Captured by a copy: clang 14 (the fuzz build) cannot capture a
        // structured binding.
        connect(slider, &QSlider::valueChanged, this, [this, field = member](int position) {
            m_values.*field = position;
            ShowPreview();
        });
    }
    connect(Control<QPushButton>(kScreenFontButton), &QPushButton::clicked, this,
            [this] { ChooseFont(); });
}

void CPropPage2::LoadControls() {
    LoadCheck(kScreenTitle, m_values.TITLEMODE);
    LoadCheck(kScreenInputBelow, m_values.EDITPOS);
    LoadCheck(kScreenMemberList, m_values.MEMBERVIEW);
    Control<QLabel>(kScreenFaceName)->setText(ToQt(m_faceName));
    Control<QLabel>(kScreenSize)->setText(ToQt(m_values.LFSIZE));
    LoadNumber(kScreenWrap, m_values.ORIKAESI);
    LoadRadio(kScreenStartMode, m_values.OPENMODE);
    LoadRadio(kScreenEscMode, m_values.ESCMODE);
}

bool CPropPage2::TakeControls() {
    m_values.TITLEMODE = TakeCheck(kScreenTitle);
    m_values.EDITPOS = TakeCheck(kScreenInputBelow);
    m_values.MEMBERVIEW = TakeCheck(kScreenMemberList);
    if (!TakeNumber(kScreenWrap, 30, 160, m_values.ORIKAESI))
        return false;
    m_values.OPENMODE = TakeRadio(kScreenStartMode);
    m_values.ESCMODE = TakeRadio(kScreenEscMode);
    return true;
}

void CPropPage2::OnInitDialog() {
    // The description starts from the display's font as it is drawn, so
    // that storing it re-creates the same look.
    QFont drawn = m_displayFont;
    drawn.setFamily(QFontInfo(m_displayFont).family());
    m_values.LFLOGF = LogFontFromFont(drawn);
    {
        const QSignalBlocker textBlocker(Control<QSlider>(kScreenTextSlider));
        const QSignalBlocker backBlocker(Control<QSlider>(kScreenBackSlider));
        Control<QSlider>(kScreenTextSlider)->setValue(m_values.LFFORE);
        Control<QSlider>(kScreenBackSlider)->setValue(m_values.LFBACK);
    }
    m_preview->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    m_preview->setPlainText(Tr("文字"));
    m_preview->setReadOnly(true);
    m_preview->setFont(m_displayFont);
    ShowPreview();
}

void CPropPage2::ShowPreview() {
    m_preview->setPalette(DisplayPalette(m_preview->palette(),
                                         ColorTable[m_values.ForeColorIndex()],
                                         ColorTable[m_values.BackColorIndex()]));
    m_preview->viewport()->update();
}

void CPropPage2::ChooseFont() {
    // A failed check has shown its message; the choice goes on with the
    // members as they were, and the fields show them again afterwards.
    TakeControls();
    const QFont current = FontFromLogFont(m_values.LFLOGF).value_or(m_displayFont);
    QFontDialog dialog(current, this);
    StartAtJapanese(dialog);
    if (dialog.exec() == QDialog::Accepted) {
        const QFont chosen = dialog.selectedFont();
        m_values.LFLOGF = LogFontFromFont(chosen);
        const double points =
            chosen.pointSizeF() > 0 ? chosen.pointSizeF() : chosen.pixelSize() * 72.0 / 96.0;
        m_values.LFSIZE = FontSizeText(static_cast<int>(std::lround(points * 10)));
        m_faceName = FaceNameOf(m_values.LFLOGF);
        m_preview->setFont(chosen);
    }
    LoadControls();
}
