#include "ui/dialogs/CAboutDlg.h"

#include "ui/mainwindow/DialogUnits.h"
#include "ui/platform/LogFont.h"
#include "ui/platform/QtText.h"

#include <QLabel>
#include <QPushButton>

namespace {
struct Placed {
    int x, y, w, h;
};
} // namespace

CAboutDlg::CAboutDlg(const std::string& addressText, const QIcon& icon, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(Tr("バージョン情報"));
    setFont(TemplateFont());
    const DialogUnits units(font());
    auto place = [&](QWidget* widget, Placed r) {
        widget->setGeometry(units.ToPixelsX(r.x), units.ToPixelsY(r.y), units.ToPixelsX(r.w),
                            units.ToPixelsY(r.h));
    };
    setFixedSize(units.ToPixelsX(211), units.ToPixelsY(91));

    auto* ok = new QPushButton(Tr("了解"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    place(ok, {172, 7, 32, 15});

    auto* picture = new QLabel(this);
    picture->setPixmap(icon.pixmap(32, 32));
    place(picture, {7, 7, 20, 20});

    auto label = [&](const char* text, Placed r, Qt::Alignment align = Qt::AlignLeft) {
        auto* l = new QLabel(Tr(text), this);
        l->setAlignment(align | Qt::AlignVCenter);
        place(l, r);
        return l;
    };
    label("ポルカミン　for Win32", {38, 7, 119, 8});
    label("Version 3.25b", {38, 18, 89, 8}, Qt::AlignHCenter);
    label("Linux 版: velto 開発チーム", {38, 34, 160, 8});
    label("マルチキャストで動くサーバ不要の LAN チャット", {38, 47, 160, 8});
    label("Qt 6 と C++20 で作られています", {38, 57, 160, 8});
    label("IPｱﾄﾞﾚｽ情報：", {38, 74, 41, 10});
    m_address = new QLabel(ToQt(addressText), this);
    place(m_address, {82, 73, 70, 11});
}

QString CAboutDlg::AddressText() const {
    return m_address->text();
}
