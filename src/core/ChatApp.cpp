#include "core/ChatApp.h"

#include "core/Commands.h"
#include "core/ConversationLog.h"
#include "wire/Cp932.h"
#include "wire/Format.h"

#include <cstdarg>

namespace {
constexpr std::size_t kPrintLineBound = 1200; // 1,199 bytes and the terminator
constexpr std::size_t kSystemLineBound = 128; // 127 bytes and the terminator

// Whether the byte at `at` of a text that starts on a character boundary
// begins a double-byte character. Scanning forward from the start would
// step over every character; only the run of lead-range bytes just before
// `at` matters: a byte outside the lead range always ends a character (a
// single byte, or the second byte of a pair), so that run starts on a
// boundary and its bytes pair up from there.
bool StartsDoubleByte(std::string_view s, std::size_t at) {
    if (!text::IsLeadByte(static_cast<unsigned char>(s[at])))
        return false;
    std::size_t run = 0;
    while (run < at && text::IsLeadByte(static_cast<unsigned char>(s[at - 1 - run])))
        ++run;
    return run % 2 == 0;
}
} // namespace

CChatApp::CChatApp(IProfileStore& store, IEndpointFactory& endpoints, ISound* sound)
    : m_store(store), m_endpoints(endpoints), m_sound(sound) {
    RESMESSAGE = DefaultAwayMessage();
    VERSIONURL = kDefaultVersionUrl;
    ChooseTitleMode();
}

CChatApp::~CChatApp() {
    if (m_sound)
        m_sound->Stop();
    endpoint.reset();
    roster.RemoveAll();
}

void CChatApp::LoadSettings() {
    LoadSettingsFromStore(m_store, *this);
}

void CChatApp::ChooseTitleMode() {
    if (TITLEMODE == 1) {
        m_programTitle = &text::Sjis("Velto for Win32");
        m_roomNames = &RoomNamesEnglish();
    } else {
        m_programTitle = &text::Sjis("ポルカミン");
        m_roomNames = &RoomNamesJapanese();
    }
}

bool CChatApp::InitInstance(const std::vector<std::string>& arguments, IAppHost& host) {
    LoadSettings();

    CommandLine line = ParseCommandLine(
        arguments, [&host](const std::string& path) { return host.PathExists(path); });
    sendPort = line.sendPort;
    receivePort = line.receivePort;
    fileArgument = line.fileArgument;
    addressArgument = line.addressArgument;

    if (NAMEFLAG == 1)
        nickname = NAMESTR;
    ChooseTitleMode();

    mainWindow = host.CreateMainWindow(*this);
    m_display.SetView(&mainWindow->Display());

    if (!addressArgument.empty() || (COMSTLINE == 1 && fileArgument.empty())) {
        if (!GoOnline()) {
            if (!HandOver(addressArgument))
                mainWindow->MessageBox(
                    text::Sjis(
                        "ソケットの初期化に失敗しました。TCP/IPが利用可能でない可能性があります"),
                    ProgramTitle(), BoxIcon::Warning, BoxButtons::Ok);
            mainWindow->SetTrayIcon(TrayOp::Delete, TrayPicture::Normal, {});
            m_display.SetView(nullptr);
            mainWindow = nullptr;
            host.DestroyMainWindow();
            return false;
        }
        if (!addressArgument.empty())
            SendRosterReply(addressArgument, sendPort);
    } else {
        GoOffline();
    }

    const bool argumentGiven = !fileArgument.empty() || !addressArgument.empty();
    if (OPENMODE == 0 || argumentGiven) {
        mainWindow->ShowNormal();
    } else if (OPENMODE == 1) {
        mainWindow->ShowMinimized();
    } else {
        mainWindow->Hide();
        hiddenInTray = 1;
    }

    if (fileArgument.empty())
        PrintLine("<支配人> ようこそ！！　「%s」 ワールドへ", ProgramTitle().c_str());
    return true;
}

void CChatApp::SaveWindowPlacement() {
    if (WINSAVE != 1 || !mainWindow)
        return;
    const WindowRect rect = mainWindow->RestoredRect();
    m_store.WriteProfileInt(kSectionWin, "WIN_X", rect.x);
    m_store.WriteProfileInt(kSectionWin, "WIN_Y", rect.y);
    m_store.WriteProfileInt(kSectionWin, "WIN_W", rect.width);
    m_store.WriteProfileInt(kSectionWin, "WIN_H", rect.height);
    m_store.WriteProfileInt(kSectionWin, "TOOLVIEW", mainWindow->ToolBarShown() ? 1 : 0);
}

void CChatApp::ExitProgram() {
    SaveWindowPlacement();
    GoOffline();
    if (!mainWindow)
        return;
    mainWindow->SetTrayIcon(TrayOp::Delete, TrayPicture::Normal, {});
    mainWindow->CloseHelp();
    mainWindow->Quit();
}

// ---- display -----------------------------------------------------------

void CChatApp::PrintLine(const char* utf8Format, ...) {
    va_list args;
    va_start(args, utf8Format);
    std::string line = text::FormatV(kPrintLineBound, utf8Format, args);
    va_end(args);
    PrintText(line);
}

void CChatApp::PrintSystemLine(const char* utf8Format, ...) {
    if (NOSYSTEMMES != 0)
        return;
    va_list args;
    va_start(args, utf8Format);
    std::string body = text::FormatV(kSystemLineBound, utf8Format, args);
    va_end(args);
    std::string line = text::Sjis("<支配人> ") + body;
    if (line.size() > kSystemLineBound - 1)
        line.resize(kSystemLineBound - 1);
    PrintText(line);
}

void CChatApp::PrintText(std::string_view line) {
    if (line.size() > kPrintLineBound - 1)
        line = line.substr(0, kPrintLineBound - 1);
    // A width below 1 would never end the wrapping; such a stored value is
    // taken as the narrowest width instead.
    const std::size_t width = ORIKAESI < 1 ? 1 : static_cast<std::size_t>(ORIKAESI);
    while (line.size() > width) {
        std::size_t pieceLength = StartsDoubleByte(line, width - 1) ? width - 1 : width;
        if (pieceLength == 0) // width 1 and a double-byte character: keep it whole
            pieceLength = 2;
        PrintPiece(line.substr(0, pieceLength));
        line.remove_prefix(pieceLength);
        // Only that keeping-whole can use up the line; no empty line follows.
        if (line.empty())
            return;
    }
    PrintPiece(line);
}

void CChatApp::PrintPiece(std::string_view piece) {
    m_display.PrintLine(piece);
    if (LOGFLAG == 1 && !LOGNAME.empty())
        AppendLogLine(LOGNAME, piece);
}
