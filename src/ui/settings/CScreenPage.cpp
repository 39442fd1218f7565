#include "core/ColorTable.h"
#include "resources/SettingsTemplates.h"
#include "ui/platform/LogFont.h"
#include "ui/platform/QtColor.h"
#include "ui/platform/QtText.h"
#include "ui/settings/Pages.h"

#include <QApplication>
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

using S = CSettings;

// In the order the fields are checked. The sliders come first: they take
// what they show at once, whatever field fails after them.
std::span<const Binding> Bindings() {
    static const Binding rows[] = {
        {kScreenTextSlider, &S::foreColor, Bind::Slider},
        {kScreenBackSlider, &S::backColor, Bind::Slider},
        {kScreenTitle, &S::titleLanguage, Bind::Check},
        {kScreenInputBelow, &S::inputPlace, Bind::Check},
        {kScreenMemberList, &S::memberList, Bind::Check},
        {kScreenSize, &S::fontSize, Bind::Label},
        {kScreenWrap, &S::wrapWidth, Bind::Number},
        {kScreenStartMode, &S::startMode, Bind::Radio},
        {kScreenEscMode, &S::escAction, Bind::Radio},
    };
    return rows;
}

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

CScreenPage::CScreenPage(CChatApp& app, const QFont& displayFont)
    : CSettingsPage(app, SettingsPage::Screen, settings_templates::kScreenPage, Bindings()),
      m_displayFont(displayFont), m_faceName(FaceNameOf(m_values.logFont)),
      m_preview(Control<QPlainTextEdit>(kScreenPreview)) {
    // The sliders give entries of the colour table; a stored index outside
    // it starts from the index the display uses for it.
    m_values.foreColor = m_values.ForeColorIndex();
    m_values.backColor = m_values.BackColorIndex();
    // With none stored the display has the desktop's colours; the sliders
    // start at the entries nearest them, which OK then stores.
    if (!m_values.displayColorsStored) {
        const ColorIndices nearest = DesktopColorIndices(QApplication::palette());
        m_values.foreColor = nearest.fore;
        m_values.backColor = nearest.back;
    }
    for (int id : {kScreenTextSlider, kScreenBackSlider}) {
        auto* slider = Control<QSlider>(id);
        slider->setPageStep(1);
        // The preview follows the thumb while it is dragged.
        connect(slider, &QSlider::valueChanged, this, [this] { ShowPreview(); });
    }
    connect(Control<QPushButton>(kScreenFontButton), &QPushButton::clicked, this,
            [this] { ChooseFont(); });
}

void CScreenPage::LoadControls() {
    CSettingsPage::LoadControls();
    Control<QLabel>(kScreenFaceName)->setText(ToQt(m_faceName));
}

void CScreenPage::LoadOwnControls() {
    // The description starts from the display's font as it is drawn, so
    // that storing it re-creates the same look.
    QFont drawn = m_displayFont;
    drawn.setFamily(QFontInfo(m_displayFont).family());
    m_values.logFont = LogFontFromFont(drawn);
    m_preview->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    m_preview->setPlainText(Tr("文字"));
    m_preview->setReadOnly(true);
    m_preview->setFont(m_displayFont);
    ShowPreview();
}

void CScreenPage::ShowPreview() {
    // The slider positions are entries of the colour table.
    m_preview->setPalette(DisplayPalette(m_preview->palette(),
                                         ColorTable[Control<QSlider>(kScreenTextSlider)->value()],
                                         ColorTable[Control<QSlider>(kScreenBackSlider)->value()]));
    m_preview->viewport()->update();
}

void CScreenPage::ChooseFont() {
    // A failed check has shown its message; the choice goes on with the
    // members as they were, and the fields show them again afterwards.
    TakeControls();
    const QFont current = FontFromLogFont(m_values.logFont).value_or(m_displayFont);
    QFontDialog dialog(current, this);
    StartAtJapanese(dialog);
    if (dialog.exec() == QDialog::Accepted) {
        const QFont chosen = dialog.selectedFont();
        m_values.logFont = LogFontFromFont(chosen);
        const double points =
            chosen.pointSizeF() > 0 ? chosen.pointSizeF() : chosen.pixelSize() * 72.0 / 96.0;
        m_values.fontSize = FontSizeText(static_cast<int>(std::lround(points * 10)));
        m_faceName = FaceNameOf(m_values.logFont);
        m_preview->setFont(chosen);
    }
    LoadControls();
}
