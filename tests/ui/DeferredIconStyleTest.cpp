// The bars' extension pictures, read late, are the ones the style draws.
#include "ui/platform/DeferredIconStyle.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

QImage Picture(const QIcon& icon, int size, QIcon::Mode mode) {
    return icon.pixmap(QSize(size, size), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(DeferredIconStyle, ExtensionPicturesMatchTheBaseStyle) {
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("fusion")));
    CDeferredIconStyle deferred(QStyleFactory::create(QStringLiteral("fusion")));
    for (QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton})
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QIcon expected;
            QIcon late;
            {
                // The bars pass an option that is gone before the picture is read.
                QStyleOption option;
                option.direction = direction;
                expected = plain->standardIcon(which, &option);
                late = deferred.standardIcon(which, &option);
            }
            ASSERT_FALSE(expected.isNull());
            EXPECT_FALSE(late.isNull());
            for (int size : {8, 16, 32})
                for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                    SCOPED_TRACE(testing::Message()
                                 << which << " " << direction << " " << size << " " << mode);
                    EXPECT_EQ(late.actualSize(QSize(size, size), mode),
                              expected.actualSize(QSize(size, size), mode));
                    const QImage picture = Picture(late, size, mode);
                    EXPECT_FALSE(picture.isNull());
                    EXPECT_EQ(picture, Picture(expected, size, mode));
                }
        }
    // Other pictures are the base style's own, read at once.
    EXPECT_EQ(Picture(deferred.standardIcon(QStyle::SP_TitleBarCloseButton), 16, QIcon::Normal),
              Picture(plain->standardIcon(QStyle::SP_TitleBarCloseButton), 16, QIcon::Normal));
}

TEST(DeferredIconStyle, NarrowMenuBarShowsTheExtensionPicture) {
    // The menu bar takes its extension picture from the application's style
    // when it is made, as the program's window does.
    const QString before = QApplication::style()->name();
    // The application owns the style it is given, and that style its base.
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
    QApplication::setStyle(new CDeferredIconStyle(QStyleFactory::create(QStringLiteral("fusion"))));
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("fusion")));
    {
        QMainWindow window;
        for (const char* title : {"ファイル(&F)", "送信(&S)", "設定(&P)", "ヘルプ(&H)"})
            window.menuBar()->addMenu(QString::fromUtf8(title));
        window.resize(60, 80);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* extension = window.menuBar()->findChild<QToolButton*>();
        ASSERT_NE(extension, nullptr);
        EXPECT_TRUE(extension->isVisible());
        const int size = extension->iconSize().width();
        EXPECT_EQ(Picture(extension->icon(), size, QIcon::Normal),
                  Picture(plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), size,
                          QIcon::Normal));
    }
    QApplication::setStyle(QStyleFactory::create(before));
}

} // namespace
