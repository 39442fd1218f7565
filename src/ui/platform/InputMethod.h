#pragma once
// Switching the desktop's input method on when the input line gets the
// focus and off when it leaves for another control of the window. Linux has
// no toolkit interface for it, so each input method is asked in its own way:
// fcitx5 through its controller on the session bus, IBus through the input
// context Qt's IBus plugin made for this program, on the plugin's own
// connection (IBus answers only the context's owner). The switch waits until
// Qt has told the input method about the new focus: fcitx5 switches the
// context that was focused last, which would otherwise be another
// application's. Nothing ever waits for an answer.

#include <QObject>
#include <QString>

class QDBusConnection;

class CInputMethodSwitch : public QObject {
    Q_OBJECT
public:
    explicit CInputMethodSwitch(QObject* parent = nullptr);

    // The input line gained (true) or lost the focus; only inputMethodOnFocus 1 acts.
    void FocusChanged(int fepFlag, bool focused);

    // One line for the diagnostics window: which input method was asked and
    // what came of it, or why it was left alone.
    QString Report() const { return m_report; }

private:
    void Switch(bool open);
    void SwitchFcitx(const QDBusConnection& bus, bool open);
    void SwitchIBus(const QDBusConnection& bus, bool open);
    void AskIBusEngine(const QDBusConnection& bus, const QString& context, bool open);

    QString m_report;
};
