#pragma once
// The desktop's notification service (org.freedesktop.Notifications on the
// session bus) behind IDesktopNotifier. Nothing here waits for the bus: the
// service is looked for, and each bubble sent, with asynchronous calls whose
// answers arrive through the event loop. A click on the bubble runs
// `activated`.

#include "core/DesktopNotices.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <string>
#include <utility>

class QDBusServiceWatcher;

class CDBusNotifier : public QObject, public IDesktopNotifier {
    Q_OBJECT
public:
    // `picture` is shown where the installed icon is not found.
    CDBusNotifier(const QImage& picture, QObject* parent);

    bool Available() const override { return m_available; }
    void Show(const std::string& summary, const std::string& body) override;

signals:
    // The user clicked a bubble.
    void activated();

private slots:
    void OnActionInvoked(uint id, const QString& action);
    void OnClosed(uint id, uint reason);
    void OnActivationToken(uint id, const QString& token);

private:
    void LookForService();
    void AskCapabilities();
    void SendNext();

    QImage m_picture;
    QDBusServiceWatcher* m_watcher = nullptr;
    bool m_available = false;
    bool m_markup = false;
    // The bubble still shown, replaced by the next one; 0 for none.
    uint m_shown = 0;
    // A Notify call not answered yet, and the text to show after it.
    bool m_waiting = false;
    std::optional<std::pair<QString, QString>> m_next;
};
