#pragma once
// CDialogBuilder makes the Qt widgets of a dialog's template (the tables of
// resources/), so that every dialog and settings page is laid out by one
// rule (pixels from the font's base units).

#include "resources/TemplateTypes.h"
#include "ui/dialogs/DialogUnits.h"

#include <QFont>
#include <QRect>
#include <QWidget>
#include <utility>
#include <vector>

class QButtonGroup;
class QPushButton;

// The template's font with the system's Japanese fonts standing in for the
// template's face.
QFont DialogFont(const DialogTemplate& dialog);

class CDialogBuilder {
public:
    // Builds the controls of the template onto target, in table order (the
    // tab order), and sizes target from the template: a QDialog gets a fixed
    // size, its caption, Esc and the close box as Cancel, id 1 as accept(),
    // id 2 as reject(), and its default button, or OK when the template has
    // none (a dialog acts on Enter as on OK when no button takes it); Enter
    // outside a button presses the default, which is drawn so. Any other
    // widget (a settings page) gets the size as its minimum and the caption
    // as its window title.
    CDialogBuilder(const DialogTemplate& dialog, QWidget* target);

    template <class T> T* Control(int id) const { return qobject_cast<T*>(Find(id)); }
    QWidget* Find(int id) const;
    // The radio buttons of the group that begins with the control firstId.
    QButtonGroup* RadioGroup(int firstId) const;
    // While the control fieldId has the focus, Enter presses the button
    // buttonId, which is drawn as the default meanwhile.
    void EnterPresses(int fieldId, int buttonId);

    const DialogUnits& Units() const { return m_units; }
    QRect ToPixels(int x, int y, int width, int height) const;

private:
    QWidget* Make(const DialogControl& control, QWidget* parent);

    DialogUnits m_units;
    QPushButton* m_default = nullptr; // a dialog's default button
    std::vector<std::pair<int, QWidget*>> m_controls;
    std::vector<std::pair<int, QButtonGroup*>> m_radioGroups;
};
