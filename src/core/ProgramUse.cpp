/*
 * Sorts the command line in one pass into a ProgramRequest: the option flags are gathered in the
 * loop, and only after it are their combinations judged and the use set. The first problem found
 * ends the reading with an Invalid request.
 */
#include "core/ProgramUse.h"

#include "wire/Cp932.h"

#include <cstddef>

ProgramRequest ReadProgramUse(const std::vector<std::string>& arguments) {
    ProgramRequest request;
    bool headless = false, send = false, members = false;
    // What was read before the problem stays in the request, so the other fields may be partly
    // filled when the use is Invalid.
    auto invalid = [&request](std::string problem) {
        request.use = ProgramUse::Invalid;
        request.problem = std::move(problem);
        return request;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--members") {
            members = true;
        } else if (arg == "--send" || arg == "--to") {
            // The value is the next argument as it is, even one that looks
            // like an option: a line may begin with a dash.
            if (i + 1 == arguments.size())
                return invalid(arg + (arg == "--send"
                                          ? text::Sjis(" の後に送る文を指定してください")
                                          : text::Sjis(" の後にニックネームを指定してください")));
            if (arg == "--send") {
                if (send)
                    return invalid(text::Sjis("--send は一度だけ指定してください"));
                send = true;
                // Stepping past the value keeps it from being read as an option: "--send
                // --members" sends the text "--members".
                request.text = arguments[++i];
            } else {
                request.to.push_back(arguments[++i]);
            }
        } else {
            request.rest.push_back(arg);
        }
    }
    // Each bool adds 0 or 1, so --headless with --send gives 2 and is refused, while --headless
    // given twice still counts as 1.
    if (headless + send + members > 1)
        return invalid(text::Sjis("--headless、--send、--members は同時に指定できません"));
    if (!request.to.empty() && !send)
        return invalid(text::Sjis("--to は --send と共に指定してください"));
    request.use = headless  ? ProgramUse::Headless
                  : send    ? ProgramUse::Send
                  : members ? ProgramUse::Members
                            : ProgramUse::Window;
    return request;
}
