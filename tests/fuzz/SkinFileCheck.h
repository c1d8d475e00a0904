#pragma once

// The skin file over any bytes: read from memory and from disk alike, the
// inflation stopping at its cap, and what is compressed reading back.
#include "base/SkinData.h"
#include "base/SkinFile.h"
#include "tests/fuzz/Harness.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

namespace tw::fuzz {

inline std::string Describe(const SkinFileContent& c) {
    return c.ignored ? "ignored" : (c.styleSheet ? "a style sheet of " + std::to_string(c.styleSheet->size()) : "none");
}

inline std::string DescribeParse(const std::function<SkinFileContent()>& parse, SkinFileContent& content) {
    try {
        content = parse();
        return Describe(content);
    } catch (const std::runtime_error&) {
        return "unreadable";
    }
}

inline std::string CheckSkinFile(std::string_view input, Meter& meter) {
    SkinFileContent inMemory;
    std::string memoryVerdict;
    {
        auto scope = meter.Measure();
        memoryVerdict = DescribeParse([&] { return ParseSkinFile(input); }, inMemory);
    }
    if (inMemory.styleSheet && inMemory.styleSheet->size() > kSkinInflateCap)
        return "a style sheet past the cap";

    // The file on disk is read header first; it must come to the same.
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tw-fuzz-skin-" + std::to_string(std::random_device{}()));
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    SkinFileContent onDisk;
    std::string diskVerdict;
    {
        auto scope = meter.Measure();
        diskVerdict = DescribeParse([&] { return ReadSkinFile(path.string()); }, onDisk);
    }
    std::filesystem::remove(path);
    if (diskVerdict != memoryVerdict || onDisk.styleSheet != inMemory.styleSheet)
        return "from disk: " + diskVerdict + ", from memory: " + memoryVerdict;

    // The input as a bare stream under a small cap: never more than the cap.
    const std::size_t cap = input.empty() ? 0 : static_cast<unsigned char>(input[0]) * std::size_t{64};
    std::optional<std::string> inflated;
    {
        auto scope = meter.Measure();
        inflated = InflateSkin(input, cap);
    }
    if (inflated && inflated->size() > cap)
        return "inflated past a cap of " + std::to_string(cap);

    // What skinpack writes reads back byte for byte.
    SkinFileContent packed;
    {
        auto scope = meter.Measure();
        packed = ParseSkinFile(MakeSkinFile(input));
    }
    if (packed.ignored || (input.empty() ? packed.styleSheet.has_value() : packed.styleSheet != std::string(input)))
        return "a packed style sheet did not read back";
    return {};
}

// A stream may inflate up to the cap whatever its size (twice here, from
// memory and from disk); the string that holds it may briefly take twice the
// cap while it grows.
inline const Target kSkinFileTarget{
    "skin_file", CheckSkinFile, {.fixedBytes = 3 * kSkinInflateCap + (1u << 20), .fixedSeconds = 2.0}};

} // namespace tw::fuzz
