/*
 * Reads the engine columns' settings from a settings file. A reader for each engine section, for
 * [Search] and for [Network] is registered with a SettingsReader. Each reader passes keys one by
 * one to a setter that changes the settings or returns a problem, an empty text meaning none. A
 * preset rebuilds its column from the built-in profile, and [Search] copies its values into every
 * engine's request. The readers hold settings by reference, so the settings must outlive the
 * reader's Read.
 */
#include "counts/core/EngineProfiles.h"

#include "base/Ascii.h"
#include "base/IniFile.h"
#include "sources/core/Countries.h"
#include "web/core/JsonReply.h"
#include "web/core/Secrets.h"

#include <cctype>

namespace tw {

namespace {

// A proxy address with its login, if any, left out: "socks5://…@host:1080".
std::string WithoutLogin(std::string_view proxy) {
    const auto scheme = proxy.find("://");
    const auto at = proxy.rfind('@');
    if (scheme == std::string_view::npos || at == std::string_view::npos || at < scheme)
        return std::string(proxy);
    return std::string(proxy.substr(0, scheme + 3)) + kMaskedSecret + std::string(proxy.substr(at));
}

bool IsLetters(std::string_view text) {
    for (const char c : text)
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// "en", "pt-BR", "zh-Hant": what search services take for a language.
bool IsLanguageTag(std::string_view text) {
    // Only the first dash splits the tag. The part before it needs two or three letters and the
    // rest two to four letters or digits, so "en-US-x" fails on its second dash.
    const auto dash = text.find('-');
    const std::string_view main = text.substr(0, dash);
    if (main.size() < 2 || main.size() > 3 || !IsLetters(main))
        return false;
    if (dash == std::string_view::npos)
        return true;
    const std::string_view region = text.substr(dash + 1);
    if (region.size() < 2 || region.size() > 4)
        return false;
    for (const char c : region)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Sets one key of an engine column; the problem when it cannot be used.
std::string SetEngineKey(EngineProfile& engine, const std::string& name, std::string value, const KeywordPlaces& asks) {
    // Request keys are tried first, then the engine's own, then the result-link keys. An engaged
    // answer from a shared setter is returned as it stands, and a name that none of them takes
    // ends in the list of every key.
    const auto is = [&name](std::string_view known) { return IniFile::SameName(name, known); };
    if (auto problem = SetRequestKey(engine.request, name, value, asks))
        return *problem;
    // Skip markers may be empty, while either count marker must hold text.
    if (is("SkipFrom") || is("SkipTo")) {
        (is("SkipFrom") ? engine.skipFrom : engine.skipTo) = std::move(value);
        return {};
    }
    if (is("CountFrom") || is("CountTo")) {
        if (value.empty())
            return name + " is empty; the count needs both of its markers";
        (is("CountFrom") ? engine.countFrom : engine.countTo) = std::move(value);
        return {};
    }
    if (is("CountPath")) {
        std::string problem;
        // An empty path is allowed and leaves CountOf cutting the count between the markers; any
        // other path must parse here.
        if (!value.empty() && !ParseJsonPath(value, &problem))
            return name + " " + Quoted(value) + " is not a path: " + problem;
        engine.countPath = std::move(value);
        return {};
    }
    if (is("DigitsOnly")) {
        // Text that YesOrNo cannot read leaves the old setting.
        const auto on = YesOrNo(value);
        if (!on)
            return "DigitsOnly is neither yes nor no: " + Quoted(value);
        engine.digitsOnly = *on;
        return {};
    }
    if (auto problem = SetResultLinkKey(engine.resultLinks, name, value))
        return *problem;
    return "unknown key " + Quoted(name) + " in [" + engine.name +
           "]; the keys are Preset, Address, Method, Body, ContentType, Login, ApiKey, CountPath, " +
           std::string(kResultLinkKeys) +
           ", ErrorPath, ErrorUnless, DigitsOnly, SkipFrom, SkipTo, CountFrom, CountTo, PauseMs, JitterMs, "
           "Concurrency, UserAgent, Header1 to Header9, PricePerRequest and PricePerKeyword";
}

std::string SetNetworkKey(EngineSettings& settings, const IniFile::Key& key) {
    const std::string value = key.Value();
    if (IniFile::SameName(key.name, "ParallelEngines")) {
        const auto on = YesOrNo(value);
        if (!on)
            return "ParallelEngines is neither yes nor no: " + Quoted(value);
        settings.parallelEngines = *on;
        return {};
    }
    if (!IniFile::SameName(key.name, "Proxy"))
        return "unknown key " + Quoted(key.name) + " in [Network]; the keys are Proxy and ParallelEngines";
    // An empty Proxy resets the setting to its default.
    if (value.empty()) {
        settings.proxy = {};
        return {};
    }
    const auto proxy = ParseProxy(value);
    // The value is quoted with its login masked, so no password reaches the problem list.
    if (!proxy)
        return "Proxy is not socks5://host:port or http://host:port: " + Quoted(WithoutLogin(value));
    settings.proxy = *proxy;
    return {};
}

std::string SetSearchKey(EngineSettings& settings, const IniFile::Key& key) {
    const std::string value = key.Value();
    // An empty Country or Language restores the value of a fresh SearchPlace. Otherwise the
    // country is stored folded and the language as written.
    const SearchPlace defaults;
    if (IniFile::SameName(key.name, "Country")) {
        if (!value.empty() && (value.size() != 2 || !IsLetters(value)))
            return "Country is not a two-letter country code such as us or de: " + Quoted(value);
        // Kept as written ("uk" stays "uk" for services that take it); its
        // location code is gb's.
        if (!value.empty() && !CountryCodeOf(value))
            return "Country " + Quoted(value) + " is no country's code; codes are such as us, gb or de";
        settings.search.country = value.empty() ? defaults.country : FoldedAscii(value);
    } else if (IniFile::SameName(key.name, "Language")) {
        if (!value.empty() && !IsLanguageTag(value))
            return "Language is not a language code such as en or pt-BR: " + Quoted(value);
        if (!value.empty() && !LanguageCodeOf(value))
            return "Language " + Quoted(value) + " is no language's code; codes are such as en, de or pt-BR";
        settings.search.language = value.empty() ? defaults.language : value;
    } else {
        return "unknown key " + Quoted(key.name) + " in [Search]; the keys are Country and Language";
    }
    // Both values are copied into every engine's request after each key, so [Search] reaches all
    // columns, and a later preset carries them over.
    for (EngineProfile& e : settings.engines) {
        e.request.country = settings.search.country;
        e.request.language = settings.search.language;
    }
    return {};
}

// Reads one engine column's section: a preset first, then its own keys.
void ReadEngineSection(EngineSettings& settings, std::size_t column, const IniFile::Section& section,
                       const SettingsContext& context) {
    EngineProfile& engine = settings.engines[column];
    // A preset rebuilds the column from its built-in profile instead of editing it, so values set
    // on the column before are dropped. Only the country, the language and the preset's name carry
    // into the copy.
    const auto applyPreset = [&](const IniFile::Key& key) {
        const Preset* preset = PresetNamedBy(key, kCountsPresetKind, context, settings.problems,
                                             "; the presets folder beside the program holds none");
        // When PresetNamedBy gives no preset, the column is left as it was.
        if (!preset)
            return;
        EngineProfile fresh = BuiltInEngines()[column];
        fresh.request.country = engine.request.country;
        fresh.request.language = engine.request.language;
        fresh.request.preset = preset->name;
        // The keyword places come from the preset's keys, read against the fresh request.
        const KeywordPlaces asks = KeywordPlacesOf(preset->keys, fresh.request);
        ApplyPresetKeys(
            *preset, [&](const IniFile::Key& k) { return SetEngineKey(fresh, k.name, k.Value(), asks); },
            settings.problems);
        // The column is replaced only after every preset key has gone to the copy.
        engine = std::move(fresh);
    };
    ReadSectionKeys(section, context.file, settings.problems, applyPreset, [&]() -> KeySetter {
        // The factory reads the section's keyword places against the column's request at the
        // moment it is called; the setter it returns writes into the column by reference.
        return [&engine, asks = KeywordPlacesOf(section.keys, engine.request)](const IniFile::Key& key) {
            return SetEngineKey(engine, key.name, key.Value(), asks);
        };
    });
}

// [Search] and [Network]: keys of their own, no preset.
void ReadPlainSection(EngineSettings& settings, const IniFile::Section& section, const SettingsContext& context,
                      std::string (*set)(EngineSettings&, const IniFile::Key&)) {
    ReadSectionKeys(section, context.file, settings.problems, {}, [&]() -> KeySetter {
        return [&settings, set](const IniFile::Key& key) { return set(settings, key); };
    });
}

} // namespace

void RegisterEngineSections(SettingsReader& reader, EngineSettings& settings) {
    // Each engine's reader is registered under the engine's name and keeps its index and settings
    // by reference, so a section of that name reads into that column.
    for (std::size_t e = 0; e < settings.engines.size(); ++e)
        reader.Register(settings.engines[e].name,
                        [&settings, e](const IniFile::Section& section, const SettingsContext& context) {
                            ReadEngineSection(settings, e, section, context);
                        });
    reader.Register("Search", [&settings](const IniFile::Section& section, const SettingsContext& context) {
        ReadPlainSection(settings, section, context, SetSearchKey);
    });
}

void RegisterNetworkSection(SettingsReader& reader, EngineSettings& settings) {
    reader.Register("Network", [&settings](const IniFile::Section& section, const SettingsContext& context) {
        ReadPlainSection(settings, section, context, SetNetworkKey);
    });
}

void ApplyEngineFile(EngineSettings& settings, const std::string& fileName, std::string_view text) {
    SettingsReader reader;
    RegisterEngineSections(reader, settings);
    // Read by the suggestion sources.
    reader.Register("Suggest", {});
    reader.Register("Volume", {});
    // Read by the Sources dialog only.
    reader.Register(kKeysSection, {});
    RegisterNetworkSection(reader, settings);
    // Reading runs only after every section is registered, and the file's problems join
    // settings.problems.
    reader.Read(fileName, text, settings.presets, settings.problems);
}

} // namespace tw
