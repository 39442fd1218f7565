#pragma once
// velto on the session bus: the object /org/nubelic/Velto under the name
// org.nubelic.Velto, offered by the windowed and the headless program alike.
// Its methods reach the core through CChatApp as the window's commands do,
// so a line from a script is checked, kept in the history and echoed as a
// typed one; its signals tell of the chat lines shown and of the roster's
// changes. Texts cross the bus as UTF-8 and are cp932 inside: one that
// cp932 cannot hold is refused with an error, never sent changed.

#include "core/ChatApp.h"
#include "core/ChatObserver.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <string>
#include <unordered_map>

// An error a method answers with: its D-Bus name and the message for the
// user.
struct BusRefusal {
    QString name;
    QString message;
};

class CChatService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.nubelic.Velto")
public:
    explicit CChatService(CChatApp& app, QObject* parent = nullptr);
    ~CChatService() override;
    CChatService(const CChatService&) = delete;
    CChatService& operator=(const CChatService&) = delete;

    // Takes the name and puts the object on this bus, and listens to the
    // application from then on until destroyed. False where the bus is not
    // connected or another instance holds the name; the run goes on without,
    // and its datagrams cost nothing here.
    bool Offer(QDBusConnection bus);
    // Listens without a bus (Offer does it after taking the name): the
    // signals then go to the connections made in the program.
    void Listen();

    // What the methods do, with the refusal they would answer, for the
    // methods and the tests alike.
    std::optional<BusRefusal> TrySend(const QString& text, const QStringList& to);
    std::optional<BusRefusal> TryMoveToRoom(int room);

public slots:
    // A line to the room (the love-call partner while there is one), or to
    // each member of the own room bearing one of the nicknames of `to`.
    void Send(const QString& text, const QStringList& to);
    // Every member heard of, a map each: nickname, room, room_name,
    // address, port, lovecall (the own love-call partner).
    QList<QVariantMap> Members() const;
    QString Nickname() const;
    int Room() const;
    QString RoomName() const;
    bool Away() const;
    void SetAway(bool away);
    void MoveToRoom(int room);

signals:
    // A chat line was shown, a peer's or the user's own; seconds since the
    // epoch. A peer's texts come as the display shows them, each control
    // byte but TAB a blank, in the members' maps too.
    void LineDisplayed(const QString& sender, const QString& text, int room, qlonglong time);
    void MemberJoined(const QVariantMap& member);
    // Its room or nickname changed.
    void MemberChanged(const QVariantMap& member);
    // Nickname, address and port of a member that left the list.
    void MemberLeft(const QVariantMap& member);

private:
    // What the application tells, turned into the signals.
    class CListener : public IChatObserver {
    public:
        explicit CListener(CChatService& service) : m_service(service) {}
        void LineShown(const ShownLine& line) override;
        void MemberAdded(const MemberRecord& member) override;
        void MemberChanged(const MemberRecord& member) override;
        void MemberRemoved(const MemberKey& key) override;
        void RosterCleared() override;

    private:
        CChatService& m_service;
    };

    QVariantMap Describe(const MemberRecord& member) const;
    QVariantMap Departed(const MemberKey& key, const std::string& name) const;
    void Answer(const std::optional<BusRefusal>& refusal);

    CChatApp& m_app;
    CListener m_listener{*this};
    // The nicknames of the members, for the signal of one that left: the
    // roster has forgotten it by then.
    std::unordered_map<MemberKey, std::string, MemberKeyHash> m_names;
};
