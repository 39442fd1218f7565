#pragma once
// Qt turns FreeType's stem darkening on for fonts with CFF outlines (Noto
// Sans CJK, the fonts Japanese desktops show, is one) and then blends every
// partly covered pixel of such a glyph through gamma tables. That blend is
// the larger part of painting a page of text: a flood's page frames spent a
// quarter of the program's time in it. Without darkening Qt blends plainly,
// as it does for every TrueType font, and the glyphs look as FreeType, and
// with it the other programs of the desktop, draw them by default.

// For the calling thread's font engines made from now on: call it on the
// GUI thread once the QGuiApplication exists, before the first text is
// measured. False where FreeType refused.
bool TurnOffStemDarkening();
