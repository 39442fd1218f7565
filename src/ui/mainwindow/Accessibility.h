#pragma once
// What the window offers assistive tools (screen readers, through AT-SPI)
// beyond Qt's own interfaces: the painted display's text
// (CMessageViewAccessible), and a name for every button that shows only a
// picture, taken from its tool tip, which is what a sighted user reads as
// its name. Installed once, after the QApplication exists and before the
// first window.

void InstallAccessibility();
