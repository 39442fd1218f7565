#pragma once
// What a start of the program is for: the window (with the arguments the
// start-up reads), a run without one, or a request to the instance that
// runs (a line to send, the member list). Read before anything else, since
// the uses without a window are served by a program of their own.

#include <string>
#include <vector>

enum class ProgramUse {
    Window,   // the usual run
    Headless, // --headless: the same run without a window
    Send,     // --send TEXT [--to NAME]...: a line through the running instance
    Members,  // --members: the running instance's member list
    Invalid,  // an option without its value, or options that exclude each other
};

struct ProgramRequest {
    ProgramUse use = ProgramUse::Window;
    // The arguments the start-up reads (InitInstance), without those read here.
    std::vector<std::string> rest;
    // As the command line holds them, in the locale's encoding: the
    // instance converts and checks them.
    std::string text;            // --send
    std::vector<std::string> to; // --to, in order
    std::string problem;         // why the request is Invalid
};

ProgramRequest ReadProgramUse(const std::vector<std::string>& arguments);
