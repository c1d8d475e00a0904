#pragma once

// The HTML cleaner and its repeated replacement beside their naive
// references, which search the whole text again after every replacement.
#include "tests/fuzz/Harness.h"
#include "tests/support/NaiveText.h"
#include "web/core/UUtils.h"

namespace tw::fuzz {

// The naive references cost the square of the size on some inputs; beyond
// this they are not run, and only the bounds are checked.
inline constexpr std::size_t kNaiveTextLimit = 4096;

// The whole input is cleaned. Then the input cut at its first two NULs gives
// a find, a replacement and a text for ReplaceAll; the replacement is cut
// shorter than the find, as every replacement the cleaner makes is (a longer
// one can make the rules run without end).
inline std::string CheckCleanHtml(std::string_view input, Meter& meter) {
    std::string cleaned;
    {
        auto scope = meter.Measure();
        cleaned = CleanHtml(input);
    }
    if (input.size() <= kNaiveTextLimit && cleaned != naive::CleanHtml(std::string(input)))
        return "CleanHtml differs from the naive rules";

    const auto parts = SplitAtNul(input, 3);
    if (parts.size() < 3 || parts[0].empty())
        return {};
    const std::string find(parts[0].substr(0, 32));
    const std::string with(parts[1].substr(0, find.size() - 1));
    const std::string text(parts[2]);
    std::string replaced;
    {
        auto scope = meter.Measure();
        replaced = ReplaceAll(text, find, with);
    }
    if (text.size() <= kNaiveTextLimit && replaced != naive::ReplaceAll(text, find, with))
        return "ReplaceAll differs from the naive rules";
    return {};
}

// Entities that each clean into the next one, and a long run of markup.
inline constexpr MadeInput kCleanHtmlMadeInputs[] = {
    {"nested-entities", [] { return "&" + Repeated("amp;", 12000); }},
    {"long-fragment", [] { return Repeated("<b>golf</b>&nbsp;<BR>\"x\"\r\n", 2000); }},
};

inline const Target kCleanHtmlTarget{"clean_html", CheckCleanHtml, {}, kCleanHtmlMadeInputs};

} // namespace tw::fuzz
