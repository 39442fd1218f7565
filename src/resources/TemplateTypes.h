#pragma once
// A dialog as its template describes it: every control with its id, kind,
// text and rectangle in dialog units, and the dialog's font. Plain data, so
// that the tables of this folder need nothing of the widgets built from them.

#include <cstdint>
#include <span>

enum class ControlKind {
    Label,       // static text
    Icon,        // a picture; the dialog sets it
    PushButton,  // ids 1 and 2 are OK and Cancel
    Edit,        // one line, or several with MultiLine
    ListBox,     // one column of lines
    ComboBox,    // drop-down list, no typing; height is the open list's
    CheckBox,    // two states
    RadioButton, // exclusive with the radio buttons of its group
    GroupBox,    // a titled frame drawn behind the controls that follow it
    TrackBar,    // horizontal slider without tick marks
};

struct DialogControl {
    // Style flags, combined with |.
    static constexpr std::uint32_t None = 0;
    static constexpr std::uint32_t DefaultButton = 1u << 0; // Enter presses it
    static constexpr std::uint32_t GroupStart = 1u << 1;    // begins a radio group
    static constexpr std::uint32_t ReadOnly = 1u << 2;
    static constexpr std::uint32_t Password = 1u << 3;
    static constexpr std::uint32_t MultiLine = 1u << 4;
    static constexpr std::uint32_t Sorted = 1u << 5;         // list box keeps its lines sorted
    static constexpr std::uint32_t VerticalScroll = 1u << 6; // list shows its scroll bar always
    static constexpr std::uint32_t NoSelection = 1u << 7;    // list box lines cannot be picked
    static constexpr std::uint32_t Centred = 1u << 8;        // text centred across
    static constexpr std::uint32_t VCentred = 1u << 9;       // text centred from top to bottom
    static constexpr std::uint32_t Sunken = 1u << 10;        // a label in a sunken frame
    static constexpr std::uint32_t Border = 1u << 11;        // an edit field with a frame

    // A control that the dialog never asks for by id (labels, frames).
    static constexpr int kNoId = -1;

    int id = kNoId;
    ControlKind kind = ControlKind::Label;
    const char* text = nullptr;              // UTF-8; nullptr for none
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    std::uint32_t style = None;
};

struct DialogTemplate {
    const char* caption;                     // UTF-8
    int width, height;                       // dialog units
    const char* fontFace;                    // UTF-8, the template's face name
    int fontPoints;                          // at 96 dots per inch
    std::span<const DialogControl> controls; // in tab order
};
