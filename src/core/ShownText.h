#pragma once
// Text from the network as it is shown. Every datagram is a stranger's: no
// byte of it may make a line that reads like one of the program's own (a
// nickname's CR LF before a forged notice in a notification, a dialog or
// the display), nor act on a terminal (an escape sequence in the log or in
// --diagnose). So its control bytes show as blanks.
//
// A control byte is never the second byte of a double-byte character (those
// are 0x40-0x7E and 0x80-0xFC), so each stands for itself and is replaced
// without looking at its neighbours: a lead byte before one does not take it
// in. A blank keeps every byte count, so a text is cut and wrapped where it
// would have been.
//
// Only what is shown is changed: the roster keeps a member's bytes as they
// came, which find the member, address it and name it on the wire.

#include <string>
#include <string_view>

// Whether a TAB stays: a line of the display lays out its tabs; a field that
// stands in one line of its own (a list row, a title, a column) has none.
enum class TabBytes { Kept, Blanked };

// Every C0 byte (but TAB where it is kept) and DEL.
constexpr bool IsControlByte(unsigned char byte, TabBytes tabs) {
    return (byte < 0x20 && (byte != '\t' || tabs == TabBytes::Blanked)) || byte == 0x7F;
}

// `text` with its control bytes as blanks: `text` itself when it holds none,
// else the copy made in `buffer`.
std::string_view BlankControls(std::string_view text, std::string& buffer, TabBytes tabs);

// A field a peer chose (a nickname, the name a proven address was heard
// with) as a list row, a title, a column or a notification shows it: every
// control byte, TAB too, a blank. (Within a line of the display, such as a
// status reply's, a field is the line's, which BlankControls makes visible.)
std::string ShownField(std::string_view field);
