// Sending what the user typed: to everybody (or the love-call partner),
// or to each selected member in turn, with the echo line.
#include "core/ChatApp.h"
#include "core/Commands.h"
#include "wire/Address.h"
#include "wire/Cp932.h"

void CChatApp::SetAway(bool isAway) {
    away = isAway ? 1 : 0;
    if (mainWindow) {
        mainWindow->CheckCommand(Command::Away, isAway);
        mainWindow->PressButton(Command::Away, isAway);
    }
    UpdateTitle();
}

// Reads the addressee from the loveCall and partner fields, which SendToSelected sets for each
// member. The edit field is left as it is; the callers clear it.
void CChatApp::SendInputText() {
    if (!mainWindow)
        return;
    const std::string message = mainWindow->Input().EditText();
    if (message.empty())
        return;
    if (message.size() > kMessageLimit) {
        mainWindow->MessageBox(text::Sjis("メッセージは1024バイト以内で入力してください"),
                               ProgramTitle(), BoxIcon::Warning, BoxButtons::Ok);
        return;
    }
    m_history.Add(message, RIREKINUM);
    mainWindow->Input().SetHistory(m_history.Entries());

    if (away == 1)
        SetAway(false);

    // Built as a message to everybody, argument 0; the branch for one person changes only that
    // argument before sending.
    Datagram datagram = BuildMessage(static_cast<std::uint16_t>(room), 0, nickname, message);
    if (online == 1 && endpoint) {
        if (loveCall == 0) {
            SendToEveryone(datagram, true);
        } else {
            datagram[8] = 1; // arg: a message to one person
            endpoint->SendToHost(datagram.data(), datagram.size(),
                                 static_cast<std::uint16_t>(partnerPort),
                                 DottedAddress(partnerAddress));
        }
    }

    // The echo is outside the online test, so a line typed offline is still shown.
    const bool stamped = TIMEVIEW == 1;
    const std::string stamp = stamped ? LocalTimeStamp() : std::string();
    if (loveCall == 0) {
        if (stamped)
            PrintLine("%s (%s) %s", stamp.c_str(), nickname.c_str(), message.c_str());
        else
            PrintLine("(%s) %s", nickname.c_str(), message.c_str());
    } else if (stamped) {
        PrintLine("%s [%s->%s] %s", stamp.c_str(), nickname.c_str(), partnerName.c_str(),
                  message.c_str());
    } else {
        PrintLine("[%s->%s] %s", nickname.c_str(), partnerName.c_str(), message.c_str());
    }
}

void CChatApp::SendToAll() {
    if (!mainWindow)
        return;
    SendInputText();
    mainWindow->Input().ClearEdit();
}

void CChatApp::SendToSelected() {
    if (!mainWindow)
        return;
    // Each selected member borrows the addressee state of the love call for
    // one send; the state is put back afterwards.
    const int savedFlag = loveCall;
    const std::uint32_t savedAddress = partnerAddress;
    const std::uint32_t savedPort = partnerPort;
    const std::string savedName = partnerName;

    constexpr std::size_t kMaxSelected = 30;
    const std::vector<const MemberRecord*> selected = mainWindow->SelectedMembers(kMaxSelected);
    // Nothing has been overwritten yet at this point, so returning needs no restore.
    if (selected.empty())
        return;
    for (const MemberRecord* member : selected) {
        // The pointers were collected before the first send, so each is checked against the roster
        // before its fields are read. Leaving by break, not return, lets the clearing and the
        // restore below still run.
        if (!member || !roster.Contains(member))
            break;
        loveCall = 1;
        partnerAddress = member->address;
        partnerPort = member->port;
        partnerName = std::string(member->Name());
        // Each round reads the edit field again, which is why it is cleared only after the loop:
        // emptied inside it, the second member would get nothing.
        SendInputText();
    }
    mainWindow->Input().ClearEdit();

    // Without this restore the last selected member would stay the partner, and the next line
    // meant for everybody would go to that member alone.
    loveCall = savedFlag;
    partnerAddress = savedAddress;
    partnerPort = savedPort;
    partnerName = savedName;
}

void CChatApp::EnterAction() {
    switch (NOENTER) {
    case 0:
        SendToAll();
        break;
    case 1:
        SendToSelected();
        break;
    case 2:
        // Without a window this falls through to SendToAll, which returns at once.
        if (mainWindow && mainWindow->SelectedCount() != 0)
            SendToSelected();
        else
            SendToAll();
        break;
    // A setting other than 0, 1 or 2 makes Enter do nothing.
    default:
        break;
    }
}
