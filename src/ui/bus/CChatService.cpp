/*
 * Puts the running application on the session bus and translates both ways. Calls come in as
 * slots: text is checked and turned into cp932, the application acts, and a refusal goes back as a
 * named D-Bus error. Events come from the application through the listener and leave as signals.
 * Both directions meet in m_names, which keeps the latest name of each member, because a removal
 * brings only the key. Nothing is observed until Offer has succeeded.
 */
#include "ui/bus/CChatService.h"

#include "core/ShownText.h"
#include "ui/bus/BusNames.h"
#include "ui/platform/QtText.h"
#include "wire/Address.h"

#include <QDBusMetaType>
#include <QDateTime>

namespace {

// A text from the bus in cp932, or the refusal: a control character (any
// but TAB) would cut the line short at the others or break it in two, and
// a character cp932 cannot hold would reach them changed.
std::optional<BusRefusal> FromBus(const QString& text, std::string& cp932) {
    // Runs before the conversion, so a text with both faults is refused for its control character.
    // TAB (0x09) passes, a line feed (0x0A) does not.
    for (const QChar c : text) {
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7F)
            return BusRefusal{bus::kErrorControl, Tr("メッセージに制御文字が含まれています")};
    }
    qsizetype unheld = 0;
    std::optional<std::string> held = FromQtExact(text, &unheld);
    if (!held) {
        // The index counts UTF-16 units, and a character outside the basic plane takes two. For
        // "a" and an emoji, unheld is 1 and mid(1, 2) quotes the whole emoji instead of half a
        // pair.
        const qsizetype width = text.at(unheld).isHighSurrogate() ? 2 : 1;
        return BusRefusal{bus::kErrorUnheld,
                          Tr("「%1」は送れない文字です").arg(text.mid(unheld, width))};
    }
    cp932 = std::move(*held);
    return std::nullopt;
}

// A peer's text as the bus gives it: each control byte a blank, as the
// display shows it, so that a listener that shows it shows one line. A TAB
// stays, as a call may send one: a member is named by the nickname given.
QString Shown(std::string_view peers) {
    // Has to stay in scope until ToQt has built its string from the result.
    std::string blanked;
    return ToQt(BlankControls(peers, blanked, TabBytes::Kept));
}

} // namespace

// Keeps only a reference: the application must outlive this object, whose destructor still calls
// it.
CChatService::CChatService(CChatApp& app, QObject* parent) : QObject(parent), m_app(app) {}

CChatService::~CChatService() {
    // The listener is a member and dies with the service, so the application must let go of it
    // first.
    m_app.Observe(nullptr);
}

// False means that there is no bus, the path is taken or the name was not granted, as when another
// instance owns it. Nothing stays registered then.
bool CChatService::Offer(QDBusConnection bus) {
    if (!bus.isConnected())
        return false;
    // Qt D-Bus cannot marshal this list type for Members until it is registered; repeating that
    // does no harm.
    qDBusRegisterMetaType<QList<QVariantMap>>();
    // The object first: whoever finds the name finds the object.
    if (!bus.registerObject(bus::kPath, this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals))
        return false;
    if (!bus.registerService(bus::kService)) {
        // Takes back the first step, so that a failed offer leaves no object behind on the
        // connection.
        bus.unregisterObject(bus::kPath);
        return false;
    }
    Listen();
    return true;
}

void CChatService::Listen() {
    // The members heard of so far, so that their leaves name them too.
    const CMemberList& roster = m_app.Roster();
    for (std::size_t i = 0; i < roster.GetCount(); ++i)
        if (const MemberRecord* member = roster.GetAt(i))
            m_names[member->Key()] = std::string(member->Name());
    m_app.Observe(&m_listener);
}

// Converts the message and every name before anything is sent, so one bad name stops the whole
// line. The first refusal found is the one returned. An empty list leaves names empty, which
// addresses the room.
std::optional<BusRefusal> CChatService::TrySend(const QString& text, const QStringList& to) {
    std::string message;
    if (std::optional<BusRefusal> refused = FromBus(text, message))
        return refused;
    std::vector<std::string> names;
    for (const QString& name : to) {
        std::string cp932;
        if (std::optional<BusRefusal> refused = FromBus(name, cp932))
            return refused;
        names.push_back(std::move(cp932));
    }
    const LineOutcome outcome = m_app.SendLine(message, names);
    switch (outcome.refusal) {
    case LineRefusal::None:
        return std::nullopt;
    case LineRefusal::Empty:
        return BusRefusal{bus::kErrorEmpty, Tr("メッセージが空です")};
    case LineRefusal::TooLong:
        // The limit is in bytes: a kanji takes two in cp932, so 512 of them already make 1024.
        return BusRefusal{bus::kErrorTooLong, Tr("メッセージは1024バイト以内で入力してください")};
    case LineRefusal::Offline:
        return BusRefusal{bus::kErrorOffline, Tr("オフラインのため送信できません")};
    case LineRefusal::UnknownMember:
        return BusRefusal{bus::kErrorUnknownMember,
                          Tr("%1さんは同じ部屋にいません").arg(ToQt(outcome.member))};
    }
    return std::nullopt;
}

