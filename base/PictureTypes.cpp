/*
 * Chooses a banner picture's type from its file name. The text after the last dot is lowered
 * (ASCII only) and looked up in a fixed table. No extension means the type is told by content, and
 * an extension missing from the table throws.
 */
#include "base/PictureTypes.h"

#include <stdexcept>

namespace tw {

namespace {
struct TypeEntry {
    const char* extension;
    PictureType type;
};

// "jpg" and "jpeg" both map to Jpeg; the lookup stops at the first match.
constexpr TypeEntry kTypes[] = {
    {"bmp", PictureType::Bitmap},   {"ico", PictureType::Icon},
    {"wmf", PictureType::Metafile}, {"emf", PictureType::EnhancedMetafile},
    {"gif", PictureType::Gif},      {"jpg", PictureType::Jpeg},
    {"jpeg", PictureType::Jpeg},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}
} // namespace

std::string ExtensionOf(std::string_view fileName) {
    // Only the last dot counts, so "logo.old.GIF" gives "GIF". A name ending in "." gives empty
    // and reads as ByContent.
    const auto dot = fileName.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot + 1));
}

PictureType PictureTypeOf(std::string_view fileName) {
    const std::string extension = ExtensionOf(fileName);
    if (extension.empty())
        return PictureType::ByContent;
    const std::string lower = Lower(extension);
    for (const auto& entry : kTypes)
        if (lower == entry.extension)
            return entry.type;
    // The message shows the extension as written, not lowered.
    throw std::runtime_error("Unknown picture file extension (." + extension + ")");
}

} // namespace tw
