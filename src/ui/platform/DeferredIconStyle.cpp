#include "ui/platform/DeferredIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>
#include <optional>
#include <utility>

namespace {

// An icon that asks the style for its picture the first time it is needed.
class CDeferredIconEngine : public QIconEngine {
public:
    CDeferredIconEngine(const QStyle* style, QStyle::StandardPixmap which,
                        std::optional<QStyleOption> option, const QWidget* widget)
        : m_style(style), m_which(which), m_option(std::move(option)), m_widget(widget) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Resolved().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Resolved().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Resolved().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Resolved().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Resolved().availableSizes(mode, state);
    }
    // The extension pictures always exist; asking must not read them.
    bool isNull() override { return m_icon && m_icon->isNull(); }
    QString key() const override { return QStringLiteral("CDeferredIconEngine"); }
    QIconEngine* clone() const override {
        auto* copy = new CDeferredIconEngine(m_style, m_which, m_option, m_widget);
        copy->m_icon = m_icon;
        return copy;
    }

private:
    const QIcon& Resolved() {
        if (!m_icon) {
            // The option and the widget only choose the picture for
            // right-to-left layouts.
            const QStyleOption* option = m_option ? &*m_option : nullptr;
            m_icon = m_style ? m_style->standardIcon(m_which, option, m_widget) : QIcon();
        }
        return *m_icon;
    }

    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    std::optional<QStyleOption> m_option;
    QPointer<const QWidget> m_widget;
    std::optional<QIcon> m_icon;
};

} // namespace

CDeferredIconStyle::CDeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon CDeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                       const QWidget* widget) const {
    if (standardIcon != SP_ToolBarHorizontalExtensionButton &&
        standardIcon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The caller's option lives only for this call; the style reads no more
    // of it than the direction, which the plain copy keeps.
    std::optional<QStyleOption> kept;
    if (option)
        kept = *option;
    return QIcon(new CDeferredIconEngine(baseStyle(), standardIcon, std::move(kept), widget));
}
