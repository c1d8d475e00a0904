#include "suggest/core/SourceProfiles.h"

#include "base/Ascii.h"
#include "base/IniFile.h"
#include "web/core/JsonReply.h"

#include <charconv>
#include <optional>
#include <unordered_set>

namespace tw {

namespace {
constexpr int kMaxCap = 100000;
constexpr std::size_t kMostKeywordsPerRequest = 1000;
// A line without "=" may be a key pasted alone: its text is never shown.
constexpr const char* kNoEquals = "the line has no \"=\"";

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

std::string SetSuggestKey(SuggestProfile& profile, const std::string& name, std::string value,
                          const KeywordPlaces& asks) {
    const auto is = [&name](std::string_view known) { return IniFile::SameName(name, known); };
    if (auto problem = SetRequestKey(profile.request, name, value, asks))
        return *problem;
    if (is("ListPath")) {
        std::string problem;
        if (!value.empty() && !ParseJsonPath(value, &problem))
            return name + " " + Quoted(value) + " is not a path: " + problem;
        profile.listPath = std::move(value);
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
           " in [Suggest]; the keys are Preset, Address, Method, Body, ContentType, Login, ApiKey, PauseMs, "
           "JitterMs, Concurrency, UserAgent, Header1 to Header9, ListPath, ErrorPath, ErrorUnless, Letters, Digits, "
           "Questions, "
           "Prepositions, Depth, Cap and SeedWords";
}

std::string SetVolumeKey(VolumeProfile& profile, const std::string& name, std::string value,
                         const KeywordPlaces& asks) {
    const auto is = [&name](std::string_view known) { return IniFile::SameName(name, known); };
    if (auto problem = SetRequestKey(profile.request, name, value, asks))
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
    return "unknown key " + Quoted(name) +
           " in [Volume]; the keys are Preset, Address, Method, Body, ContentType, Login, ApiKey, PauseMs, JitterMs, "
           "Concurrency, UserAgent, Header1 to Header9, Name, KeywordsPerRequest, ItemsPath, KeywordPath, "
           "SearchesPath, ErrorPath "
           "and ErrorUnless";
}

// Where keys leave the address and body asking for the keywords: a source
// that takes several keywords a request asks for the list, "{keywords}".
KeywordPlaces AsksOf(const std::vector<IniFile::Key>& keys, const SuggestProfile& profile) {
    return KeywordPlacesOf(keys, profile.request);
}

KeywordPlaces AsksOf(const std::vector<IniFile::Key>& keys, const VolumeProfile& profile) {
    std::size_t perRequest = profile.keywordsPerRequest;
    for (const IniFile::Key& key : keys)
        if (IniFile::SameName(key.name, "KeywordsPerRequest") && key.hasValue)
            if (const auto n = Whole(key.Value(), 1, static_cast<int>(kMostKeywordsPerRequest)))
                perRequest = static_cast<std::size_t>(*n);
    return KeywordPlacesOf(keys, profile.request, perRequest > 1 ? "keywords" : "keyword");
}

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

class SectionReader {
public:
    SectionReader(SourceSettings& settings, const std::string& fileName, const PresetLibrary& presets)
        : settings_(settings), file_(fileName), presets_(presets) {}

    template <typename Profile> void Read(const IniFile::Section& section, Profile& profile, const char* kind) {
        const IniFile::Key* preset = nullptr;
        for (const IniFile::Key& key : section.keys)
            if (IniFile::SameName(key.name, "Preset")) {
                preset = &key;
                if (key.hasValue)
                    ApplyPreset(profile, kind, key);
                break;
            }
        const KeywordPlaces asks = AsksOf(section.keys, profile);
        std::unordered_set<std::string> seenKeys;
        for (const IniFile::Key& key : section.keys) {
            if (!key.hasValue) {
                Problem(file_, key.line, kNoEquals);
                continue;
            }
            if (!seenKeys.insert(FoldedAscii(key.name)).second) {
                Problem(file_, key.line, key.name + " stands twice in [" + section.name + "]; the first one counts");
                continue;
            }
            if (&key == preset)
                continue;
            if (std::string why = SetKey(profile, key, asks); !why.empty())
                Problem(file_, key.line, std::move(why));
        }
    }

private:
    void Problem(const std::string& file, int line, std::string what) {
        settings_.problems.push_back({file, line, std::move(what)});
    }

    template <typename Profile> void ApplyPreset(Profile& profile, const char* kind, const IniFile::Key& key) {
        const std::string name = key.Value();
        if (name.empty())
            return;
        const Preset* preset = presets_.Find(name, kind);
        if (!preset) {
            std::string known;
            for (const Preset* p : presets_.OfKind(kind))
                known += (known.empty() ? "" : ", ") + Quoted(p->name);
            Problem(file_, key.line,
                    "no preset is named " + Quoted(name) +
                        (known.empty() ? "; the presets folder beside the program holds none of this kind"
                                       : "; the presets are " + known));
            return;
        }
        Profile fresh;
        fresh.request.country = profile.request.country;
        fresh.request.language = profile.request.language;
        fresh.request.preset = preset->name;
        NameAfter(fresh, *preset);
        const KeywordPlaces asks = AsksOf(preset->keys, fresh);
        for (const IniFile::Key& k : preset->keys) {
            std::string why = k.hasValue ? SetKey(fresh, k, asks) : std::string(kNoEquals);
            if (!why.empty())
                Problem(preset->file, k.line, std::move(why));
        }
        profile = std::move(fresh);
    }

    SourceSettings& settings_;
    const std::string& file_;
    const PresetLibrary& presets_;
};
} // namespace

bool IsSourceSection(std::string_view section) {
    return IniFile::SameName(section, kSuggestSection) || IniFile::SameName(section, kVolumeSection);
}

void ApplySourceFile(SourceSettings& settings, const std::string& fileName, std::string_view text,
                     const PresetLibrary& presets) {
    SectionReader reader(settings, fileName, presets);
    const IniFile ini = IniFile::Parse(text);
    std::unordered_set<std::string> seenSections;
    for (const IniFile::Section& section : ini.Sections()) {
        // A section given twice is named by the engine columns' reader.
        if (!IsSourceSection(section.name) || !seenSections.insert(FoldedAscii(section.name)).second)
            continue;
        if (IniFile::SameName(section.name, kSuggestSection))
            reader.Read(section, settings.suggest, kSuggestPresetKind);
        else
            reader.Read(section, settings.volume, kVolumePresetKind);
    }
}

void SetSearchPlace(SourceSettings& settings, const SearchPlace& place) {
    for (EngineProfile* request : {&settings.suggest.request, &settings.volume.request}) {
        request->country = place.country;
        request->language = place.language;
    }
}

} // namespace tw
