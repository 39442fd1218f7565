#pragma once
// The program's own pictures, drawn in code: the tool bar images (16 x 15)
// and the normal and unread icons (16 x 16 and 32 x 32).

#include <QIcon>
#include <QPixmap>

constexpr int kToolBarImageCount = 20;

// Image i belongs to the i-th tool bar button that is not a separator.
QPixmap ToolBarPixmap(int index);
QIcon ToolBarImage(int index);

// Drawn pixel by pixel at 16 and 32, scaled from those at any other size.
QPixmap IconPixmap(bool unread, int size);
QIcon NormalIcon();
QIcon UnreadIcon();

// The picture of the sound page's test button (32 x 32).
QIcon SoundTestIcon();
