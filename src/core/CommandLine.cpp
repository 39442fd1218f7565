/*
 * Turns the arguments into a CommandLine in one pass, left to right, so a later argument
 * overwrites what an earlier one set. A switch carries its value in the same argument, as in
 * -S30000. Anything else is tried as a path, then as an address, and otherwise ignored.
 */
#include "core/CommandLine.h"

#include <arpa/inet.h>

namespace {

// Leading decimal digits, as atoi reads them; the low 16 bits are kept.
std::uint16_t ReadPort(const std::string& digits) {
    std::size_t i = 0;
    while (i < digits.size() && (digits[i] == ' ' || digits[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-'))
        negative = digits[i++] == '-';
    std::uint32_t value = 0;
    // Overflow wraps without harming the low 16 bits: 95536 comes out as 30000. No digits give 0.
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i)
        value = value * 10 + static_cast<std::uint32_t>(digits[i] - '0');
    if (negative)
        value = 0u - value;
    return static_cast<std::uint16_t>(value);
}

bool IsIpv4Address(const std::string& text) {
    // inet_addr's rules, where 255.255.255.255 is indistinguishable from failure.
    return inet_addr(text.c_str()) != INADDR_NONE;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::function<bool(const std::string&)>& pathExists) {
    CommandLine line;
    for (const std::string& arg : arguments) {
        const std::string head = arg.substr(0, 2);
        const std::string rest = arg.size() > 2 ? arg.substr(2) : std::string();
        if (arg == "--diagnose") {
            line.diagnose = true;
        } else if (head == "-S") {
            line.sendPort = ReadPort(rest);
        } else if (head == "-R") {
            line.receivePort = ReadPort(rest);
        } else if (head == "-p") {
            line.sendPort = line.receivePort = ReadPort(rest);
        } else if (head == "-I") {
            line.interfaceArgument = rest;
        } else if (head == "-i") {
            // Stored unchecked, unlike a bare address.
            line.addressArgument = rest;
        } else if (pathExists(arg)) {
            line.fileArgument = arg;
        } else if (IsIpv4Address(arg)) {
            line.addressArgument = arg;
        }
    }
    // Also catches a switch without digits and wrapped values: 65616 is read as 80 and becomes
    // 29969.
    if (line.sendPort < 1000)
        line.sendPort = 29969;
    if (line.receivePort < 1000)
        line.receivePort = 29969;
    return line;
}
