/*
 * Turns a key press into a command with one switch and no stored state, so the answer depends on
 * the key and Ctrl alone.
 */
#include "core/window/KeyMap.h"

namespace window {

Command InterceptedCommand(KeyPress press) {
    // No default label, so a compiler's switch warning can point out a WindowKey that has no case.
    switch (press.key) {
    // Without Ctrl the letters are ordinary typing.
    case WindowKey::O:
        return press.ctrl ? Command::FileOpen : Command::None;
    case WindowKey::A:
        return press.ctrl ? Command::FileAppend : Command::None;
    case WindowKey::S:
        return press.ctrl ? Command::FileSave : Command::None;
    case WindowKey::F:
        return press.ctrl ? Command::Find : Command::None;
    // The function keys work with or without Ctrl.
    case WindowKey::F1:
        return Command::HelpContents;
    case WindowKey::F2:
        return Command::ClearDisplay;
    case WindowKey::F5:
        return Command::SendSelected;
    case WindowKey::F6:
        return Command::SendAll;
    case WindowKey::F9:
        return Command::ClearSelection;
    case WindowKey::Other:
        break;
    }
    return Command::None;
}

} // namespace window
