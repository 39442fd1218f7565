/*
 * Checks which commands are enabled, checked and pressed for given states of the core and the
 * window. Each row goes through ComputeCommandStates once, and Find then picks out the commands
 * the row names; commands it does not name are not compared.
 */
#include "core/CommandStates.h"

#include "CommandPrinting.h"

#include <gtest/gtest.h>

namespace {

struct Expect {
    Command command;
    bool enabled, checked, pressed;
};

// Returns the first entry for the command. A missing one is reported with ADD_FAILURE, because the
// ASSERT macros cannot be used in a function that returns a value; the all-false state lets the
// remaining checks run.
CommandState Find(const std::vector<CommandState>& states, Command command) {
    for (const CommandState& s : states)
        if (s.command == command)
            return s;
    ADD_FAILURE() << "no state for " << command;
    return {command, false, false, false};
}

TEST(CommandStates, Table) {
    struct Case {
        const char* name;
        CoreCommandState core;
        WindowCommandState window;
        std::vector<Expect> expected;
    };
    // As the rows show, the core flags stand for online, love call, away and cooling down, in that
    // order. The first window flag checks ToolBar. An empty {} leaves the window state at its
    // defaults where the row does not depend on it.
    const Case cases[] = {
        {"offline",
         {false, false, false, false},
         {true, false, false},
         {{Command::Connect, true, false, false},
          {Command::Disconnect, false, false, false},
          {Command::UserInfo, false, false, false},
          {Command::Reload, false, false, false},
          {Command::RoomMove, false, false, false},
          {Command::LoveCall, false, false, false},
          {Command::Away, false, false, false},
          {Command::ToolBar, true, true, false}}},
        {"online",
         {true, false, false, false},
         {false, false, false},
         {{Command::Connect, false, false, false},
          {Command::Disconnect, true, false, false},
          {Command::Reload, true, false, false},
          {Command::RoomMove, true, false, false},
          {Command::ToolBar, true, false, false}}},
        {"cooling down",
         {true, false, false, true},
         {},
         {{Command::UserInfo, false, false, false}, {Command::Reload, false, false, false}}},
        {"love call",
         {true, true, false, false},
         {},
         {{Command::RoomMove, false, false, false}, {Command::LoveCall, true, false, false}}},
        {"away", {true, false, true, false}, {}, {{Command::Away, true, true, true}}},
        {"editing and see-through",
         {true, false, false, false},
         {true, true, true},
         {{Command::EditPermit, true, true, true}, {Command::SeeThrough, true, true, true}}},
    };
    for (const Case& c : cases) {
        // The two nested traces name the row and the command number in a failure, which the bare
        // comparisons of flags would not show.
        SCOPED_TRACE(c.name);
        const std::vector<CommandState> states = ComputeCommandStates(c.core, c.window);
        for (const Expect& e : c.expected) {
            SCOPED_TRACE(static_cast<int>(e.command));
            const CommandState s = Find(states, e.command);
            EXPECT_EQ(s.enabled, e.enabled);
            EXPECT_EQ(s.checked, e.checked);
            EXPECT_EQ(s.pressed, e.pressed);
        }
    }
}

} // namespace
