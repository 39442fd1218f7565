#pragma once
// The five pages of the settings sheet, in tab order. Each binds its
// controls by its rows and adds its enabling rules and choosers; what OK
// stores is decided in the core.

#include "ui/settings/CSettingsPage.h"

#include <QFont>

class QPlainTextEdit;

// "一般設定": input method, restore, history, placement, exit, time stamps,
// the nickname.
class CGeneralPage : public CSettingsPage {
    Q_OBJECT
public:
    explicit CGeneralPage(CChatApp& app);

protected:
    void LoadOwnControls() override;
};

// "画面環境": start and Esc modes, title, layout, the display's font,
// colours and wrap width, with a preview of font and colours.
class CScreenPage : public CSettingsPage {
    Q_OBJECT
public:
    // `displayFont` is the font the main window's display uses now.
    CScreenPage(CChatApp& app, const QFont& displayFont);
    void LoadControls() override;

protected:
    void LoadOwnControls() override;

private:
    void ChooseFont();
    void ShowPreview();

    QFont m_displayFont;
    std::string m_faceName; // shown in its label
    QPlainTextEdit* m_preview = nullptr;
};

// "通信環境": reach, sync with a chosen candidate, start online, refresh,
// the interface.
class CCommunicationPage : public CSettingsPage {
    Q_OBJECT
public:
    explicit CCommunicationPage(CChatApp& app);

protected:
    void LoadOwnControls() override;

private:
    void ApplyReachRule();
    void ApplySyncRule();
    void FillAddressChoice();
    void FillInterfaceChoice();
    void SetUpSync();
};

// "発音機能": when and which sound, with a test; desktop notices.
class CSoundPage : public CSettingsPage {
    Q_OBJECT
public:
    explicit CSoundPage(CChatApp& app);

protected:
    void LoadOwnControls() override;

private:
    void ApplyTimingRule();
    void ApplySoundRule();
    void Browse();
    void Test();
};

// "その他": the conversation log, the away reply, the notices, Enter.
class COtherPage : public CSettingsPage {
    Q_OBJECT
public:
    explicit COtherPage(CChatApp& app);

protected:
    void LoadOwnControls() override;

private:
    void Browse();
};
