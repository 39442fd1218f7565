#include "ui/settings/CPropPage.h"

#include "core/ChatApp.h"
#include "ui/platform/QtText.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <vector>

namespace {

// Keeps a line edit within a number of cp932 bytes while the user types or
// pastes, as an edit field limited in bytes does: what does not fit of the
// new text stays out.
class CByteLimit : public QObject {
public:
    static constexpr const char* kName = "byteLimit";
    CByteLimit(QLineEdit* edit, std::size_t maxBytes)
        : QObject(edit), m_edit(edit), m_maxBytes(maxBytes), m_before(FromQt(edit->text())) {
        setObjectName(kName);
        connect(edit, &QLineEdit::textEdited, this, [this] { OnEdited(); });
    }
    void Reset(std::size_t maxBytes) {
        m_maxBytes = maxBytes;
        m_before = FromQt(m_edit->text());
    }

private:
    void OnEdited() {
        const QString now = m_edit->text();
        const std::string after = FromQt(now);
        const std::size_t caret = FromQt(now.left(m_edit->cursorPosition())).size();
        const LimitedEdit limited = LimitTyping(m_before, after, caret, m_maxBytes);
        if (limited.text != after) {
            const QString kept = ToQt(limited.text);
            m_edit->setText(kept);
            m_edit->setCursorPosition(
                static_cast<int>(ToQt(limited.text.substr(0, limited.caret)).size()));
        }
        m_before = limited.text;
    }

    QLineEdit* m_edit;
    std::size_t m_maxBytes;
    std::string m_before;
};

} // namespace

CPropPage::CPropPage(CChatApp& app, SettingsPage page, const DialogTemplate& dialog)
    : m_app(app), m_values(app.Settings()), m_builder(dialog, this), m_page(page) {
    FitTexts();
}

void CPropPage::FitTexts() {
    // The templates were measured with a font whose full-width letters are
    // narrower than those of the fonts here, and Qt's boxes take more room
    // than the template allowed for: a caption that does not fit grows to
    // the right, short of a neighbour on its row, and its frames and the
    // page grow with it, so that every text is shown whole.
    const QList<QWidget*> children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    std::vector<std::pair<QGroupBox*, QRect>> frames;
    for (QWidget* child : children)
        if (auto* frame = qobject_cast<QGroupBox*>(child))
            frames.emplace_back(frame, frame->geometry());
    const int pad = m_builder.Units().ToPixelsX(4);
    int right = minimumWidth();
    for (QWidget* child : children) {
        auto* label = qobject_cast<QLabel*>(child);
        const bool caption =
            (qobject_cast<QAbstractButton*>(child) && !qobject_cast<QPushButton*>(child)) ||
            (label && label->frameShape() == QFrame::NoFrame && !label->wordWrap());
        if (!caption || child->sizeHint().width() <= child->width())
            continue;
        const QRect was = child->geometry();
        QRect wanted = was;
        wanted.setWidth(child->sizeHint().width());
        for (QWidget* other : children) {
            const QRect g = other->geometry();
            if (other != child && !qobject_cast<QGroupBox*>(other) && g.left() > was.right() &&
                g.top() <= wanted.bottom() && g.bottom() >= wanted.top())
                wanted.setRight(std::min(wanted.right(), g.left() - 2));
        }
        child->setGeometry(wanted);
        // Inner frames first: they are the smaller ones.
        int edge = wanted.right() + pad;
        std::vector<std::pair<QGroupBox*, QRect>> around;
        for (const auto& [frame, original] : frames)
            if (original.contains(was))
                around.emplace_back(frame, original);
        std::sort(around.begin(), around.end(),
                  [](const auto& a, const auto& b) { return a.second.width() < b.second.width(); });
        for (const auto& [frame, original] : around) {
            if (frame->geometry().right() < edge)
                frame->resize(edge - frame->x() + 1, frame->height());
            edge = frame->geometry().right() + pad;
        }
        right = std::max(right, edge + pad);
    }
    setMinimumWidth(right);
}

void CPropPage::EnsureShown() {
    if (m_shown)
        return;
    m_shown = true;
    LoadControls();
    OnInitDialog();
}

void CPropPage::OnOK() {
    m_app.ConfirmSettingsPage(m_page, m_values);
}

void CPropPage::LoadNumber(int id, int value) {
    // Shown as the unsigned number the field stands for.
    Control<QLineEdit>(id)->setText(QString::number(static_cast<unsigned>(value)));
}

bool CPropPage::TakeNumber(int id, unsigned lo, unsigned hi, int& member) {
    auto* edit = Control<QLineEdit>(id);
    const FieldCheck check = CheckNumberField(FromQt(edit->text()), lo, hi);
    if (!check.Ok()) {
        Fail(edit, check.message);
        return false;
    }
    member = static_cast<int>(*check.value);
    return true;
}

void CPropPage::LoadText(int id, const std::string& value, std::size_t maxBytes) {
    auto* edit = Control<QLineEdit>(id);
    edit->setText(ToQt(value));
    edit->setCursorPosition(0);
    LimitBytes(edit, maxBytes);
}

bool CPropPage::TakeText(int id, std::size_t maxBytes, std::string& member) {
    auto* edit = Control<QLineEdit>(id);
    const QString typed = edit->text();
    qsizetype unheld = -1;
    const std::optional<std::string> value = FromQtExact(typed, &unheld);
    const std::string message = CheckTextField(value, maxBytes);
    if (!message.empty()) {
        Fail(edit, message);
        // The text stays as typed, the character cp932 lacks selected.
        if (unheld >= 0)
            edit->setSelection(static_cast<int>(unheld),
                               typed.at(unheld).isHighSurrogate() ? 2 : 1);
        return false;
    }
    member = *value;
    return true;
}

void CPropPage::LimitBytes(QLineEdit* edit, std::size_t maxBytes) {
    // Found by name: the class has no meta-object of its own to look for.
    if (auto* limit = edit->findChild<QObject*>(CByteLimit::kName, Qt::FindDirectChildrenOnly))
        static_cast<CByteLimit*>(limit)->Reset(maxBytes);
    else
        new CByteLimit(edit, maxBytes);
}

void CPropPage::LoadCheck(int id, int value) {
    Control<QCheckBox>(id)->setChecked(FlagChecked(value));
}

int CPropPage::TakeCheck(int id) const {
    return FlagFromCheck(Control<QCheckBox>(id)->isChecked());
}

void CPropPage::LoadRadio(int firstId, int value) {
    QButtonGroup* group = m_builder.RadioGroup(firstId);
    const QList<QAbstractButton*> buttons = group->buttons();
    const int index = RadioButtonFor(value, static_cast<int>(buttons.size()));
    // An exclusive group cannot be emptied; a value outside it shows no
    // button checked.
    group->setExclusive(false);
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setChecked(i == index);
    group->setExclusive(true);
}

int CPropPage::TakeRadio(int firstId) const {
    QButtonGroup* group = m_builder.RadioGroup(firstId);
    return static_cast<int>(group->buttons().indexOf(group->checkedButton()));
}

void CPropPage::Enable(std::initializer_list<int> ids, bool enabled) {
    for (int id : ids)
        m_builder.Find(id)->setEnabled(enabled);
}

void CPropPage::Fail(QWidget* field, const std::string& message) {
    QMessageBox::warning(this, ToQt(m_app.ProgramTitle()), ToQt(message));
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}
