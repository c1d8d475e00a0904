#pragma once

// The page read-back beside a byte-at-a-time reading of its rules.
#include "tests/fuzz/Harness.h"
#include "tests/fuzz/ReferenceLines.h"
#include "web/core/PageText.h"

namespace tw::fuzz {

// Every line of the rules followed by CR LF, the last one included.
inline std::string ReferencePageText(std::string_view body) {
    std::string text;
    for (const auto& line : ReferenceLines(body))
        text += line + "\r\n";
    return text;
}

inline std::string CheckPageText(std::string_view input, Meter& meter) {
    std::string text;
    {
        auto scope = meter.Measure();
        text = PageTextFromBody(input);
    }
    if (text != ReferencePageText(input))
        return "the page text differs from the rules' reading";
    return {};
}

inline constexpr MadeInput kPageTextMadeInputs[] = {
    {"lone-crs", [] { return Repeated("\r", 30000) + Repeated("\n", 30000); }},
};

inline const Target kPageTextTarget{"page_text", CheckPageText, {}, kPageTextMadeInputs};

} // namespace tw::fuzz
