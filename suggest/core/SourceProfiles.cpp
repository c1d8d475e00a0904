#include "suggest/core/SourceProfiles.h"

#include "base/Ascii.h"
#include "base/IniFile.h"

#include <charconv>
#include <optional>
#include <unordered_set>

namespace tw {

namespace {
constexpr int kMaxCap = 100000;
constexpr std::size_t kMostKeywordsPerRequest = 1000;

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::optional<bool> YesNo(std::string_view value) {
    for (const char* yes : {"yes", "true", "on", "1"})
        if (EqualsNoCase(value, yes))
            return true;
    for (const char* no : {"no", "false", "off", "0"})
        if (EqualsNoCase(value, no))
            return false;
    return std::nullopt;
}

std::optional<int> Whole(std::string_view text, int least, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

std::string SetSuggestKey(SuggestProfile& profile, const std::string& name, std::string value) {
    const auto is = [&name](std::string_view known) { return IniFile::SameName(name, known); };
    if (auto problem = SetRequestKey(profile.request, name, value))
        return *problem;
    if (is("ListPath") || is("ErrorPath")) {
        (is("ListPath") ? profile.listPath : profile.errorPath) = std::move(value);
        return {};
    }
    ExpansionSettings& e = profile.expansion;
    for (auto [key, flag] :
         {std::pair{"Letters", &e.letters}, std::pair{"Digits", &e.digits}, std::pair{"Questions", &e.questions},
          std::pair{"Prepositions", &e.prepositions}, std::pair{"SeedWords", &e.seedWordsOnly}}) {
        if (!is(key))
            continue;
        const auto on = YesNo(value);
        if (!on)
            return name + " is not yes or no: " + Quoted(value);
        *flag = *on;
        return {};
    }
    if (is("Depth") || is("Cap")) {
        const bool depth = is("Depth");
        const auto n = depth ? Whole(value, 1, kMaxExpansionDepth) : Whole(value, 1, kMaxCap);
        if (!n)
            return name + " is not a whole number from 1 to " + std::to_string(depth ? kMaxExpansionDepth : kMaxCap) +
                   ": " + Quoted(value);
        (depth ? e.depth : e.cap) = *n;
        return {};
    }
    return "unknown key " + Quoted(name) +
           " in [Suggest]; the keys are Address, PauseMs, JitterMs, UserAgent, Header1 to Header9, ListPath, "
           "ErrorPath, Letters, Digits, Questions, Prepositions, Depth, Cap and SeedWords";
}

std::string SetVolumeKey(VolumeProfile& profile, const std::string& name, std::string value) {
    const auto is = [&name](std::string_view known) { return IniFile::SameName(name, known); };
    if (auto problem = SetRequestKey(profile.request, name, value))
        return *problem;
    if (is("Name")) {
        if (value.empty())
            return "Name is empty";
        profile.name = std::move(value);
        return {};
    }
    if (is("KeywordsPerRequest")) {
        const auto n = Whole(value, 1, static_cast<int>(kMostKeywordsPerRequest));
        if (!n)
            return name + " is not a whole number from 1 to " + std::to_string(kMostKeywordsPerRequest) + ": " +
                   Quoted(value);
        profile.keywordsPerRequest = static_cast<std::size_t>(*n);
        return {};
    }
    for (auto [key, path] :
         {std::pair{"ItemsPath", &profile.itemsPath}, std::pair{"KeywordPath", &profile.keywordPath},
          std::pair{"SearchesPath", &profile.searchesPath}, std::pair{"ErrorPath", &profile.errorPath}}) {
        if (is(key)) {
            *path = std::move(value);
            return {};
        }
    }
    return "unknown key " + Quoted(name) +
           " in [Volume]; the keys are Address, PauseMs, JitterMs, UserAgent, Header1 to Header9, Name, "
           "KeywordsPerRequest, ItemsPath, KeywordPath, SearchesPath and ErrorPath";
}
} // namespace

bool IsSourceSection(std::string_view section) {
    return IniFile::SameName(section, kSuggestSection) || IniFile::SameName(section, kVolumeSection);
}

void ApplySourceFile(SourceSettings& settings, const std::string& fileName, std::string_view text) {
    const auto problem = [&](int line, std::string what) {
        settings.problems.push_back({fileName, line, std::move(what)});
    };
    const IniFile ini = IniFile::Parse(text);
    std::unordered_set<std::string> seenSections;
    for (const IniFile::Section& section : ini.Sections()) {
        // A section given twice is named by the engine columns' reader.
        if (!IsSourceSection(section.name) || !seenSections.insert(FoldedAscii(section.name)).second)
            continue;
        const bool suggest = IniFile::SameName(section.name, kSuggestSection);
        std::unordered_set<std::string> seenKeys;
        for (const IniFile::Key& key : section.keys) {
            if (!seenKeys.insert(FoldedAscii(key.name)).second) {
                problem(key.line, key.name + " stands twice in [" + section.name + "]; the first one counts");
                continue;
            }
            if (!key.hasValue) {
                problem(key.line, Quoted(key.name) + " has no \"=\"");
                continue;
            }
            std::string why = suggest ? SetSuggestKey(settings.suggest, key.name, key.Value())
                                      : SetVolumeKey(settings.volume, key.name, key.Value());
            if (!why.empty())
                problem(key.line, std::move(why));
        }
    }
}

} // namespace tw
