#pragma once

// The marker scanner beside its naive reference: a walk of cuts over one
// text, each cut's value and the buffer left behind compared.
#include "tests/fuzz/Harness.h"
#include "tests/support/NaiveText.h"
#include "web/core/MarkerScanner.h"

#include <vector>

namespace tw::fuzz {

// The markers the program cuts pages with, used when the input brings none.
inline const std::vector<std::string> kProgramMarkers = {
    "</tfoot>", ">",      "<tr><td>", "</td>", "\">", "</a>", "<input type=\"hidden\" name=\"random\" value=\"",
    "\"",       "src=\"", "\"",
};

// The input cut at NUL bytes: the parts before the last are markers, taken
// in pairs (start, end); the last part is the text. The program's markers are
// short constants, so markers are cut to a length at which the scanner's
// search stays linear in the text.
inline std::string CheckMarkerScanner(std::string_view input, Meter& meter) {
    constexpr std::size_t kMaxMarkers = 16;
    constexpr std::size_t kMaxMarkerLength = 64;
    constexpr int kCuts = 32;
    const auto parts = SplitAtNul(input, kMaxMarkers + 1);
    std::vector<std::string> markers;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        markers.emplace_back(parts[i].substr(0, kMaxMarkerLength));
    if (markers.size() < 2)
        markers = kProgramMarkers;
    const std::string text(parts.back());

    ScanText scan;
    {
        auto scope = meter.Measure();
        scan.Load(text);
    }
    std::string reference = text;
    for (int cut = 0; cut < kCuts; ++cut) {
        const std::size_t at = (2 * static_cast<std::size_t>(cut)) % markers.size();
        const std::string& start = markers[at];
        const std::string& end = markers[(at + 1) % markers.size()];
        std::string value;
        {
            auto scope = meter.Measure();
            value = ExtractBetween(scan, start, end);
        }
        if (value != naive::ExtractBetween(reference, start, end))
            return "cut " + std::to_string(cut) + " gave a value other than the naive cut";
        if (scan.Remaining() != reference)
            return "cut " + std::to_string(cut) + " left a buffer other than the naive cut";
    }
    return {};
}

// The markers "<b>" and "</B>", then a text of start markers whose end never
// comes.
inline constexpr MadeInput kMarkerScannerMadeInputs[] = {
    {"long-without-end", [] { return std::string("<b>\0</B>\0", 9) + Repeated("<b>x", 12000); }},
};

inline const Target kMarkerScannerTarget{"marker_scanner", CheckMarkerScanner, {}, kMarkerScannerMadeInputs};

} // namespace tw::fuzz
