/*
 * Lists the forms a key and a login may take in traffic, and masks them in text. SecretForms
 * gathers each part with its encodings, then sorts them longest first and drops duplicates.
 * MaskSecrets scans the text once, trying the longest secret first at each position. Base64 turns
 * each three bytes into four characters.
 */
#include "web/core/Secrets.h"

#include "web/core/Placeholders.h"

#include <algorithm>

namespace tw {

namespace {
void AddWithEncodings(std::vector<std::string>& out, std::string_view secret) {
    // An empty part adds nothing, so no empty pattern reaches MaskSecrets.
    if (secret.empty())
        return;
    out.emplace_back(secret);
    out.push_back(FormEncoded(secret));
    out.push_back(JsonStringContent(secret));
}
} // namespace

std::vector<std::string> SecretForms(std::string_view apiKey, std::string_view login) {
    std::vector<std::string> out;
    AddWithEncodings(out, apiKey);
    // A key of two parts ("key:id") may stand in a request part by part.
    if (const auto colon = apiKey.find(':'); colon != std::string_view::npos) {
        AddWithEncodings(out, apiKey.substr(0, colon));
        AddWithEncodings(out, apiKey.substr(colon + 1));
    }
    AddWithEncodings(out, login);
    // Only what follows the first colon is added, the password alone: "me:pw" adds "pw" and its
    // encodings.
    if (const auto colon = login.find(':'); colon != std::string_view::npos)
        AddWithEncodings(out, login.substr(colon + 1));
    // The whole login in base64, as it stands in a Basic authorization header.
    if (!login.empty())
        out.push_back(Base64(login));
    // Longest first, and equal lengths in byte order, so that equal strings sit side by side for
    // unique below.
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return a.size() > b.size() || (a.size() == b.size() && a < b);
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::string MaskSecrets(std::string_view text, const std::vector<std::string>& secrets) {
    std::vector<std::string_view> longestFirst;
    for (const std::string& s : secrets)
        if (!s.empty())
            longestFirst.push_back(s);
    if (longestFirst.empty())
        return std::string(text);
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
                     [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool masked = false;
        for (const std::string_view secret : longestFirst) {
            // compare clips the count at the text's end, so a secret longer than what is left does
            // not match.
            if (text.compare(i, secret.size(), secret) == 0) {
                out += kMaskedSecret;
                i += secret.size();
                masked = true;
                break;
            }
        }
        if (!masked)
            out.push_back(text[i++]);
    }
    return out;
}

std::string Base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (const int shift : {18, 12, 6, 0})
            out.push_back(kAlphabet[(n >> shift) & 63]);
    }
    // One or two bytes are left: they are filled with zero bits and padded with '=' to four
    // characters, so two bytes give three characters and one '=', and one byte gives two and "==".
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(n >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

} // namespace tw
