#pragma once
// What every settings page shares: its controls built from its template, a
// copy of the settings as its members (taken when the sheet is built), and
// the rows that bind the two. A row names a control, a field of CSettings
// and how the control shows it; the key, the range of a number and the byte
// limit of a text are the settings table's. The page moves values along its
// rows, in their order (the order the fields are checked in); the rules of
// what OK stores are the core's (core/SettingsPages.h), and each page adds
// only its enabling rules and its choosers.

#include "core/Settings.h"
#include "core/SettingsPages.h"
#include "core/SettingsTable.h"
#include "ui/dialogs/DialogTemplate.h"

#include <QWidget>
#include <initializer_list>
#include <span>
#include <string>

class CChatApp;
class QLineEdit;

enum class Bind {
    Check,      // check box: stored 1 and 2 show checked; taken as 0 or 1
    Radio,      // radio group named by its first button: the button's place in the template
    Number,     // edit field: an unsigned decimal number within the key's range
    Text,       // edit field: at most the key's bytes, refused where cp932 cannot hold it
    Label,      // label: shows the text, takes nothing
    Slider,     // track bar over the key's range
    ChoiceText, // drop-down list the page fills and chooses in: the entry's text, empty for none
    ChoiceData, // the same, taking the chosen entry's data
};

struct Binding {
    template <class T>
    Binding(int id, T CSettings::*field, Bind how) : key(KeyOf(field)), control(id), kind(how) {}
    const SettingKey* key; // nullptr only for a field the table lacks
    int control;
    Bind kind;
};

class CSettingsPage : public QWidget {
    Q_OBJECT
public:
    CSettingsPage(CChatApp& app, SettingsPage page, const DialogTemplate& dialog,
                  std::span<const Binding> rows);

    SettingsPage Page() const { return m_page; }
    bool WasShown() const { return m_shown; }
    // The page comes into view: the first time it loads its controls and
    // applies its enabling rules.
    void EnsureShown();

    // Controls to members along the rows, with the checks; the first
    // failure shows its message, puts the focus on the field and answers
    // false.
    bool TakeControls();
    // Members to controls.
    virtual void LoadControls();

    const CSettings& Values() const { return m_values; }
    std::span<const Binding> Rows() const { return m_rows; }
    template <class T> T* Control(int id) const { return m_builder.Control<T>(id); }

protected:
    // What the rows do not cover, when the page is first shown, after
    // LoadControls: its own controls (choices, previews) and enabling rules.
    virtual void LoadOwnControls() {}

    // The check boxes and radio groups alone, which no check can fail: what
    // an enabling rule that must not stop at a field looks at.
    void TakeButtons();
    // A path chosen for the text field `id`: taken and shown, or, when cp932
    // cannot hold it, shown as chosen, to be refused when the page is left.
    // No path (the chooser was cancelled) changes nothing.
    void ShowChosenPath(int id, const QString& path);
    void Enable(std::initializer_list<int> ids, bool enabled);

    CChatApp& m_app;
    CSettings m_values;
    CDialogBuilder m_builder;

private:
    void Load(const Binding& row);
    bool Take(const Binding& row);
    // Shows the validation message and gives the field the focus.
    void Fail(QWidget* field, const std::string& message);
    void FitTexts();
    void LimitBytes(QLineEdit* edit, std::size_t maxBytes);

    std::span<const Binding> m_rows;
    SettingsPage m_page;
    bool m_shown = false;
};

// The path chosen in a file dialog owned by `owner`, or empty after Cancel.
// A file for appending (the log) is chosen with a save dialog that takes an
// existing file without asking: nothing in it is replaced. Otherwise the
// file must exist (a sound to play).
QString ChooseSettingsFile(QWidget* owner, bool forAppending, const QString& suffix,
                           const QStringList& filters, const QString& proposedName);
