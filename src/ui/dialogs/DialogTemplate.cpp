#include "ui/dialogs/DialogTemplate.h"

#include "ui/platform/LogFont.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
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

// Enter that no control took reaches the dialog. A template without a
// default button takes it as OK (a focused button has pressed itself
// already); Qt would instead press the first button it finds.
class CEnterAsOk : public QObject {
public:
    explicit CEnterAsOk(QDialog* dialog) : QObject(dialog), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_dialog || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (!enter || modifiers != Qt::NoModifier)
            return false;
        m_dialog->accept();
        return true;
    }

private:
    QDialog* m_dialog;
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
        const bool hasDefault =
            std::any_of(dialog.controls.begin(), dialog.controls.end(), [](const DialogControl& c) {
                return Has(c, DialogControl::DefaultButton);
            });
        if (!hasDefault)
            asDialog->installEventFilter(new CEnterAsOk(asDialog));
    } else {
        target->setMinimumSize(size);
        target->resize(size);
    }

    QButtonGroup* radios = nullptr;
    for (const DialogControl& control : dialog.controls) {
        QWidget* widget = Make(control, target);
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
        auto* list = new QListWidget(parent);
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

QRect CDialogBuilder::ToPixels(int x, int y, int width, int height) const {
    return {m_units.ToPixelsX(x), m_units.ToPixelsY(y), m_units.ToPixelsX(width),
            m_units.ToPixelsY(height)};
}
