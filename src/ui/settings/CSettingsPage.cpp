/*
 * Moves settings between the widgets of a page and m_values, driven by a table of Binding rows
 * that pair a control with a setting key and a kind. EnsureShown loads the rows on first showing;
 * TakeControls reads them back in table order and stops at the first field that fails, after Fail
 * has shown the message. Load and Take are the two directions of one mapping, so a new kind needs
 * a case in both. The rest supports this: widening captions that do not fit, limiting typed text
 * in bytes, and choosing files.
 */
#include "ui/settings/CSettingsPage.h"

#include "core/ChatApp.h"
#include "ui/platform/QtText.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <vector>

namespace {

// Keeps a line edit within a number of cp932 bytes while the user types or
// pastes, as an edit field limited in bytes does: what does not fit of the
// new text stays out.
class CByteLimit : public QObject {
public:
    // The constructor sets this name and LimitBytes searches for it, so no other direct child of
    // the edit may carry it.
    static constexpr const char* kName = "byteLimit";
    // The edit is the parent and deletes the limiter with itself. textEdited is emitted for the
    // user's edits but not for setText, so the correction in OnEdited does not call itself again.
    CByteLimit(QLineEdit* edit, std::size_t maxBytes)
        : QObject(edit), m_edit(edit), m_maxBytes(maxBytes), m_before(FromQt(edit->text())) {
        setObjectName(kName);
        connect(edit, &QLineEdit::textEdited, this, [this] { OnEdited(); });
    }
    // Needed after the program has set a new text: without it the next edit would be compared with
    // the text from before.
    void Reset(std::size_t maxBytes) {
        m_maxBytes = maxBytes;
        m_before = FromQt(m_edit->text());
    }

private:
    void OnEdited() {
        const QString now = m_edit->text();
        const std::string after = FromQt(now);
        // The limit counts bytes while Qt counts UTF-16 units, so the caret is converted too:
        // after "aあ" it is 2 for Qt but 3 in cp932 bytes. The way back converts the bytes before
        // the caret and counts units again.
        const std::size_t caret = FromQt(now.left(m_edit->cursorPosition())).size();
        const LimitedEdit limited = LimitTyping(m_before, after, caret, m_maxBytes);
        // setText moves the cursor and clears the undo history, so an edit that fits is left
        // alone.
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

CSettingsPage::CSettingsPage(CChatApp& app, SettingsPage page, const DialogTemplate& dialog,
                             std::span<const Binding> rows)
    : m_app(app), m_values(app.Settings()), m_builder(dialog, this), m_rows(rows), m_page(page) {
    FitTexts();
}

void CSettingsPage::FitTexts() {
    // The templates were measured with a font whose full-width letters are
    // narrower than those of the fonts here, and Qt's boxes take more room
    // than the template allowed for: a caption that does not fit grows to
    // the right, short of a neighbour on its row, and its frames and the
    // page grow with it, so that every text is shown whole.
    const QList<QWidget*> children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // The frames' geometry is noted before anything grows, so that the question which frame holds
    // a caption is answered by the template's layout.
    std::vector<std::pair<QGroupBox*, QRect>> frames;
    for (QWidget* child : children)
        if (auto* frame = qobject_cast<QGroupBox*>(child))
            frames.emplace_back(frame, frame->geometry());
    const int pad = m_builder.Units().ToPixelsX(4);
    int right = minimumWidth();
    // Captions are check boxes, radio buttons and plain labels without frame or word wrap; push
    // buttons and other controls keep their size.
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
        // Only widgets that start to the right and overlap in height limit the growth; group boxes
        // do not count as neighbours. right() is the last pixel inside, so a caption that wants to
        // reach 89 beside a neighbour at 80 ends at 78 and leaves pixel 79 free.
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
        // Each frame must end at least pad beyond what it holds, and its own right edge then sets
        // the demand on the next one outwards. The + 1 is there because right() is x + width - 1:
        // from x 10 to edge 109 takes width 100.
        for (const auto& [frame, original] : around) {
            if (frame->geometry().right() < edge)
                frame->resize(edge - frame->x() + 1, frame->height());
            edge = frame->geometry().right() + pad;
        }
        // The page takes the widest demand of all the grown captions and never falls below its
        // earlier minimum width.
        right = std::max(right, edge + pad);
    }
    setMinimumWidth(right);
}

// Loads once only, so that coming back to a page keeps what was entered there. LoadControls goes
// first because a page's own part may read the loaded controls, as the screen page does with its
// sliders for the preview.
void CSettingsPage::EnsureShown() {
    if (m_shown)
        return;
    m_shown = true;
    LoadControls();
    LoadOwnControls();
}

void CSettingsPage::LoadControls() {
    for (const Binding& row : m_rows)
        Load(row);
}

// Rows before a failing one are already in m_values and rows after it are not read, so the table
// order matters: on the screen page a bad wrap width leaves the two radio settings after it as
// they were.
bool CSettingsPage::TakeControls() {
    for (const Binding& row : m_rows)
        if (!Take(row))
            return false;
    return true;
}

// Checks and radio buttons cannot fail in Take, so this shows no message and the result needs no
// test.
void CSettingsPage::TakeButtons() {
    for (const Binding& row : m_rows)
        if (row.kind == Bind::Check || row.kind == Bind::Radio)
            Take(row);
}

void CSettingsPage::Load(const Binding& row) {
    const SettingKey& key = *row.key;
    switch (row.kind) {
    case Bind::Check:
        Control<QCheckBox>(row.control)->setChecked(FlagChecked(key.getInt(m_values)));
        break;
    case Bind::Radio: {
        // The stored value is turned into a position in the group's button list, not a button id;
        // Take uses the same positions.
        QButtonGroup* group = m_builder.RadioGroup(row.control);
        const QList<QAbstractButton*> buttons = group->buttons();
        const int index = RadioButtonFor(key.getInt(m_values), static_cast<int>(buttons.size()));
        // An exclusive group cannot be emptied; a value outside it shows no
        // button checked.
        group->setExclusive(false);
        for (int i = 0; i < buttons.size(); ++i)
            buttons[i]->setChecked(i == index);
        group->setExclusive(true);
        break;
    }
    // A stored -1 appears as 4294967295 with a 32-bit int; Take compares the limits as unsigned
    // too and casts back.
    case Bind::Number:
        // Shown as the unsigned number the field stands for.
        Control<QLineEdit>(row.control)
            ->setText(QString::number(static_cast<unsigned>(key.getInt(m_values))));
        break;
    case Bind::Text: {
        auto* edit = Control<QLineEdit>(row.control);
        edit->setText(ToQt(m_values.*key.textField));
        // setText leaves the cursor at the end; position 0 shows the start of a long text.
        // LimitBytes follows setText because the limiter takes the edit's current text as its
        // starting point.
        edit->setCursorPosition(0);
        LimitBytes(edit, key.MaxBytes());
        break;
    }
    case Bind::Label:
        Control<QLabel>(row.control)->setText(ToQt(m_values.*key.textField));
        break;
    case Bind::Slider: {
        auto* slider = Control<QSlider>(row.control);
        // Without the blocker each step would emit valueChanged, and the screen page would draw
        // its preview with one slider still unloaded. The range is set first because setValue
        // clamps to the range in force.
        const QSignalBlocker blocker(slider);
        slider->setRange(key.minimum, key.maximum);
        slider->setValue(key.getInt(m_values));
        break;
    }
    case Bind::ChoiceText:
    case Bind::ChoiceData:
        break; // the page fills the list and chooses in it
    }
}

bool CSettingsPage::Take(const Binding& row) {
    const SettingKey& key = *row.key;
    switch (row.kind) {
    case Bind::Check:
        key.setInt(m_values, FlagFromCheck(Control<QCheckBox>(row.control)->isChecked()));
        break;
    case Bind::Radio: {
        QButtonGroup* group = m_builder.RadioGroup(row.control);
        // With no button checked, checkedButton is null and indexOf gives -1, which is what setInt
        // receives.
        key.setInt(m_values, static_cast<int>(group->buttons().indexOf(group->checkedButton())));
        break;
    }
    case Bind::Number: {
        auto* edit = Control<QLineEdit>(row.control);
        const FieldCheck check =
            CheckNumberField(FromQt(edit->text()), static_cast<unsigned>(key.minimum),
                             static_cast<unsigned>(key.maximum));
        // On failure the setting keeps its earlier value; check.value is read only once Ok has
        // held.
        if (!check.Ok()) {
            Fail(edit, check.message);
            return false;
        }
        key.setInt(m_values, static_cast<int>(*check.value));
        break;
    }
    case Bind::Text: {
        auto* edit = Control<QLineEdit>(row.control);
        const QString typed = edit->text();
        // Stays -1 unless FromQtExact reports a position, so a text that fails for another reason
        // keeps the full selection made by Fail.
        qsizetype unheld = -1;
        const std::optional<std::string> value = FromQtExact(typed, &unheld);
        const std::string message = CheckTextField(value, key.MaxBytes());
        if (!message.empty()) {
            // Fail selects the whole field, so the narrower selection has to come after it. A
            // character outside the basic plane is a surrogate pair and takes two units.
            Fail(edit, message);
            // The text stays as typed, the character cp932 lacks selected.
            if (unheld >= 0)
                edit->setSelection(static_cast<int>(unheld),
                                   typed.at(unheld).isHighSurrogate() ? 2 : 1);
            return false;
        }
        // An empty message has to mean that value holds a string, as it is dereferenced here.
        m_values.*key.textField = *value;
        break;
    }
    case Bind::Label:
        // A label is only shown; whoever changes its setting writes m_values directly, as the
        // screen page does with the font size.
        break;
    case Bind::Slider:
        key.setInt(m_values, Control<QSlider>(row.control)->value());
        break;
    case Bind::ChoiceText: {
        auto* choice = Control<QComboBox>(row.control);
        m_values.*key.textField =
            choice->currentIndex() < 0 ? std::string() : FromQt(choice->currentText());
        break;
    }
    case Bind::ChoiceData:
        // Stores the data behind the entry rather than its visible text. With nothing selected the
        // data is an invalid variant, which becomes an empty string.
        m_values.*key.textField = FromQt(Control<QComboBox>(row.control)->currentData().toString());
        break;
    }
    return true;
}

// LoadControls refreshes every bound control from m_values, so the caller has to take the fields
// first or unsaved entries in them are lost. An id without a Text row changes nothing.
void CSettingsPage::ShowChosenPath(int id, const QString& path) {
    if (path.isEmpty()) // the chooser was cancelled
        return;
    for (const Binding& row : m_rows) {
        if (row.control != id || row.kind != Bind::Text)
            continue;
        if (const std::optional<std::string> exact = FromQtExact(path)) {
            m_values.*row.key->textField = *exact;
            LoadControls();
        } else {
            // Shown as chosen; leaving the page says which character cannot
            // be kept.
            Control<QLineEdit>(id)->setText(path);
        }
        return;
    }
}

// Load calls this each time it fills a text field, so an existing limiter is reset; a second one
// would handle every edit again.
void CSettingsPage::LimitBytes(QLineEdit* edit, std::size_t maxBytes) {
    // Found by name: the class has no meta-object of its own to look for.
    if (auto* limit = edit->findChild<QObject*>(CByteLimit::kName, Qt::FindDirectChildrenOnly))
        static_cast<CByteLimit*>(limit)->Reset(maxBytes);
    else
        new CByteLimit(edit, maxBytes);
}

// Each id must name a control of this page, since the result of Find is used directly.
void CSettingsPage::Enable(std::initializer_list<int> ids, bool enabled) {
    for (int id : ids)
        m_builder.Find(id)->setEnabled(enabled);
}

// The message box is modal and takes the focus, so the field gets it back only afterwards; with
// the text selected, typing replaces it.
void CSettingsPage::Fail(QWidget* field, const std::string& message) {
    QMessageBox::warning(this, ToQt(m_app.ProgramTitle()), ToQt(message));
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

// Returns an empty string when the user cancels, which ShowChosenPath takes as no choice. For
// appending a new name is allowed; otherwise the file must exist.
QString ChooseSettingsFile(QWidget* owner, bool forAppending, const QString& suffix,
                           const QStringList& filters, const QString& proposedName) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(forAppending ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(forAppending ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The question whether to replace an existing file would be untrue.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, forAppending);
    dialog.setNameFilters(filters);
    // Completes a name typed without an extension: "ring" with the suffix "wav" becomes
    // "ring.wav".
    dialog.setDefaultSuffix(suffix);
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}
