/*
 * Turns free text into country and language codes by scanning the tables of CountryData.h in
 * order. CodePart takes the code out of an entry built by ListEntry, so a typed code, a name or a
 * pasted entry all work. Names are matched against the whole text, and codes against the part
 * after the dash. CountryNumber and AdsLocationCode go through CountryCodeOf, so they take "uk"
 * too.
 */
#include "sources/core/Countries.h"

#include "base/Ascii.h"
#include "sources/core/CountryData.h"

#include <cctype>
#include <span>

namespace tw {

namespace {
constexpr std::string_view kDash = " \xE2\x80\x94 "; // " — "

std::span<const CountryEntry> Countries() {
    return {kCountryEntries, kCountryEntryCount};
}
std::span<const LanguageEntry> Languages() {
    return {kLanguageEntries, kLanguageEntryCount};
}

// The code after " — " of a list entry, else the text itself.
std::string_view CodePart(std::string_view text) {
    // rfind takes the last dash, so "X — Y — fr" still gives "fr".
    const auto dash = text.rfind(kDash);
    return TrimAsciiSpace(dash == std::string_view::npos ? text : text.substr(dash + kDash.size()));
}

// The cast keeps bytes above 0x7F from reaching std::isalnum as negative values; empty text is
// false.
bool IsAlnumText(std::string_view text) {
    for (const char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return !text.empty();
}

bool KnownLanguage(std::string_view code) {
    for (const LanguageEntry& l : Languages())
        if (EqualsNoCase(code, l.code))
            return true;
    for (const char* old : {"iw", "in", "ji", "jw"})
        if (EqualsNoCase(code, old))
            return true;
    for (std::size_t i = 0; i < kThreeLetterLanguageCount; ++i)
        if (EqualsNoCase(code, kThreeLetterLanguages[i]))
            return true;
    return false;
}
} // namespace

std::vector<PlaceName> CountryNames() {
    std::vector<PlaceName> out;
    for (const CountryEntry& c : Countries())
        out.push_back({c.code, c.name});
    return out;
}

std::vector<PlaceName> LanguageNames() {
    std::vector<PlaceName> out;
    for (const LanguageEntry& l : Languages())
        out.push_back({l.code, l.name});
    return out;
}

std::string ListEntry(const PlaceName& place) {
    return place.name + std::string(kDash) + place.code;
}

std::optional<std::string> CountryCodeOf(std::string_view text) {
    text = TrimAsciiSpace(text);
    const std::string_view code = CodePart(text);
    // Checked before the table, so "UK" gives gb; "Ukraine" is unaffected because only the code
    // part is compared here.
    if (EqualsNoCase(code, "uk"))
        return std::string("gb");
    for (const CountryEntry& c : Countries())
        if (EqualsNoCase(code, c.code) || EqualsNoCase(text, c.name))
            return std::string(c.code);
    return std::nullopt;
}

std::optional<std::string> LanguageCodeOf(std::string_view text) {
    text = TrimAsciiSpace(text);
    for (const LanguageEntry& l : Languages())
        if (EqualsNoCase(text, l.name))
            return std::string(l.code);
    const std::string_view code = CodePart(text);
    // Split at the first "-": "pt-BR" gives main "pt" and region "BR"; "zh-Hant-TW" gives region
    // "Hant-TW", whose length of 7 fails below.
    const auto dash = code.find('-');
    const std::string_view main = code.substr(0, dash);
    if (!KnownLanguage(main))
        return std::nullopt;
    if (dash != std::string_view::npos) {
        const std::string_view region = code.substr(dash + 1);
        // "es-419" and "zh-Hant" pass; "en-" (empty region) and "en-u" (one character) give
        // nothing.
        if (region.size() < 2 || region.size() > 4 || !IsAlnumText(region))
            return std::nullopt;
    }
    // The main part as the lists have it; the region as written (pt-BR).
    return FoldedAscii(main) + std::string(code.substr(main.size()));
}

std::optional<int> CountryNumber(std::string_view alpha2) {
    // Only two-character text is tried, so "Peru" or a list entry gives nothing here, even though
    // CountryCodeOf takes them.
    const auto code = alpha2.size() == 2 ? CountryCodeOf(alpha2) : std::nullopt;
    if (!code)
        return std::nullopt;
    for (const CountryEntry& c : Countries())
        if (*code == c.code)
            return c.number;
    return std::nullopt;
}

std::optional<int> AdsLocationCode(std::string_view alpha2) {
    if (const auto number = CountryNumber(alpha2))
        return 2000 + *number;
    return std::nullopt;
}

} // namespace tw
