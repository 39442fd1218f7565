/*
 * Derives each listed command's enabled, checked and pressed flags from the two state structs
 * alone, keeping nothing between calls.
 */
#include "core/CommandStates.h"

std::vector<CommandState> ComputeCommandStates(const CoreCommandState& core,
                                               const WindowCommandState& window) {
    const bool online = core.online;
    // Fields run command, enabled, checked, pressed. While cooling down, UserInfo and Reload are
    // off even online. ToolBar gets a check mark but no pressed look.
    return {
        {Command::Connect, !online, false, false},
        {Command::Disconnect, online, false, false},
        {Command::UserInfo, online && !core.coolingDown, false, false},
        {Command::Reload, online && !core.coolingDown, false, false},
        // A love call binds the user to the partner's room.
        {Command::RoomMove, online && !core.loveCallSet, false, false},
        {Command::LoveCall, online, false, false},
        {Command::Away, online, core.away, core.away},
        {Command::ToolBar, true, window.toolBarShown, false},
        {Command::EditPermit, true, window.editPermitted, window.editPermitted},
        {Command::SeeThrough, true, window.seeThrough, window.seeThrough},
    };
}
