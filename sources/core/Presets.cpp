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
} // namespace

std::string PresetLibrary::Folded(std::string_view name) {
    std::string out;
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
        if (section.line != 0)
            continue;
        for (const IniFile::Key& key : section.keys) {
            if (IniFile::SameName(key.name, "Name"))
                preset.name = key.Value();
            else if (IniFile::SameName(key.name, "Kind"))
                preset.kind = key.Value();
            else
                preset.keys.push_back(key);
        }
    }
    if (preset.name.empty())
        preset.name = StemOf(path);
    presets_.push_back(std::move(preset));
}

const Preset* PresetLibrary::Find(std::string_view name, std::string_view kind) const {
    const std::string wanted = Folded(name);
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

PresetLibrary LoadPresetFolder(const std::string& folder) {
    PresetLibrary library;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".ini" && it->is_regular_file(error))
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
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
