#include "ui/dialogs/DialogTemplate.h"

#include "ui/platform/LogFont.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kOkId = 1;
constexpr int kCancelId = 2;

QString Utf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

bool Has(const DialogControl& control, std::uint32_t flag) {
    return (control.style & flag) != 0;
}

// Controls that show the user's data rather than a text of their own.
bool Unlabelled(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::ListBox ||
           kind == ControlKind::ComboBox || kind == ControlKind::TrackBar;
}

// The innermost frame drawn around the control, before it in the table.
const DialogControl* FrameAround(const DialogTemplate& dialog, const DialogControl& control) {
    const DialogControl* found = nullptr;
    for (const DialogControl& frame : dialog.controls) {
        if (&frame == &control)
            break;
        const bool around = frame.kind == ControlKind::GroupBox && frame.x <= control.x &&
                            frame.y <= control.y && control.x < frame.x + frame.width &&
                            control.y < frame.y + frame.height;
        if (around && (!found || frame.width * frame.height < found->width * found->height))
            found = &frame;
    }
    return found;
}

// A control without a text of its own is named for assistive tools as a
// sighted user reads it: by the label right before it in the tab order
// (whose buddy it becomes), else by the frame drawn around it, else by the
// text of the control before it.
void NameUnlabelled(const DialogTemplate& dialog, const DialogControl& control, QWidget* widget,
                    const DialogControl* previous, QWidget* previousWidget) {
    if (!Unlabelled(control.kind))
        return;
    if (auto* label = qobject_cast<QLabel*>(previousWidget);
        label && previous && previous->kind == ControlKind::Label && !label->text().isEmpty()) {
        // Qt's lists read no buddy: the name is given as well.
        label->setBuddy(widget);
        widget->setAccessibleName(label->text());
    } else if (const DialogControl* frame = FrameAround(dialog, control)) {
        widget->setAccessibleName(Utf8(frame->text));
    } else if (previous && previous->text) {
        widget->setAccessibleName(Utf8(previous->text));
    }
}

// While its field has the focus, Enter presses the button: the button is
// the dialog's default meanwhile, drawn so, and the dialog's own default
// comes back when the focus leaves. A focused push button makes itself
// the default as it takes the focus and gives it back as it leaves, so
// every move of the focus ends with the button Enter presses drawn as the
// default.
class CEnterButton : public QObject {
public:
    CEnterButton(QWidget* field, QPushButton* button, QPushButton* dialogDefault)
        : QObject(field), m_button(button), m_dialogDefault(dialogDefault) {
        field->installEventFilter(this);
        if (field->hasFocus())
            m_button->setDefault(true);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const bool in = event->type() == QEvent::FocusIn;
        if (!in && event->type() != QEvent::FocusOut)
            return false;
        // A popup (the field's own menu) takes the keys while it is open.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            return false;
        if (in)
            m_button->setDefault(true);
        else if (m_dialogDefault)
            m_dialogDefault->setDefault(true);
        else
            m_button->setDefault(false);
        return false;
    }

private:
    QPushButton* m_button;
    QPushButton* m_dialogDefault;
};

// A list box in which a key that puts the caret on a line selects it, as
// in the platform's list boxes, also where the caret cannot move (Down on
// the last line): what is drawn as the current line is then the selected
// one. Qt selects only when the caret moves.
class CListBox : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        QListWidget::keyPressEvent(event);
        if (selectionMode() != QAbstractItemView::SingleSelection ||
            (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return;
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (QListWidgetItem* caret = currentItem(); caret && !caret->isSelected())
                setCurrentItem(caret);
            break;
        default:
            break;
        }
    }
};

} // namespace

QFont DialogFont(const DialogTemplate& dialog) {
    QFont font = TemplateFont();
    QStringList families = font.families();
    families.prepend(Utf8(dialog.fontFace));
    font.setFamilies(families);
    font.setPixelSize(static_cast<int>(std::lround(dialog.fontPoints * 96 / 72.0)));
    return font;
}

CDialogBuilder::CDialogBuilder(const DialogTemplate& dialog, QWidget* target)
    : m_units(DialogFont(dialog)) {
    target->setFont(DialogFont(dialog));
    target->setWindowTitle(Utf8(dialog.caption));
    const QSize size(m_units.ToPixelsX(dialog.width), m_units.ToPixelsY(dialog.height));
    auto* asDialog = qobject_cast<QDialog*>(target);
    if (asDialog) {
        asDialog->setFixedSize(size);
    } else {
        target->setMinimumSize(size);
        target->resize(size);
    }

    QButtonGroup* radios = nullptr;
    const DialogControl* previous = nullptr;
    QWidget* previousWidget = nullptr;
    for (const DialogControl& control : dialog.controls) {
        QWidget* widget = Make(control, target);
        NameUnlabelled(dialog, control, widget, previous, previousWidget);
        previous = &control;
        previousWidget = widget;
        if (Has(control, DialogControl::GroupStart) || control.kind != ControlKind::RadioButton)
            radios = nullptr;
        if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            if (!radios) {
                radios = new QButtonGroup(target);
                m_radioGroups.emplace_back(control.id, radios);
            }
            radios->addButton(radio, control.id);
        }
        if (control.id != DialogControl::kNoId)
            m_controls.emplace_back(control.id, widget);
        auto* button = qobject_cast<QPushButton*>(widget);
        if (asDialog && button && control.id == kOkId)
            QObject::connect(button, &QPushButton::clicked, asDialog, &QDialog::accept);
        if (asDialog && button && control.id == kCancelId)
            QObject::connect(button, &QPushButton::clicked, asDialog, &QDialog::reject);
        if (asDialog && button && Has(control, DialogControl::DefaultButton))
            m_default = button;
    }
    // Enter outside a button ends a dialog as OK when its template names no
    // default button (the platform's dialogs do so), so OK is drawn as the
    // default: what looks pressable is what Enter presses. Left alone, Qt
    // would draw the first button after the focused control as the default
    // and press that one.
    if (asDialog && !m_default) {
        m_default = Control<QPushButton>(kOkId);
        if (m_default)
            m_default->setDefault(true);
    }
}

