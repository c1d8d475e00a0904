/*
 * Turns the [Suggest] and [Volume] sections of a settings file into a SuggestProfile and a
 * VolumeProfile. RegisterSourceSections hooks one reader per section onto a SettingsReader, and
 * each runs ReadSection, which gives ReadSectionKeys a preset applier and a factory for a per-key
 * setter. Each key is offered first to SetRequestKey for the request keys both sections share,
 * then to the section's own keys. A setter returns an empty string when it took the key, otherwise
 * the problem text. A Preset key rebuilds the profile from its defaults, keeping only country and
 * language.
 */
#include "suggest/core/SourceProfiles.h"

#include "base/Ascii.h"
#include "base/IniFile.h"
#include "web/core/JsonReply.h"

namespace tw {

namespace {
constexpr int kMaxCap = 100000;
// Upper bound for KeywordsPerRequest, checked both when the key is set and when AsksOf looks ahead
// for it.
constexpr std::size_t kMostKeywordsPerRequest = 1000;

// Any result from SetRequestKey, empty text or not, ends the search, so a shared request key never
// reaches the section's own keys.
std::string SetSuggestKey(SuggestProfile& profile, const std::string& name, std::string value,
                          const KeywordPlaces& asks) {
    const auto is = [&name](std::string_view known) { return IniFile::SameName(name, known); };
    if (auto problem = SetRequestKey(profile.request, name, value, asks))
        return *problem;
    if (is("ListPath")) {
        std::string problem;
        // An empty value clears the path; any other must parse as a JSON path, and a bad one
        // returns before the assignment, leaving the earlier path in place.
        if (!value.empty() && !ParseJsonPath(value, &problem))
            return name + " " + Quoted(value) + " is not a path: " + problem;
        profile.listPath = std::move(value);
        return {};
    }
    ExpansionSettings& e = profile.expansion;
    // The five yes/no keys share one loop of name and flag pairs; only the first matching name is
    // set, and SeedWords sets seedWordsOnly.
    for (auto [key, flag] :
         {std::pair{"Letters", &e.letters}, std::pair{"Digits", &e.digits}, std::pair{"Questions", &e.questions},
          std::pair{"Prepositions", &e.prepositions}, std::pair{"SeedWords", &e.seedWordsOnly}}) {
        if (!is(key))
            continue;
        const auto on = YesOrNo(value);
        if (!on)
            return name + " is not yes or no: " + Quoted(value);
        *flag = *on;
        return {};
    }
    if (is("Depth") || is("Cap")) {
        const bool depth = is("Depth");
        // Depth and Cap share one parse and differ only in their upper bound; both start at 1, so
        // Cap=0 is refused and the cap keeps its earlier value.
        const auto n = depth ? WholeNumber(value, 1, kMaxExpansionDepth) : WholeNumber(value, 1, kMaxCap);
        if (!n)
            return name + " is not a whole number from 1 to " + std::to_string(depth ? kMaxExpansionDepth : kMaxCap) +
                   ": " + Quoted(value);
        (depth ? e.depth : e.cap) = *n;
        return {};
    }
    return "unknown key " + Quoted(name) +
           " in [Suggest]; the keys are Preset, Address, Method, Body, ContentType, Login, ApiKey, PauseMs, "
           "JitterMs, Concurrency, UserAgent, Header1 to Header9, ListPath, ErrorPath, ErrorUnless, Letters, Digits, "
           "Questions, "
           "Prepositions, Depth, Cap, SeedWords, PricePerRequest and PricePerKeyword";
}

std::string SetVolumeKey(VolumeProfile& profile, const std::string& name, std::string value,
                         const KeywordPlaces& asks) {
    const auto is = [&name](std::string_view known) { return IniFile::SameName(name, known); };
    // The same order as for [Suggest]: shared request keys first, then Name, KeywordsPerRequest,
    // the three paths and last the detail keys.
    if (auto problem = SetRequestKey(profile.request, name, value, asks))
        return *problem;
    if (is("Name")) {
        // Refused rather than stored, so the profile keeps its earlier name.
        if (value.empty())
            return "Name is empty";
        profile.name = std::move(value);
        return {};
    }
    if (is("KeywordsPerRequest")) {
        const auto n = WholeNumber(value, 1, static_cast<int>(kMostKeywordsPerRequest));
        if (!n)
            return name + " is not a whole number from 1 to " + std::to_string(kMostKeywordsPerRequest) + ": " +
                   Quoted(value);
        profile.keywordsPerRequest = static_cast<std::size_t>(*n);
        return {};
    }
    // The three paths follow one rule: an empty value clears the path, and any other must parse
    // first.
    for (auto [key, path] : {std::pair{"ItemsPath", &profile.itemsPath}, std::pair{"KeywordPath", &profile.keywordPath},
                             std::pair{"SearchesPath", &profile.searchesPath}}) {
        if (!is(key))
            continue;
        std::string problem;
        if (!value.empty() && !ParseJsonPath(value, &problem))
            return name + " " + Quoted(value) + " is not a path: " + problem;
        *path = std::move(value);
        return {};
    }
    // The detail keys follow the same rule as the request keys: any result ends the search.
    if (auto problem = SetVolumeDetailKey(profile.details, name, value))
        return *problem;
    return "unknown key " + Quoted(name) +
           " in [Volume]; the keys are Preset, Address, Method, Body, ContentType, Login, ApiKey, PauseMs, JitterMs, "
           "Concurrency, UserAgent, Header1 to Header9, Name, KeywordsPerRequest, ItemsPath, KeywordPath, "
           "SearchesPath, " +
           std::string(kVolumeDetailKeys) + ", ErrorPath, ErrorUnless, PricePerRequest and PricePerKeyword";
}

// Where keys leave the address and body asking for the keywords: a source
// that takes several keywords a request asks for the list, "{keywords}".
KeywordPlaces AsksOf(const std::vector<IniFile::Key>& keys, const SuggestProfile& profile) {
    return KeywordPlacesOf(keys, profile.request);
}

// The places are worked out before any key is set, so the raw keys are scanned for
// KeywordsPerRequest; the last valid one wins, and an invalid one is passed over here. For
// example, KeywordsPerRequest=50 makes the places ask for "{keywords}", and 1 for "{keyword}".
KeywordPlaces AsksOf(const std::vector<IniFile::Key>& keys, const VolumeProfile& profile) {
    std::size_t perRequest = profile.keywordsPerRequest;
    for (const IniFile::Key& key : keys)
        if (IniFile::SameName(key.name, "KeywordsPerRequest") && key.hasValue)
            if (const auto n = WholeNumber(key.Value(), 1, static_cast<int>(kMostKeywordsPerRequest)))
                perRequest = static_cast<std::size_t>(*n);
    return KeywordPlacesOf(keys, profile.request, perRequest > 1 ? "keywords" : "keyword");
}

// Overloads on the profile type let the ReadSection template reach the right section's setter.
std::string SetKey(SuggestProfile& profile, const IniFile::Key& key, const KeywordPlaces& asks) {
    return SetSuggestKey(profile, key.name, key.Value(), asks);
}

std::string SetKey(VolumeProfile& profile, const IniFile::Key& key, const KeywordPlaces& asks) {
    return SetVolumeKey(profile, key.name, key.Value(), asks);
}

// A source from a preset is named after it in the notes of its cells.
void NameAfter(SuggestProfile&, const Preset&) {}
void NameAfter(VolumeProfile& profile, const Preset& preset) {
    profile.name = preset.name;
}

// Reads one section: a preset of its kind first, then its own keys.
template <typename Profile>
void ReadSection(Profile& profile, const char* kind, const IniFile::Section& section, const SettingsContext& context,
                 std::vector<ProfileProblem>& problems) {
    // When no preset is found, the profile is left as it was.
    const auto applyPreset = [&](const IniFile::Key& key) {
        const Preset* preset = PresetNamedBy(key, kind, context, problems,
                                             "; the presets folder beside the program holds none of this kind");
        if (!preset)
            return;
        // Built from defaults apart and moved in only at the end, so every key set before Preset=
        // is dropped.
        Profile fresh;
        fresh.request.country = profile.request.country;
        fresh.request.language = profile.request.language;
        fresh.request.preset = preset->name;
        NameAfter(fresh, *preset);
        // The places come from the preset's own keys, not the section's.
        const KeywordPlaces asks = AsksOf(preset->keys, fresh);
        ApplyPresetKeys(
            *preset, [&](const IniFile::Key& k) { return SetKey(fresh, k, asks); }, problems);
        profile = std::move(fresh);
    };
    ReadSectionKeys(section, context.file, problems, applyPreset, [&]() -> KeySetter {
        // asks is captured by value when the factory runs, from the section's keys and the profile
        // as it stands then.
        return [&profile, asks = AsksOf(section.keys, profile)](const IniFile::Key& key) {
            return SetKey(profile, key, asks);
        };
    });
}
} // namespace

void RegisterSourceSections(SettingsReader& reader, SourceSettings& settings) {
    // Both readers hold settings by reference, so settings must outlive the reader.
    reader.Register(kSuggestSection, [&settings](const IniFile::Section& section, const SettingsContext& context) {
        ReadSection(settings.suggest, kSuggestPresetKind, section, context, settings.problems);
    });
    reader.Register(kVolumeSection, [&settings](const IniFile::Section& section, const SettingsContext& context) {
        ReadSection(settings.volume, kVolumePresetKind, section, context, settings.problems);
    });
}

void ApplySourceFile(SourceSettings& settings, const std::string& fileName, std::string_view text,
                     const PresetLibrary& presets) {
    SettingsReader reader;
    RegisterSourceSections(reader, settings);
    // The other sections' problems are their readers' to name.
    std::vector<ProfileProblem> others;
    reader.Read(fileName, text, presets, others);
}

void SetSearchPlace(SourceSettings& settings, const SearchPlace& place) {
    for (SourceRequest* request : {&settings.suggest.request, &settings.volume.request}) {
        request->country = place.country;
        request->language = place.language;
    }
}

} // namespace tw
