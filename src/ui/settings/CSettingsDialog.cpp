#include "ui/settings/CSettingsDialog.h"

#include "core/ChatApp.h"
#include "ui/platform/QtText.h"
#include "ui/settings/Pages.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

CSettingsDialog::CSettingsDialog(CChatApp& app, const QFont& displayFont, int startPage,
                                 QWidget* parent)
    : QDialog(parent), m_app(app), m_tabs(new QTabWidget(this)) {
    setWindowTitle(Tr("ポルカミンの設定"));
    m_pages = {new CGeneralPage(app), new CScreenPage(app, displayFont),
               new CCommunicationPage(app), new CSoundPage(app), new COtherPage(app)};
    for (CSettingsPage* page : m_pages)
        m_tabs->addTab(page, page->windowTitle());
    // Every page keeps the font of its template; the tabs and buttons take
    // it as well, so the sheet reads as one dialog.
    setFont(m_pages[0]->font());

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(Tr("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(Tr("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSettingsDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_current = startPage >= 0 && startPage < static_cast<int>(m_pages.size()) ? startPage : 0;
    m_tabs->setCurrentIndex(m_current);
    m_pages[static_cast<std::size_t>(m_current)]->EnsureShown();
    connect(m_tabs, &QTabWidget::currentChanged, this, &CSettingsDialog::OnTabChanged);
    m_tabs->installEventFilter(this);
}

bool CSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+Tab and Ctrl+Shift+Tab change the page as a click on a tab does.
    // Qt's own handling would, after a failed check of the page being
    // left, give the focus to the tab bar while the window is not yet
    // active again after the message: the focus must stay on the field.
    if (watched != m_tabs || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
        !(key->modifiers() & Qt::ControlModifier))
        return false;
    const int count = m_tabs->count();
    const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    m_tabs->setCurrentIndex((m_current + (back ? count - 1 : 1)) % count);
    return true;
}

void CSettingsDialog::OnTabChanged(int index) {
    if (index == m_current)
        return;
    // Back to the page being left until its fields are checked, so that a
    // failure shows its message over that page and keeps it.
    {
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(m_current);
    }
    if (!Page(m_current)->TakeControls())
        return;
    m_current = index;
    Page(index)->EnsureShown();
    const QSignalBlocker blocker(m_tabs);
    m_tabs->setCurrentIndex(index);
}

void CSettingsDialog::accept() {
    if (!Page(m_current)->TakeControls())
        return;
    // Every shown page is taken before any is confirmed, so that nothing is
    // stored while a page still holds a field that fails.
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i) {
        if (i == m_current || !Page(i)->WasShown())
            continue;
        if (!Page(i)->TakeControls()) {
            const QSignalBlocker blocker(m_tabs);
            m_tabs->setCurrentIndex(i);
            m_current = i;
            return;
        }
    }
    QDialog::accept();
}

void CSettingsDialog::done(int result) {
    QDialog::done(result);
    TellTheApplication(result == QDialog::Accepted);
}

CSettingsDialog::~CSettingsDialog() {
    TellTheApplication(false);
}

void CSettingsDialog::TellTheApplication(bool confirmed) {
    if (std::exchange(m_told, true))
        return;
    SettingsSheetOutcome outcome;
    outcome.confirmed = confirmed;
    outcome.activePage = m_current;
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->WasShown())
            outcome.shown[i] = m_pages[i]->Values();
    m_app.CloseSettingsSheet(outcome);
}
