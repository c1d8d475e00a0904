#include "counts/core/EngineProfiles.h"

#include "base/Ascii.h"
#include "base/IniFile.h"

#include <cctype>
#include <charconv>
#include <unordered_set>

namespace tw {

namespace {
constexpr int kMaxPauseMs = 3600000;
constexpr std::size_t kMaxProblemsShown = 20;

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && IniFile::SameName(text.substr(0, prefix.size()), prefix);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::optional<int> Milliseconds(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 || value > kMaxPauseMs)
        return std::nullopt;
    return value;
}

std::string CheckAddress(const std::string& address) {
    if (!StartsWithFolded(address, "http://") && !StartsWithFolded(address, "https://"))
        return "Address must begin with http:// or https://";
    if (address.find("{keyword}") == std::string::npos)
        return "Address must hold {keyword}";
    EngineProfile probe;
    probe.address = address;
    if (!ParseHttpAddress(EngineAddress(probe, true, "keyword")))
        return "Address names no usable host and port";
    return {};
}

// The header number of "Header1" ... "Header9", or 0.
int HeaderNumber(std::string_view key) {
    if (key.size() == 7 && StartsWithFolded(key, "Header") && key[6] >= '1' && key[6] <= '9')
        return key[6] - '0';
    return 0;
}

} // namespace

std::optional<std::string> SetRequestKey(EngineProfile& profile, const std::string& name, std::string& value) {
    const auto is = [&name](std::string_view known) { return IniFile::SameName(name, known); };
    if (is("Address")) {
        std::string problem = CheckAddress(value);
        if (problem.empty()) {
            profile.address = std::move(value);
            profile.host.reset();
        }
        return problem;
    }
    if (is("PauseMs") || is("JitterMs")) {
        const auto ms = Milliseconds(value);
        if (!ms)
            return name + " is not a number of milliseconds from 0 to " + std::to_string(kMaxPauseMs) + ": " +
                   Quoted(value);
        (is("PauseMs") ? profile.pauseMs : profile.jitterMs) = *ms;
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
    return std::nullopt;
}

namespace {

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
                    Problem(key.line, Quoted(key.name) + " stands before any section");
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
        for (EngineProfile& e : settings_.engines)
            if (IniFile::SameName(e.name, section.name))
                engine = &e;
        const bool network = IniFile::SameName(section.name, "Network");
        // [Suggest] and [Volume] are read by the suggestion sources.
        if (!engine && !network &&
            (IniFile::SameName(section.name, "Suggest") || IniFile::SameName(section.name, "Volume")))
            return;
        if (!engine && !network) {
            Problem(section.line,
                    "unknown section [" + section.name +
                        "]; the sections are [Google], [Yahoo], [Msn], [Suggest], [Volume] and [Network]");
            return;
        }
        std::unordered_set<std::string> seenKeys;
        for (const IniFile::Key& key : section.keys) {
            if (!seenKeys.insert(FoldedAscii(key.name)).second) {
                Problem(key.line, key.name + " stands twice in [" + section.name + "]; the first one counts");
                continue;
            }
            if (!key.hasValue) {
                Problem(key.line, Quoted(key.name) + " has no \"=\"");
                continue;
            }
            const std::string problem = engine ? SetEngineKey(*engine, key.name, key.Value()) : SetNetworkKey(key);
            if (!problem.empty())
                Problem(key.line, problem);
        }
    }

    // Sets one key; the problem when it cannot be used.
    static std::string SetEngineKey(EngineProfile& engine, const std::string& name, std::string value) {
        const auto is = [&name](std::string_view known) { return IniFile::SameName(name, known); };
        if (auto problem = SetRequestKey(engine, name, value))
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
        return "unknown key " + Quoted(name) + " in [" + engine.name +
               "]; the keys are Address, SkipFrom, SkipTo, CountFrom, CountTo, PauseMs, JitterMs, UserAgent and "
               "Header1 to Header9";
    }

    std::string SetNetworkKey(const IniFile::Key& key) {
        if (!IniFile::SameName(key.name, "Proxy"))
            return "unknown key " + Quoted(key.name) + " in [Network]; the key is Proxy";
        const std::string value = key.Value();
        if (value.empty()) {
            settings_.proxy = {};
            return {};
        }
        const auto proxy = ParseProxy(value);
        if (!proxy)
            return "Proxy is not socks5://host:port or http://host:port: " + Quoted(value);
        settings_.proxy = *proxy;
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
