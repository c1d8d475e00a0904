#pragma once

#include "sources/core/SettingsFile.h"
#include "sources/core/SourceRequest.h"
#include "suggest/core/Expansion.h"
#include "suggest/core/VolumeDetails.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

inline constexpr const char* kSuggestSection = "Suggest";
inline constexpr const char* kVolumeSection = "Volume";
// The kinds of preset the two sections take.
inline constexpr const char* kSuggestPresetKind = "suggest";
inline constexpr const char* kVolumePresetKind = "volume";

// [Suggest]: the suggestion source "Gather Keywords" asks instead of the
// built-in service, and how far a run expands.
struct SuggestProfile {
    // The request; "{keyword}" is the query. Its ErrorPath and ErrorUnless
    // say where the source writes its own error text.
    SourceRequest request;
    // Where the answer holds its phrases ("[1][]", "r[].k").
    std::string listPath;
    ExpansionSettings expansion;

    bool Configured() const { return !request.address.empty(); }
};

// [Volume]: the source of the Searches column.
struct VolumeProfile {
    SourceRequest request;
    // The source's name in the notes of cells it had no figure for.
    std::string name = "The source";
    // 1: "{keyword}" is one keyword a request; more: "{keywords}" is a list
    // of up to this many.
    std::size_t keywordsPerRequest = 1;
    // Every element the items path reaches is one keyword: its keyword and
    // its searches stand at paths inside it.
    std::string itemsPath;
    std::string keywordPath;
    std::string searchesPath;
    // Where the same elements hold CPC, competition and monthly searches.
    VolumeDetailPaths details;

    bool Configured() const { return !request.address.empty(); }
};

struct SourceSettings {
    SuggestProfile suggest;
    VolumeProfile volume;
    std::vector<ProfileProblem> problems;
};

// Registers the readers of [Suggest] and [Volume] with the settings file's
// reader, over settings, with the rules of the engine profiles: a line that
// cannot be used is a problem naming file and line and changes nothing;
// "Preset=" starts the section afresh from a preset of its kind, then
// applies the section's own keys. Their problems go to settings.problems.
void RegisterSourceSections(SettingsReader& reader, SourceSettings& settings);

// Reads [Suggest] and [Volume] of one settings file over settings, the
// other sections left to their own readers.
void ApplySourceFile(SourceSettings& settings, const std::string& fileName, std::string_view text,
                     const PresetLibrary& presets = {});

// Both sections ask in the country and language of [Search].
void SetSearchPlace(SourceSettings& settings, const SearchPlace& place);

} // namespace tw
