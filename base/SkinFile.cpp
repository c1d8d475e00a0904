/*
 * Reads and writes the skin file: an 8-byte little-endian header holding version and data length,
 * then the compressed style sheet. ParseSkinFile works on bytes already in memory, while
 * ReadSkinFile reads a file header first. Both check the length with DataLength before Decode
 * inflates the data. A version above kSkinFileVersion is handled before the length is looked at,
 * and every failure goes through Unreadable as a runtime_error.
 */
#include "base/SkinFile.h"

#include "base/SkinData.h"

#include <fstream>
#include <stdexcept>

namespace tw {

namespace {
constexpr std::size_t kHeaderSize = 8;

// Byte 3 is shifted in first, so byte 0 ends up lowest: bytes 01 00 00 00 give 1.
std::int32_t GetLe32(std::string_view bytes, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(u);
}

void PutLe32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

[[noreturn]] void Unreadable(const std::string& why) {
    throw std::runtime_error("The skin file cannot be read: " + why);
}

SkinFileContent Decode(std::string_view header, std::string_view data) {
    SkinFileContent content;
    // This test is what marks a newer file as ignored. Callers that have already spotted one pass
    // empty data.
    if (GetLe32(header, 0) > kSkinFileVersion) {
        content.ignored = true;
        return content;
    }
    if (data.empty())
        return content; // no skin data at all: the current skin stays
    auto css = InflateSkin(data);
    if (!css)
        Unreadable("its skin data is damaged or inflates past 16 MB");
    // An inflated empty sheet counts as no style sheet, the same as missing data.
    if (!css->empty())
        content.styleSheet = std::move(*css);
    return content;
}

// The length field checked against what follows the header.
std::size_t DataLength(std::string_view header, std::uint64_t available) {
    // Read as signed, so a length with its top bit set is negative and refused rather than treated
    // as huge.
    const std::int32_t n = GetLe32(header, 4);
    if (n < 0)
        Unreadable("its data length is negative");
    if (static_cast<std::uint64_t>(n) > available)
        Unreadable("its data length runs past the end of the file");
    return static_cast<std::size_t>(n);
}
} // namespace

SkinFileContent ParseSkinFile(std::string_view bytes) {
    if (bytes.size() < 4)
        Unreadable("it ends inside its header");
    // Four bytes are enough to see a newer version, so a newer file shorter than the full header
    // is ignored, not refused.
    if (GetLe32(bytes, 0) > kSkinFileVersion)
        return Decode(bytes, {});
    if (bytes.size() < kHeaderSize)
        Unreadable("it ends inside its header");
    // Bytes past N are not read: a 108-byte buffer with N = 60 inflates only the first 60 data
    // bytes.
    const std::size_t n = DataLength(bytes, bytes.size() - kHeaderSize);
    return Decode(bytes, bytes.substr(kHeaderSize, n));
}

SkinFileContent ReadSkinFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        Unreadable("it cannot be opened");
    // The file was opened at its end, so tellg gives its size; seekg then rewinds to the start.
    const std::streamoff size = in.tellg();
    in.seekg(0);
    // Read the header first: a hostile length must not decide how much is
    // read, only the file's real size does.
    std::string header(kHeaderSize, '\0');
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    header.resize(static_cast<std::size_t>(in.gcount()));
    // A short or newer header goes through ParseSkinFile, so both paths give the same result for
    // it.
    if (header.size() < kHeaderSize || GetLe32(header, 0) > kSkinFileVersion)
        return ParseSkinFile(header); // too short, or not ours
    // Nothing is allocated before this check: a 108-byte file allows N up to 100, and N = 200
    // throws here.
    const std::size_t n = DataLength(header, static_cast<std::uint64_t>(size) - kHeaderSize);
    std::string data(n, '\0');
    in.read(data.data(), static_cast<std::streamsize>(n));
    if (static_cast<std::size_t>(in.gcount()) != n)
        Unreadable("it ends before its data");
    return Decode(header, data);
}

std::string MakeSkinFile(std::string_view styleSheet, std::int32_t version) {
    const std::string stream = CompressSkin(styleSheet);
    std::string out;
    PutLe32(out, version);
    // This is the length of the compressed stream. If compression fails it is 0, which Decode
    // reads as no skin data.
    PutLe32(out, static_cast<std::int32_t>(stream.size()));
    return out + stream;
}

} // namespace tw
