#pragma once
// Where every command goes, whichever way it came (menu, tool bar, key,
// popup or tray menu): to the core, to the window's own state, to the
// display's file commands, or to a dialog. Esc and the close box end here
// too, as the settings make them.

#include "core/Commands.h"

#include <QObject>

class CChatApp;
class CMainWindow;
class CDiagnosticsWindow;
class CDisplayFiles;
class CSeeThroughMask;
class QTextBrowser;
enum class SendTo;

class CCommandRouter : public QObject {
    Q_OBJECT
public:
    CCommandRouter(CChatApp& app, CMainWindow& window, CDisplayFiles& files, CSeeThroughMask& mask);
    ~CCommandRouter() override;

    void Run(Command command);
    // The input line's text to the core, with the member list's selection
    // but for the send-to-all command; emptied when the core says so.
    void SendTyped(SendTo to);
    // Esc: what escAction says.
    void Cancel();
    // The close box and the exit command: asks first where confirmExit says.
    void ClosePath();
    // The end of the run without asking: signals and the session manager.
    void ExitProgram();
    void CloseHelp();

    QTextBrowser* HelpWindow() const { return m_help; }

private:
    void ToggleToolBar();
    void ToggleEditPermission();
    void ShowHelp();
    void ShowSettings();
    void ShowAbout();
    void ShowDiagnostics();

    CChatApp& m_app;
    CMainWindow& m_window;
    CDisplayFiles& m_files;
    CSeeThroughMask& m_mask;
    QTextBrowser* m_help = nullptr;
    CDiagnosticsWindow* m_diagnostics = nullptr; // made when first asked for
    bool m_askingToExit = false;
    bool m_aboutOpen = false;
};
