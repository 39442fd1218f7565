#pragma once
// What every settings page shares: its controls built from its template, a
// copy of the settings as its members (taken when the sheet is built), and
// the exchange between the two: numbers and texts with their checks, check
// boxes, radio groups, fields that refuse typing beyond their byte limit.
// The rules themselves are the core's (core/SettingsPages.h).

#include "core/Settings.h"
#include "core/SettingsPages.h"
#include "ui/dialogs/DialogTemplate.h"

#include <QWidget>
#include <string>

class CChatApp;
class QAbstractButton;
class QLineEdit;

class CPropPage : public QWidget {
    Q_OBJECT
public:
    CPropPage(CChatApp& app, SettingsPage page, const DialogTemplate& dialog);

    SettingsPage Page() const { return m_page; }
    bool WasShown() const { return m_shown; }
    // The page comes into view: the first time it loads its controls and
    // applies its enabling rules.
    void EnsureShown();

    // Controls to members, with the checks; the first failure shows its
    // message, puts the focus on the field and answers false.
    virtual bool TakeControls() = 0;
    // Members to controls.
    virtual void LoadControls() = 0;
    // OK: the members, taken and checked already, go to the application.
    virtual void OnOK();
    // Cancel, for a page that was shown.
    virtual void OnCancel() {}

    const CSettings& Values() const { return m_values; }
    template <class T> T* Control(int id) const { return m_builder.Control<T>(id); }

protected:
    // The page's own set-up when it is first shown, after LoadControls.
    virtual void OnInitDialog() {}

    // ---- exchange helpers ----
    void LoadNumber(int id, int value);
    bool TakeNumber(int id, unsigned lo, unsigned hi, int& member);
    void LoadText(int id, const std::string& value, std::size_t maxBytes);
    bool TakeText(int id, std::size_t maxBytes, std::string& member);
    void LoadCheck(int id, int value);
    int TakeCheck(int id) const;
    // The button of a group in template order; -1 checks none.
    void LoadRadio(int firstId, int value);
    int TakeRadio(int firstId) const;
    void Enable(std::initializer_list<int> ids, bool enabled);
    // Shows the validation message and gives the field the focus.
    void Fail(QWidget* field, const std::string& message);

    CChatApp& m_app;
    CSettings m_values;
    CDialogBuilder m_builder;

private:
    void FitTexts();
    void LimitBytes(QLineEdit* edit, std::size_t maxBytes);

    SettingsPage m_page;
    bool m_shown = false;
};
