// Which key, with or without Ctrl, runs which command of the main window.
#include "core/window/KeyMap.h"

#include "CommandPrinting.h"

#include <gtest/gtest.h>

namespace {

using window::WindowKey;

// Each row is checked twice, with Ctrl up and then down, so a key that ignores Ctrl has to name
// its command in both columns.
TEST(KeyMap, EveryKeyWithAndWithoutCtrl) {
    struct Row {
        WindowKey key;
        Command plain;
        Command withCtrl;
    };
    // Nothing here walks the enum itself: a key added to WindowKey goes untested until it gets a
    // row.
    const Row rows[] = {
        // The letters are typing unless Ctrl is held down.
        {WindowKey::O, Command::None, Command::FileOpen},
        {WindowKey::A, Command::None, Command::FileAppend},
        {WindowKey::S, Command::None, Command::FileSave},
        {WindowKey::F, Command::None, Command::Find},
        {WindowKey::F1, Command::HelpContents, Command::HelpContents},
        {WindowKey::F2, Command::ClearDisplay, Command::ClearDisplay},
        {WindowKey::F5, Command::SendSelected, Command::SendSelected},
        {WindowKey::F6, Command::SendAll, Command::SendAll},
        {WindowKey::F9, Command::ClearSelection, Command::ClearSelection},
        {WindowKey::Other, Command::None, Command::None},
    };
    for (const Row& row : rows) {
        // EXPECT_EQ lets the loop go on after a failure, so the trace tells which key failed, by
        // its enumerator's value.
        SCOPED_TRACE(static_cast<int>(row.key));
        // The second member is the Ctrl state: O gives None with false and FileOpen with true.
        EXPECT_EQ(window::InterceptedCommand({row.key, false}), row.plain);
        EXPECT_EQ(window::InterceptedCommand({row.key, true}), row.withCtrl);
    }
}

} // namespace
