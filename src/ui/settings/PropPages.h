#pragma once
// The five pages of the settings sheet, in tab order. Each moves its
// settings between its members and its controls and applies its enabling
// rules; what OK stores is decided in the core.

#include "ui/settings/CPropPage.h"

#include <QFont>

class QPlainTextEdit;

// "一般設定": input method, restore, history, placement, exit, time stamps,
// the nickname.
class CPropPage1 : public CPropPage {
    Q_OBJECT
public:
    explicit CPropPage1(CChatApp& app);
    bool TakeControls() override;
    void LoadControls() override;

protected:
    void OnInitDialog() override;
};

// "画面環境": start and Esc modes, title, layout, the display's font,
// colours and wrap width, with a preview of font and colours.
class CPropPage2 : public CPropPage {
    Q_OBJECT
public:
    // `displayFont` is the font the main window's display uses now.
    CPropPage2(CChatApp& app, const QFont& displayFont);
    bool TakeControls() override;
    void LoadControls() override;

protected:
    void OnInitDialog() override;

private:
    void ChooseFont();
    void ShowPreview();

    QFont m_displayFont;
    std::string m_faceName; // shown in its label
    QPlainTextEdit* m_preview = nullptr;
};

// "通信環境": reach, sync with a chosen candidate, start online, refresh.
class CPropPage4 : public CPropPage {
    Q_OBJECT
public:
    explicit CPropPage4(CChatApp& app);
    bool TakeControls() override;
    void LoadControls() override;
    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    void ApplyReachRule();
    void ApplySyncRule();
    void FillAddressChoice();
    void FillInterfaceChoice();
    void SetUpSync();
};

// "発音機能": when and which sound, with a test.
class CPropPage5 : public CPropPage {
    Q_OBJECT
public:
    explicit CPropPage5(CChatApp& app);
    bool TakeControls() override;
    void LoadControls() override;
    void OnCancel() override;

protected:
    void OnInitDialog() override;

private:
    // The buttons into the members, without the path and its check.
    void TakeChoices();
    void ApplyTimingRule();
    void ApplySoundRule();
    void Browse();
    void Test();
};

// "その他": the conversation log, the away reply, the notices, Enter.
class CPropPage3 : public CPropPage {
    Q_OBJECT
public:
    explicit CPropPage3(CChatApp& app);
    bool TakeControls() override;
    void LoadControls() override;

protected:
    void OnInitDialog() override;

private:
    void Browse();
};

// The path chosen in a file dialog owned by `owner`, or empty after Cancel.
// A file for appending (the log) is chosen with a save dialog that takes an
// existing file without asking: nothing in it is replaced. Otherwise the
// file must exist (a sound to play).
QString ChooseSettingsFile(QWidget* owner, bool forAppending, const QString& suffix,
                           const QStringList& filters, const QString& proposedName);
