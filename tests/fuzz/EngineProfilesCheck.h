#pragma once

// The engine profile files over any bytes: whatever a file says, every engine
// keeps a usable profile (an http or https address that holds {keyword} and
// builds to one, both count markers, pauses in range, headers and agent that
// cannot split a request), every problem names a line of the file, and a
// file of many keys or sections costs time in proportion to its size.
#include "counts/core/EngineProfiles.h"
#include "tests/fuzz/Harness.h"
#include "web/core/Request.h"

namespace tw::fuzz {

inline std::string CheckEngineProfiles(std::string_view input, Meter& meter) {
    EngineSettings settings;
    std::string message;
    {
        auto scope = meter.Measure();
        ApplyEngineFile(settings, "engines.ini", input);
        message = SettingsProblemsMessage(settings.problems);
    }
    // CR LF, LF and a lone CR each end a line, as the reader counts them.
    long long lines = 1;
    for (std::size_t i = 0; i < input.size(); ++i)
        if (input[i] == '\n' || (input[i] == '\r' && (i + 1 == input.size() || input[i + 1] != '\n')))
            ++lines;
    for (const ProfileProblem& p : settings.problems) {
        if (p.file != "engines.ini")
            return "a problem names the file \"" + p.file + "\"";
        if (p.line < 1 || p.line > lines)
            return "a problem names line " + std::to_string(p.line) + " of " + std::to_string(lines);
    }
    if (!settings.problems.empty() &&
        message.find(", line " + std::to_string(settings.problems.front().line) + ": ") == std::string::npos)
        return "the start-up message does not name the first problem's line";
    if (settings.engines.size() != BuiltInEngines().size())
        return "the file changed how many engines there are";
    for (const EngineProfile& e : settings.engines) {
        if (e.request.address.find("{keyword}") == std::string::npos &&
            e.request.body.find("{keyword}") == std::string::npos)
            return e.name + " asks no keyword: " + e.request.address;
        if (!ParseHttpAddress(RequestAddress(e.request, true, "a b")) ||
            !ParseHttpAddress(RequestAddress(e.request, false, "a b")))
            return e.name + "'s address builds to no usable address: " + e.request.address;
        if (e.countFrom.empty() || e.countTo.empty())
            return e.name + " lost a count marker";
        if (e.request.pauseMs < 0 || e.request.jitterMs < 0 || e.request.pauseMs > 3600000 ||
            e.request.jitterMs > 3600000)
            return e.name + " has a pause out of range";
        if (!CheckUserAgent(e.request.userAgent).empty())
            return e.name + " has a User-Agent that could split a request";
        for (const std::string& header : e.request.headers)
            if (!header.empty() && !CheckExtraHeader(header).empty())
                return e.name + " has a header that could split a request: " + header;
    }
    return {};
}

// Each line keeps its name, value and, when it is faulty, a problem with its
// own text: a few dozen bytes of bookkeeping per input byte at the most.
// Both found that repeated keys and sections were told by comparing each
// name with every earlier one: about 28 s of CPU for a quarter megabyte.
inline constexpr MadeInput kEngineProfilesMadeInputs[] = {
    {"quadratic-repeated-key-check.ini",
     [] { return Numbered("[Google]\n", 20000, [](const std::string& i) { return "Key" + i + "=v\n"; }); }},
    {"quadratic-repeated-section-check.ini",
     [] { return Numbered("", 20000, [](const std::string& i) { return "[S" + i + "]\n"; }); }},
};

inline const Target kEngineProfilesTarget{
    "engine_profiles", CheckEngineProfiles, {.bytesPerInputByte = 200}, kEngineProfilesMadeInputs};

} // namespace tw::fuzz