QWidget* CDialogBuilder::Make(const DialogControl& control, QWidget* parent) {
    const QString text = Utf8(control.text);
    QRect rect = ToPixels(control.x, control.y, control.width, control.height);
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::Label:
    case ControlKind::Icon: {
        auto* label = new QLabel(control.kind == ControlKind::Label ? text : QString(), parent);
        Qt::Alignment align =
            Has(control, DialogControl::Centred) ? Qt::AlignHCenter : Qt::AlignLeft;
        align |= Has(control, DialogControl::VCentred) ? Qt::AlignVCenter : Qt::AlignTop;
        label->setAlignment(align);
        // A label of more than one line breaks its text as the template's did.
        label->setWordWrap(rect.height() >= 2 * m_units.BaseY());
        if (Has(control, DialogControl::Sunken))
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        widget = label;
        break;
    }
    case ControlKind::PushButton: {
        auto* button = new QPushButton(text, parent);
        button->setDefault(Has(control, DialogControl::DefaultButton));
        widget = button;
        break;
    }
    case ControlKind::Edit:
        if (Has(control, DialogControl::MultiLine)) {
            auto* edit = new QPlainTextEdit(text, parent);
            edit->setReadOnly(Has(control, DialogControl::ReadOnly));
            edit->setFrameStyle(Has(control, DialogControl::Border) ? QFrame::StyledPanel
                                                                    : QFrame::NoFrame);
            widget = edit;
        } else {
            auto* edit = new QLineEdit(text, parent);
            edit->setReadOnly(Has(control, DialogControl::ReadOnly));
            if (Has(control, DialogControl::Password))
                edit->setEchoMode(QLineEdit::Password);
            if (Has(control, DialogControl::Centred))
                edit->setAlignment(Qt::AlignHCenter);
            widget = edit;
        }
        break;
    case ControlKind::ListBox: {
        auto* list = new CListBox(parent);
        list->setSelectionMode(Has(control, DialogControl::NoSelection)
                                   ? QAbstractItemView::NoSelection
                                   : QAbstractItemView::SingleSelection);
        list->setSortingEnabled(Has(control, DialogControl::Sorted));
        list->setVerticalScrollBarPolicy(Has(control, DialogControl::VerticalScroll)
                                             ? Qt::ScrollBarAlwaysOn
                                             : Qt::ScrollBarAsNeeded);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        widget = list;
        break;
    }
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(false);
        // The template's height is that of the open list; the closed box is
        // as tall as its font needs.
        rect.setHeight(std::min(rect.height(), combo->sizeHint().height()));
        widget = combo;
        break;
    }
    case ControlKind::CheckBox:
        widget = new QCheckBox(text, parent);
        break;
    case ControlKind::RadioButton: {
        auto* radio = new QRadioButton(text, parent);
        radio->setAutoExclusive(false); // its button group keeps it exclusive
        widget = radio;
        break;
    }
    case ControlKind::GroupBox: {
        auto* frame = new QGroupBox(text, parent);
        frame->setFocusPolicy(Qt::NoFocus);
        widget = frame;
        break;
    }
    case ControlKind::TrackBar: {
        auto* slider = new QSlider(Qt::Horizontal, parent);
        slider->setTickPosition(QSlider::NoTicks);
        widget = slider;
        break;
    }
    }
    widget->setGeometry(rect);
    return widget;
}

QWidget* CDialogBuilder::Find(int id) const {
    for (const auto& [controlId, widget] : m_controls)
        if (controlId == id)
            return widget;
    return nullptr;
}

QButtonGroup* CDialogBuilder::RadioGroup(int firstId) const {
    for (const auto& [id, group] : m_radioGroups)
        if (id == firstId)
            return group;
    return nullptr;
}

void CDialogBuilder::EnterPresses(int fieldId, int buttonId) {
    new CEnterButton(Find(fieldId), Control<QPushButton>(buttonId), m_default);
}

QRect CDialogBuilder::ToPixels(int x, int y, int width, int height) const {
    return {m_units.ToPixelsX(x), m_units.ToPixelsY(y), m_units.ToPixelsX(width),
            m_units.ToPixelsY(height)};
}
