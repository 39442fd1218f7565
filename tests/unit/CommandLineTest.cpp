/*
 * Feeds argument lists to ParseCommandLine and compares the ports, file, address, diagnose flag
 * and interface it returns. Whether a path exists is answered by a callback from the test, so no
 * case depends on the disk.
 */
#include "core/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// The rows fill these fields by position, send port before receive port; diagnose comes last with
// a default so that most rows can omit it.
struct Case {
    std::vector<std::string> args;
    std::uint16_t send, receive;
    std::string file, address;
    bool diagnose = false;
};

TEST(CommandLine, Table) {
    // 29969 is what a port keeps when no valid option sets it. -p sets both ports, -S the sending
    // and -R the receiving one, so "-p2000 -S5000" gives 5000 and 2000. 70000 is cut to 70000 -
    // 65536 = 4464.
    const std::vector<Case> cases = {
        {{}, 29969, 29969, "", ""},
        {{"-p2000"}, 2000, 2000, "", ""},
        {{"-S500"}, 29969, 29969, "", ""},
        {{"-Sabc"}, 29969, 29969, "", ""},
        {{"-S3000", "-R4000"}, 3000, 4000, "", ""},
        {{"-p70000"}, 4464, 4464, "", ""},          // low 16 bits
        {{"-R12x"}, 29969, 29969, "", ""},          // 12 is below 1000
        {{"-p2000", "-S5000"}, 5000, 2000, "", ""}, // a later one wins
        {{"-s2000"}, 29969, 29969, "", ""},         // lower-case s is no port option
        {{"10.0.0.5"}, 29969, 29969, "", "10.0.0.5"},
        {{"-ihost.example"}, 29969, 29969, "", "host.example"},
        {{"-i"}, 29969, 29969, "", ""},
        {{"/existing/file"}, 29969, 29969, "/existing/file", ""},
        {{"255.255.255.255"}, 29969, 29969, "", ""},
        {{"not-an-address"}, 29969, 29969, "", ""},
        {{"10.0.0.5", "-i10.0.0.6"}, 29969, 29969, "", "10.0.0.6"},
        {{"--diagnose"}, 29969, 29969, "", "", true},
        {{"-p2000", "--diagnose", "-i10.0.0.6"}, 2000, 2000, "", "10.0.0.6", true},
        {{"--diagnosed"}, 29969, 29969, "", "", false}, // the whole word only
        {{"-diagnose"}, 29969, 29969, "", "", false},
    };
    // One path exists; other bare arguments can only become an address or be dropped.
    auto exists = [](const std::string& path) { return path == "/existing/file"; };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.args, exists);
        // front() on an empty list is undefined, so the row without arguments gets a label of its
        // own.
        const std::string label = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(line.sendPort, c.send) << label;
        EXPECT_EQ(line.receivePort, c.receive) << label;
        EXPECT_EQ(line.fileArgument, c.file) << label;
        EXPECT_EQ(line.addressArgument, c.address) << label;
        EXPECT_EQ(line.diagnose, c.diagnose) << label;
    }
}

TEST(CommandLine, InterfaceOption) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"-Ieth1"}, "eth1"},
        {{"-I10.0.0.2"}, "10.0.0.2"},
        {{"-Ieth1", "-Iwlan0"}, "wlan0"}, // a later one wins
        {{"-ieth1"}, ""},                 // lower-case i names a host to link with
        {{"-I"}, ""},
    };
    for (const auto& [args, choice] : cases) {
        const CommandLine line = ParseCommandLine(args, [](const std::string&) { return false; });
        EXPECT_EQ(line.interfaceArgument, choice) << args.front();
        EXPECT_EQ(line.sendPort, 29969) << args.front();
    }
    // The text after -i is kept as a host to link with, even though it looks like an interface
    // name.
    EXPECT_EQ(
        ParseCommandLine({"-ieth1"}, [](const std::string&) { return false; }).addressArgument,
        "eth1");
}

} // namespace
