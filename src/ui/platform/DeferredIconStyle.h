#pragma once
// The application's style: the platform's own, except that the pictures of
// the tool bar's and the menu bar's extension buttons are read only when one
// is first drawn. Both bars make that button when they are made, though it
// shows only when the bar is too narrow for its entries; reading the picture
// at once makes Qt load every image-format plugin installed to ask it
// whether it reads the file.

#include <QProxyStyle>

class CDeferredIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Takes the style to draw with (null: the default of the platform).
    explicit CDeferredIconStyle(QStyle* base = nullptr);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
