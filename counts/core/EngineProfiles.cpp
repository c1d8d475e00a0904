#include "counts/core/EngineProfiles.h"

#include "base/Ascii.h"
#include "base/IniFile.h"
#include "web/core/JsonReply.h"
#include "web/core/Placeholders.h"
#include "web/core/Secrets.h"

#include <cctype>
#include <charconv>
#include <unordered_set>

namespace tw {

namespace {
constexpr int kMaxPauseMs = 3600000;
constexpr int kMaxConcurrency = 32;
constexpr std::size_t kMaxProblemsShown = 20;

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && IniFile::SameName(text.substr(0, prefix.size()), prefix);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A line without "=" may be a key pasted alone: its text is never shown.
constexpr const char* kNoEquals = "the line has no \"=\"";

// A proxy address with its login, if any, left out: "socks5://…@host:1080".
std::string WithoutLogin(std::string_view proxy) {
    const auto scheme = proxy.find("://");
    const auto at = proxy.rfind('@');
    if (scheme == std::string_view::npos || at == std::string_view::npos || at < scheme)
        return std::string(proxy);
    return std::string(proxy.substr(0, scheme + 3)) + kMaskedSecret + std::string(proxy.substr(at));
}

std::optional<int> Number(std::string_view text, int least, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

// Where a section's key ends up: its own value when the section gives one,
// else what the profile holds.
std::string FinalValue(const IniFile::Section& section, std::string_view name, const std::string& current) {
    for (const IniFile::Key& key : section.keys)
        if (IniFile::SameName(key.name, name) && key.hasValue)
            return key.Value();
    return current;
}

std::string FinalValue(const std::vector<IniFile::Key>& keys, std::string_view name, const std::string& current) {
    return FinalValue(IniFile::Section{{}, 0, keys}, name, current);
}

std::string CheckAddress(const std::string& address, const KeywordPlaces& asks) {
    if (!StartsWithFolded(address, "http://") && !StartsWithFolded(address, "https://"))
        return "Address must begin with http:// or https://";
    if (!Placeholders::Holds(address, asks.name) && !asks.body)
        return "Address must hold {" + asks.name + "} (or the Body must)";
    EngineProfile probe;
    probe.address = address;
    if (!ParseHttpAddress(EngineAddress(probe, true, "keyword")))
        return "Address names no usable host and port";
    return {};
}

std::optional<bool> YesOrNo(std::string_view text) {
    for (const char* yes : {"yes", "true", "on", "1"})
        if (EqualsNoCase(text, yes))
            return true;
    for (const char* no : {"no", "false", "off", "0"})
        if (EqualsNoCase(text, no))
            return false;
    return std::nullopt;
}

bool HasControlCharacter(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

bool IsLetters(std::string_view text) {
    for (const char c : text)
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// "en", "pt-BR", "zh-Hant": what search services take for a language.
bool IsLanguageTag(std::string_view text) {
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

// The header number of "Header1" ... "Header9", or 0.
int HeaderNumber(std::string_view key) {
    if (key.size() == 7 && StartsWithFolded(key, "Header") && key[6] >= '1' && key[6] <= '9')
        return key[6] - '0';
    return 0;
}

} // namespace

KeywordPlaces KeywordPlacesOf(const std::vector<IniFile::Key>& keys, const EngineProfile& profile, std::string name) {
    KeywordPlaces asks;
    asks.address = Placeholders::Holds(FinalValue(keys, "Address", profile.address), name);
    asks.body = Placeholders::Holds(FinalValue(keys, "Body", profile.body), name);
    asks.name = std::move(name);
    return asks;
}

std::optional<std::string> SetRequestKey(EngineProfile& profile, const std::string& name, std::string& value,
                                         const KeywordPlaces& asks) {
    const auto is = [&name](std::string_view known) { return IniFile::SameName(name, known); };
    if (is("Address")) {
        std::string problem = CheckAddress(value, asks);
        if (problem.empty()) {
            profile.address = std::move(value);
            profile.host.reset();
        }
        return problem;
    }
    if (is("PauseMs") || is("JitterMs")) {
        const auto ms = Number(value, 0, kMaxPauseMs);
        if (!ms)
            return name + " is not a number of milliseconds from 0 to " + std::to_string(kMaxPauseMs) + ": " +
                   Quoted(value);
        (is("PauseMs") ? profile.pauseMs : profile.jitterMs) = *ms;
        return std::string();
    }
    if (is("Concurrency")) {
        const auto n = Number(value, 1, kMaxConcurrency);
        if (!n)
            return "Concurrency is not a number of requests from 1 to " + std::to_string(kMaxConcurrency) + ": " +
                   Quoted(value);
        profile.concurrency = *n;
        return std::string();
    }
    if (is("UserAgent")) {
        std::string problem = CheckUserAgent(value);
        if (!problem.empty())
            return "UserAgent: " + problem;
        profile.userAgent = std::move(value);
        return std::string();
    }
    if (const int n = HeaderNumber(name)) {
        if (!value.empty()) {
            const std::string problem = CheckExtraHeader(value);
            if (!problem.empty())
                return name + ": " + problem;
        }
        profile.headers[static_cast<std::size_t>(n - 1)] = std::move(value);
        return std::string();
    }
    if (is("Method")) {
        if (!value.empty() && !EqualsNoCase(value, "GET") && !EqualsNoCase(value, "POST"))
            return "Method is not GET or POST: " + Quoted(value);
        profile.method = EqualsNoCase(value, "POST") ? "POST" : "";
        return std::string();
    }
    if (is("Body")) {
        if (!Placeholders::Holds(value, asks.name) && !asks.address)
            return "Body must hold {" + asks.name + "} (or the Address must)";
        profile.body = std::move(value);
        return std::string();
    }
    if (is("ContentType")) {
        std::string problem = CheckUserAgent(value);
        if (!problem.empty())
            return "ContentType: " + problem;
        profile.contentType = std::move(value);
        return std::string();
    }
    if (is("ApiKey")) {
        if (HasControlCharacter(value))
            return "ApiKey holds a line break or another control character";
        profile.apiKey = std::move(value);
        return std::string();
    }
    if (is("Login")) {
        if (HasControlCharacter(value))
            return "Login holds a line break or another control character";
        if (!value.empty() && value.find(':') == std::string::npos && value != "{apikey}")
            return "Login is not login:password (nor {apikey})";
        profile.login = std::move(value);
        return std::string();
    }
    if (is("ErrorPath")) {
        std::string problem;
        if (!value.empty() && !ParseJsonPath(value, &problem))
            return name + " " + Quoted(value) + " is not a path: " + problem;
        profile.errorPath = std::move(value);
        return std::string();
    }
    if (is("ErrorUnless")) {
        profile.errorUnless = std::move(value);
        return std::string();
    }
    return std::nullopt;
}

namespace {

// Sets one key of an engine column; the problem when it cannot be used.
std::string SetEngineKey(EngineProfile& engine, const std::string& name, std::string value, const KeywordPlaces& asks) {
    const auto is = [&name](std::string_view known) { return IniFile::SameName(name, known); };
    if (auto problem = SetRequestKey(engine, name, value, asks))
        return *problem;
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
        if (!value.empty() && !ParseJsonPath(value, &problem))
            return name + " " + Quoted(value) + " is not a path: " + problem;
        engine.countPath = std::move(value);
        return {};
    }
    if (is("DigitsOnly")) {
        const auto on = YesOrNo(value);
        if (!on)
            return "DigitsOnly is neither yes nor no: " + Quoted(value);
        engine.digitsOnly = *on;
        return {};
    }
    return "unknown key " + Quoted(name) + " in [" + engine.name +
           "]; the keys are Preset, Address, Method, Body, ContentType, Login, ApiKey, CountPath, ErrorPath, "
           "ErrorUnless, DigitsOnly, SkipFrom, SkipTo, CountFrom, CountTo, PauseMs, JitterMs, Concurrency, "
           "UserAgent and Header1 to Header9";
}

class FileReader {
public:
    FileReader(EngineSettings& settings, const std::string& fileName) : settings_(settings), file_(fileName) {}

    void Read(const IniFile& ini) {
        // Folded names in a set: a file of thousands of keys must not compare
        // each with every earlier one (IniFile::SameName folds ASCII letters).
        std::unordered_set<std::string> seenSections;
        for (const IniFile::Section& section : ini.Sections()) {
            if (section.line == 0) {
                for (const IniFile::Key& key : section.keys)
                    Problem(key.line, key.hasValue ? Quoted(key.name) + " stands before any section"
                                                   : kNoEquals + std::string(" and stands before any section"));
                continue;
            }
            if (!seenSections.insert(FoldedAscii(section.name)).second) {
                Problem(section.line, "[" + section.name + "] stands twice; only the first one counts");
                continue;
            }
            ReadSection(section);
        }
    }

private:
    void Problem(int line, std::string what) { settings_.problems.push_back({file_, line, std::move(what)}); }

    void ReadSection(const IniFile::Section& section) {
        EngineProfile* engine = nullptr;
        std::size_t column = 0;
        for (std::size_t e = 0; e < settings_.engines.size(); ++e)
            if (IniFile::SameName(settings_.engines[e].name, section.name)) {
                engine = &settings_.engines[e];
                column = e;
            }
        const bool network = IniFile::SameName(section.name, "Network");
        const bool search = IniFile::SameName(section.name, "Search");
        // [Suggest] and [Volume] are read by the suggestion sources.
        if (!engine && !network && !search &&
            (IniFile::SameName(section.name, "Suggest") || IniFile::SameName(section.name, "Volume")))
            return;
        if (!engine && !network && !search) {
            Problem(section.line, "unknown section [" + section.name +
                                      "]; the sections are [Google], [Yahoo], [Msn], [Search], [Suggest], [Volume] "
                                      "and [Network]");
            return;
        }
        // A preset goes first, wherever it stands in the section.
        const IniFile::Key* preset = nullptr;
        if (engine)
            for (const IniFile::Key& key : section.keys)
                if (IniFile::SameName(key.name, "Preset")) {
                    preset = &key;
                    if (key.hasValue)
                        ApplyPreset(*engine, column, key);
                    break;
                }
        // Taken once: each key is checked against what the section ends with.
        const KeywordPlaces asks = engine ? KeywordPlacesOf(section.keys, *engine) : KeywordPlaces{};
        std::unordered_set<std::string> seenKeys;
        for (const IniFile::Key& key : section.keys) {
            if (!key.hasValue) {
                Problem(key.line, kNoEquals);
                continue;
            }
            if (!seenKeys.insert(FoldedAscii(key.name)).second) {
                Problem(key.line, key.name + " stands twice in [" + section.name + "]; the first one counts");
                continue;
            }
            if (&key == preset)
                continue;
            std::string problem;
            if (engine)
                problem = SetEngineKey(*engine, key.name, key.Value(), asks);
            else
                problem = network ? SetNetworkKey(key) : SetSearchKey(key);
            if (!problem.empty())
                Problem(key.line, problem);
        }
    }

    void ApplyPreset(EngineProfile& engine, std::size_t column, const IniFile::Key& key) {
        const std::string name = key.Value();
        if (name.empty())
            return;
        const Preset* preset = settings_.presets.Find(name, kCountsPresetKind);
        if (!preset) {
            std::string known;
            for (const Preset* p : settings_.presets.OfKind(kCountsPresetKind))
                known += (known.empty() ? "" : ", ") + Quoted(p->name);
            Problem(key.line, "no preset is named " + Quoted(name) +
                                  (known.empty() ? "; the presets folder beside the program holds none"
                                                 : "; the presets are " + known));
            return;
        }
        EngineProfile fresh = BuiltInEngines()[column];
        fresh.country = engine.country;
        fresh.language = engine.language;
        fresh.preset = preset->name;
        const KeywordPlaces asks = KeywordPlacesOf(preset->keys, fresh);
        for (const IniFile::Key& k : preset->keys) {
            const std::string problem =
                k.hasValue ? SetEngineKey(fresh, k.name, k.Value(), asks) : std::string(kNoEquals);
            if (!problem.empty())
                settings_.problems.push_back({preset->file, k.line, problem});
        }
        engine = std::move(fresh);
    }

    std::string SetNetworkKey(const IniFile::Key& key) {
        const std::string value = key.Value();
        if (IniFile::SameName(key.name, "ParallelEngines")) {
            const auto on = YesOrNo(value);
            if (!on)
                return "ParallelEngines is neither yes nor no: " + Quoted(value);
            settings_.parallelEngines = *on;
            return {};
        }
        if (!IniFile::SameName(key.name, "Proxy"))
            return "unknown key " + Quoted(key.name) + " in [Network]; the keys are Proxy and ParallelEngines";
        if (value.empty()) {
            settings_.proxy = {};
            return {};
        }
        const auto proxy = ParseProxy(value);
        if (!proxy)
            return "Proxy is not socks5://host:port or http://host:port: " + Quoted(WithoutLogin(value));
        settings_.proxy = *proxy;
        return {};
    }

    std::string SetSearchKey(const IniFile::Key& key) {
        const std::string value = key.Value();
        const SearchPlace defaults;
        if (IniFile::SameName(key.name, "Country")) {
            if (!value.empty() && (value.size() != 2 || !IsLetters(value)))
                return "Country is not a two-letter country code such as us or de: " + Quoted(value);
            settings_.search.country = value.empty() ? defaults.country : FoldedAscii(value);
        } else if (IniFile::SameName(key.name, "Language")) {
            if (!value.empty() && !IsLanguageTag(value))
                return "Language is not a language code such as en or pt-BR: " + Quoted(value);
            settings_.search.language = value.empty() ? defaults.language : value;
        } else {
            return "unknown key " + Quoted(key.name) + " in [Search]; the keys are Country and Language";
        }
        for (EngineProfile& e : settings_.engines) {
            e.country = settings_.search.country;
            e.language = settings_.search.language;
        }
        return {};
    }

    EngineSettings& settings_;
    std::string file_;
};
} // namespace

void ApplyEngineFile(EngineSettings& settings, const std::string& fileName, std::string_view text) {
    FileReader(settings, fileName).Read(IniFile::Parse(text));
}

std::string EngineProblemsMessage(const std::vector<ProfileProblem>& problems) {
    std::string text = "Some lines of the engine settings could not be used. Their settings keep their earlier "
                       "values; every other line applies.\n";
    for (std::size_t i = 0; i < problems.size() && i < kMaxProblemsShown; ++i)
        text += "\n" + problems[i].file + ", line " + std::to_string(problems[i].line) + ": " + problems[i].what;
    if (problems.size() > kMaxProblemsShown)
        text += "\n... and " + std::to_string(problems.size() - kMaxProblemsShown) + " more";
    return text;
}

} // namespace tw
