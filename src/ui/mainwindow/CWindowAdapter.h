#pragma once
// The main window as the core sees it (IMainWindow): the Qt window with
// its widgets, the command router, the display's file commands and the
// see-through mask, put together and wired to the application; the tray
// icon and the desktop's notifications with them.

#include "core/MainWindow.h"

#include <QApplication>
#include <functional>
#include <memory>

class CChatApp;
class CMainWindow;
class CCommandRouter;
class CDBusNotifier;
class CDisplayFiles;
class CQtTray;
class CSeeThroughMask;

class CWindowAdapter : public IMainWindow {
public:
    explicit CWindowAdapter(CChatApp& app);
    ~CWindowAdapter() override;

    // IMainWindow
    void SetTitle(const std::string& title) override;
    void ShowCommandStates(const CoreCommandState& state) override;
    bool IsMinimized() const override;
    bool IsVisible() const override;
    bool IsActive() const override;
    void ShowNormal() override;
    void ShowMinimized() override;
    void Hide() override;
    void Restore(RestoreCause cause) override;
    WindowRect RestoredRect() const override;
    bool ToolBarShown() const override;
    ITray& Tray() override;
    void ShowNotice(const std::string& text, const std::string& caption) override;
    void Ask(const std::string& text, const std::string& caption, BoxIcon icon, BoxButtons buttons,
             std::function<void(BoxResult)> answered) override;
    void RefreshMemberList() override;
    void MemberAdded(const MemberRecord& member) override;
    void MemberChanged(const MemberRecord& member) override;
    void MemberRemoved(const MemberKey& key) override;
    void RosterCleared() override;
    void FollowSettings() override;
    IDisplayView& Display() override;
    IInputLine& Input() override;
    void CloseHelp() override;
    void Quit() override;

    // The end of the run without asking: signals and the session manager.
    void ExitWithoutConfirmation();

    // Ends the main loop with the given code once the run is over; a test
    // replaces it, as an ended loop would end every later dialog at once.
    std::function<void(int)> endLoop = [](int code) { QApplication::exit(code); };

    CMainWindow& Window() const { return *m_window; }
    CCommandRouter& Router() const { return *m_router; }
    CQtTray* TrayIcon() const { return m_tray; }

private:
    // The client area was sized: the see-through hole and the core follow.
    void FollowSize();

    CChatApp& m_app;
    std::unique_ptr<CMainWindow> m_window;
    std::unique_ptr<CDisplayFiles> m_files;
    std::unique_ptr<CSeeThroughMask> m_mask;
    std::unique_ptr<CCommandRouter> m_router;
    CQtTray* m_tray = nullptr;
    CDBusNotifier* m_notifier = nullptr;
};
