#pragma once
// The main window of a run without one (velto --headless): it shows
// nothing and answers every question the core asks with its default, so
// that the core runs unchanged: the log is written, queries are answered,
// the roster is kept. What it is asked about itself it answers from the
// settings (the placement as stored, so an end that saves the placement
// keeps the window's), and a notice the user should read goes to stderr,
// which a service's journal keeps.

#include "core/ChatApp.h"
#include "core/MainWindow.h"

#include <QObject>

class CHeadlessWindow : public IMainWindow {
public:
    explicit CHeadlessWindow(const CChatApp& app) : m_app(app) {}

    void MemberAdded(const MemberRecord&) override {}
    void MemberChanged(const MemberRecord&) override {}
    void MemberRemoved(const MemberKey&) override {}
    void RosterCleared() override {}

    void SetTitle(const std::string&) override {}
    void ShowCommandStates(const CoreCommandState&) override {}
    bool IsMinimized() const override { return false; }
    bool IsVisible() const override { return false; }
    void ShowNormal() override {}
    void ShowMinimized() override {}
    void Hide() override {}
    void Restore(RestoreCause) override {}
    bool IsActive() const override { return false; }
    WindowRect RestoredRect() const override;
    bool ToolBarShown() const override { return m_app.Settings().toolBarShown == OnOff::On; }
    ITray& Tray() override { return m_tray; }
    void ShowNotice(const std::string& text, const std::string& caption) override;
    // The default button (Yes, OK) answers, on the next turn of the event
    // loop as a user's click would.
    void Ask(const std::string& text, const std::string& caption, BoxIcon icon, BoxButtons buttons,
             std::function<void(BoxResult)> answered) override;
    void RefreshMemberList() override {}
    void FollowSettings() override {}
    IDisplayView& Display() override { return m_display; }
    IInputLine& Input() override { return m_input; }
    void CloseHelp() override {}
    // Ends the event loop.
    void Quit() override;

private:
    class CNoTray : public ITray {
    public:
        bool Available() const override { return false; }
        void SetIcon(TrayOp, TrayPicture, const std::string&) override {}
    };
    class CNoDisplay : public IDisplayView {
    public:
        void Appended(const CDisplayModel&, DisplayPlace) override {}
        void TopRemoved(const CDisplayModel&, bool) override {}
        void Replaced(const CDisplayModel&) override {}
    };
    class CNoInput : public IInputLine {
    public:
        void SetHistory(const std::vector<std::string>&) override {}
    };

    const CChatApp& m_app;
    CNoTray m_tray;
    CNoDisplay m_display;
    CNoInput m_input;
    // Questions not answered yet go with the window.
    QObject m_answers;
};
