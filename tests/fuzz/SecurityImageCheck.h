/*
 * Fuzz check for the security image page: ReadSecurityImageFields and DecodeAmpersands run on the
 * input under the meter, then the same three values are cut with naive::ExtractBetween and the
 * image address is decoded by a local one-pass loop. The naive cuts are taken in order (random,
 * seed, image) from a separate copy, scan, so page itself stays whole for the last comparison on
 * the full text. The first mismatch is returned as a message; an empty string means every
 * comparison agreed.
 */
#pragma once

// The security image page's three cuts beside the same cuts made with the
// naive scanner, and the ampersand decoding beside a plain loop.
#include "suggest/core/SecurityImage.h"
#include "tests/fuzz/Harness.h"
#include "tests/support/NaiveText.h"

namespace tw::fuzz {

// Makes one left-to-right pass and never looks again at what it wrote. So "a&amp;amp;b" gives
// "a&amp;b", not "a&b".
inline std::string ReferenceDecodeAmpersands(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // substr clamps at the end of the text, so a trailing "&amp" with no semicolon fails the
        // match and is copied byte by byte.
        if (text.substr(i, 5) == "&amp;") {
            out += '&';
            i += 5;
        } else {
            out += text[i++];
        }
    }
    return out;
}

inline std::string CheckSecurityImage(std::string_view input, Meter& meter) {
    const std::string page(input);
    SecurityImageFields fields;
    std::string decoded;
    {
        auto scope = meter.Measure();
        fields = ReadSecurityImageFields(page);
        decoded = DecodeAmpersands(page);
    }
    std::string scan = page;
    const std::string random = naive::ExtractBetween(scan, "<input type=\"hidden\" name=\"random\" value=\"", "\"");
    const std::string seed = naive::ExtractBetween(scan, "<input type=\"hidden\" name=\"seed\" value=\"", "\"");
    const std::string image = ReferenceDecodeAmpersands(naive::ExtractBetween(scan, "src=\"", "\""));
    if (fields.RandomValue != random)
        return "the random value differs from the naive cut";
    if (fields.SeedValue != seed)
        return "the seed value differs from the naive cut";
    if (fields.ImageUrl != image)
        return "the image address differs from the naive cut";
    if (decoded != ReferenceDecodeAmpersands(page))
        return "DecodeAmpersands differs from the plain loop";
    return {};
}

// A hidden value whose closing quote never comes.
inline constexpr MadeInput kSecurityImageMadeInputs[] = {
    {"long-without-quote", [] { return "<input type=\"hidden\" name=\"random\" value=\"" + Repeated("r", 60000); }},
};

// The empty braces leave the meter's limits at the harness defaults; the made input adds a
// 60000-byte value whose closing quote never comes.
inline const Target kSecurityImageTarget{"security_image", CheckSecurityImage, {}, kSecurityImageMadeInputs};

} // namespace tw::fuzz