std::optional<BusRefusal> CChatService::TryMoveToRoom(int room) {
    if (room < 0 || room >= kRoomCount)
        return BusRefusal{bus::kErrorNoRoom,
                          Tr("部屋は0から%1までの番号で指定してください").arg(kRoomCount - 1)};
    m_app.MoveToRoom(room);
    return std::nullopt;
}

// An error reply needs the context of a bus call. When a slot is called directly from C++ there is
// none and the refusal is dropped; such callers can use the Try methods, which return it. After
// sendErrorReply Qt sends no normal reply of its own.
void CChatService::Answer(const std::optional<BusRefusal>& refusal) {
    if (refusal && calledFromDBus())
        sendErrorReply(refusal->name, refusal->message);
}

void CChatService::Send(const QString& text, const QStringList& to) {
    Answer(TrySend(text, to));
}

void CChatService::MoveToRoom(int room) {
    Answer(TryMoveToRoom(room));
}

QList<QVariantMap> CChatService::Members() const {
    const CMemberList& roster = m_app.Roster();
    QList<QVariantMap> members;
    members.reserve(static_cast<qsizetype>(roster.GetCount()));
    // Empty slots are skipped, so the list can be shorter than GetCount.
    for (std::size_t i = 0; i < roster.GetCount(); ++i)
        if (const MemberRecord* member = roster.GetAt(i))
            members.push_back(Describe(*member));
    return members;
}

QString CChatService::Nickname() const {
    return ToQt(m_app.Presence().Nickname());
}

int CChatService::Room() const {
    return m_app.Presence().Room();
}

QString CChatService::RoomName() const {
    // Relies on our own room being a valid index; Describe checks the range for the rooms of
    // others.
    return ToQt(m_app.RoomNames()[static_cast<std::size_t>(m_app.Presence().Room())]);
}

bool CChatService::Away() const {
    return m_app.Presence().IsAway();
}

void CChatService::SetAway(bool away) {
    m_app.SetAway(away);
}

QVariantMap CChatService::Describe(const MemberRecord& member) const {
    const int room = static_cast<int>(member.room);
    // A room outside the range keeps its number but gets an empty room_name, so kRoomCount itself
    // never indexes past the names.
    const bool known = room >= 0 && room < kRoomCount;
    return {
        {QStringLiteral("nickname"), Shown(member.Name())},
        {QStringLiteral("room"), room},
        {QStringLiteral("room_name"),
         known ? ToQt(m_app.RoomNames()[static_cast<std::size_t>(room)]) : QString()},
        {QStringLiteral("address"), QString::fromStdString(DottedAddress(member.address))},
        {QStringLiteral("port"), member.port},
        {QStringLiteral("lovecall"), m_app.LoveCall().IsPartner(member.address, member.port)},
    };
}

// Has fewer fields than Describe: once the record is gone, only the key and the remembered name
// are left.
QVariantMap CChatService::Departed(const MemberKey& key, const std::string& name) const {
    return {
        {QStringLiteral("nickname"), Shown(name)},
        {QStringLiteral("address"), QString::fromStdString(DottedAddress(key.address))},
        {QStringLiteral("port"), key.port},
    };
}

void CChatService::CListener::LineShown(const ShownLine& line) {
    emit m_service.LineDisplayed(Shown(line.sender), Shown(line.text), line.room,
                                 QDateTime::currentSecsSinceEpoch());
}

void CChatService::CListener::MemberAdded(const MemberRecord& member) {
    m_service.m_names[member.Key()] = std::string(member.Name());
    emit m_service.MemberJoined(m_service.Describe(member));
}

void CChatService::CListener::MemberChanged(const MemberRecord& member) {
    // Replaces the old name, so that a later leave reports the one last used.
    m_service.m_names[member.Key()] = std::string(member.Name());
    emit m_service.MemberChanged(m_service.Describe(member));
}

void CChatService::CListener::MemberRemoved(const MemberKey& key) {
    const auto found = m_service.m_names.find(key);
    // Copied before the erase, which invalidates found. A key that was never stored still gives a
    // signal, with an empty nickname.
    const std::string name = found != m_service.m_names.end() ? found->second : std::string();
    if (found != m_service.m_names.end())
        m_service.m_names.erase(found);
    emit m_service.MemberLeft(m_service.Departed(key, name));
}

void CChatService::CListener::RosterCleared() {
    // Moved out first, so that a slot run by one of the signals can change m_names without
    // disturbing this loop.
    const auto names = std::move(m_service.m_names);
    // A moved-from map has no guaranteed contents; clearing makes it surely empty before the first
    // signal.
    m_service.m_names.clear();
    for (const auto& [key, name] : names)
        emit m_service.MemberLeft(m_service.Departed(key, name));
}
