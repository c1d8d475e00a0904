/*
 * Loads the service presets of a folder and answers questions about one: which preset a settings
 * line names, and how its key must look. A preset is made of the keys that stand before any
 * section of its file, with Name, Kind and KeyFormat pulled out, and of its leading ";" lines as
 * its description. Lookups fold names so they can be written loosely. The key checks search the
 * values for {apikey} placeholders.
 */
#include "sources/core/Presets.h"

#include "base/Ascii.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tw {

namespace {
constexpr std::uintmax_t kMaxPresetBytes = 65536;

std::string StemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

std::vector<std::string> LeadingComments(std::string_view text) {
    std::vector<std::string> lines;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = TrimAsciiSpace(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The first line that is blank or does not start with ";" ends the description; a line of
        // ";" alone gives an empty entry, which is the paragraph break.
        if (line.empty() || line.front() != ';')
            break;
        lines.emplace_back(TrimAsciiSpace(line.substr(1)));
    }
    return lines;
}

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The sequence length comes from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2,
        // 1110xxxx gives 3 and 11110xxx gives 4. Anything else, a stray 10xxxxxx byte included,
        // gives 0 and fails, as does a sequence cut off by the end.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > text.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2)
                return false;
        i += n;
    }
    return true;
}

bool HoldsAnywhere(const Preset& preset, std::string_view placeholder) {
    for (const IniFile::Key& key : preset.keys)
        if (key.Value().find(placeholder) != std::string::npos)
            return true;
    return false;
}

// The closing brace matters: a Login value holding only "{apikey1}" does not make the key the
// login.
bool IsLoginKey(const Preset& preset) {
    for (const IniFile::Key& key : preset.keys)
        if (IniFile::SameName(key.name, "Login") && key.Value().find("{apikey}") != std::string::npos)
            return true;
    return false;
}
} // namespace

std::string PresetLibrary::Folded(std::string_view name) {
    std::string out;
    // "SerpApi (Google)", "serpapi-google" and "SERPAPI_GOOGLE" all fold to one string.
    for (const char c : name)
        if (std::string_view(" -_.()").find(c) == std::string_view::npos)
            out.push_back(FoldAscii(c));
    return out;
}

void PresetLibrary::Add(const std::string& path, std::string_view text) {
    Preset preset;
    preset.file = path;
    const IniFile ini = IniFile::Parse(text);
    for (const IniFile::Section& section : ini.Sections()) {
        // Only keys before any section belong to a preset; any sections in the file are ignored.
        if (section.line != 0)
            continue;
        for (const IniFile::Key& key : section.keys) {
            // When Name, Kind or KeyFormat is repeated, the last one wins. Every other key is kept
            // as written, even one without "=", which ApplyPresetKeys then reports.
            if (IniFile::SameName(key.name, "Name"))
                preset.name = key.Value();
            else if (IniFile::SameName(key.name, "Kind"))
                preset.kind = key.Value();
            else if (IniFile::SameName(key.name, "KeyFormat"))
                preset.keyFormat = key.Value();
            else
                preset.keys.push_back(key);
        }
    }
    if (preset.name.empty())
        preset.name = StemOf(path);
    preset.about = LeadingComments(text);
    presets_.push_back(std::move(preset));
}

const Preset* PresetLibrary::Find(std::string_view name, std::string_view kind) const {
    const std::string wanted = Folded(name);
    // A name that folds to nothing, such as "--", matches no preset, not even one whose name also
    // folds to nothing.
    if (wanted.empty())
        return nullptr;
    for (const Preset& p : presets_)
        if (IniFile::SameName(p.kind, kind) && (Folded(p.name) == wanted || Folded(StemOf(p.file)) == wanted))
            return &p;
    return nullptr;
}

std::vector<const Preset*> PresetLibrary::OfKind(std::string_view kind) const {
    std::vector<const Preset*> out;
    for (const Preset& p : presets_)
        if (IniFile::SameName(p.kind, kind))
            out.push_back(&p);
    std::stable_sort(out.begin(), out.end(),
                     [](const Preset* a, const Preset* b) { return FoldedAscii(a->name) < FoldedAscii(b->name); });
    return out;
}

std::string PresetEntryName(const Preset& preset) {
    return StemOf(preset.file);
}

bool TakesKey(const Preset& preset) {
    return HoldsAnywhere(preset, "{apikey");
}

std::string KeyFormatOf(const Preset& preset) {
    if (!TakesKey(preset))
        return {};
    if (!preset.keyFormat.empty())
        return preset.keyFormat;
    if (IsLoginKey(preset))
        return "login:password";
    if (HoldsAnywhere(preset, "{apikey1}") || HoldsAnywhere(preset, "{apikey2}"))
        return "key:cx";
    return "API key";
}

std::string KeyProblem(const Preset& preset, std::string_view key) {
    if (key.empty() || !TakesKey(preset))
        return {};
    // Any byte at or below 0x20 (space, tab, line breaks, other controls) or 0x7F is refused;
    // bytes above 0x7F pass because of the unsigned cast.
    for (const char c : key)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return "The " + preset.name + " key holds a space or a line break; paste it again without them.";
    const std::string format = KeyFormatOf(preset);
    // A KeyFormat holding ":", such as "login:password", also asks for two parts. "abc:def"
    // passes; ":def" fails with colon 0, "abc:" with colon + 1 == size, and "abcdef" with no
    // colon.
    const bool twoParts = IsLoginKey(preset) || HoldsAnywhere(preset, "{apikey1}") ||
                          HoldsAnywhere(preset, "{apikey2}") || format.find(':') != std::string::npos;
    const auto colon = key.find(':');
    if (twoParts && (colon == std::string_view::npos || colon == 0 || colon + 1 == key.size()))
        return "The " + preset.name + " key is two parts joined by a colon (" + format + "); the key given is not.";
    return {};
}

std::string CleanKey(std::string_view key) {
    std::string out;
    // The text is trimmed first, then CR and LF inside are dropped; spaces and tabs inside stay,
    // so KeyProblem can report them.
    for (const char c : TrimAsciiSpace(key))
        if (c != '\r' && c != '\n')
            out.push_back(c);
    return out;
}

std::string PresetDescription(const Preset& preset) {
    const std::string file = std::filesystem::path(preset.file).filename().string();
    std::string text;
    for (const std::string& line : preset.about)
        text += (text.empty() ? "" : "\n") + line;
    if (!IsUtf8(text))
        return "The description in " + file + " is not UTF-8 text, so it is not shown; the preset works as it is.";
    if (TrimAsciiSpace(text).empty())
        return "The preset file " + file + " has no description (comments starting with \";\" above its first line).";
    return text;
}

PresetLibrary LoadPresetFolder(const std::string& folder) {
    PresetLibrary library;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // With an error_code, a missing folder or a failed step sets error instead of throwing, and
    // the loop stops there; files found before the failure are kept.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".ini" && it->is_regular_file(error))
            files.push_back(it->path());
    // The full paths are sorted, which gives file name order within the one folder; Find returns
    // the first match in this order.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        // A file whose size cannot be read is skipped as well; one of exactly 65536 bytes is still
        // read.
        if (std::filesystem::file_size(path, error) > kMaxPresetBytes || error)
            continue;
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            continue;
        library.Add(path.string(), text);
    }
    return library;
}

} // namespace tw
