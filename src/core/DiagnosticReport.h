#pragma once
// The diagnostics report: what the endpoint uses, what went over the link,
// and when each member was last heard. The window and the command line
// print the same lines.

#include "core/MemberList.h"
#include "core/TrafficCounters.h"
#include "net/Endpoint.h"
#include "wire/Packet.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct DiagnosticInput {
    bool online = false;
    // Offline, what an endpoint would use (probed), or nothing.
    const EndpointStatus* endpoint = nullptr;
    std::uint16_t sendPort = kDefaultPort;
    std::uint16_t receivePort = kDefaultPort;
    const CTrafficCounters& traffic;
    const CMemberList& roster;
    const std::array<std::string, kRoomCount>& roomNames;
    std::chrono::steady_clock::time_point now;
    // resyncSeconds and silentSeconds; 0: never.
    int resyncSeconds = 0;
    int silentSeconds = 0;
};

// The command's name for the report, as cp932 ("MESSAGE(64)", "?(9)").
std::string CommandName(std::uint16_t command);

// The report as cp932 lines. Columns line up in a fixed-pitch font: in
// cp932 a character's byte count is its width.
std::vector<std::string> FormatDiagnosticReport(const DiagnosticInput& input);
