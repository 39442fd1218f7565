#pragma once
// The command line: ports, an address to link with, or a file to show.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct CommandLine {
    std::uint16_t sendPort = 29969;
    std::uint16_t receivePort = 29969;
    std::string fileArgument;
    std::string addressArgument;
    // --diagnose: print the diagnostics report and end, sending nothing.
    bool diagnose = false;
    std::string interfaceArgument; // -I: the interface for the group, by name or address
};

// Each argument is examined alone, in order; a later one of the same kind
// wins. pathExists tells whether a bare argument names a file or directory.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::function<bool(const std::string&)>& pathExists);
