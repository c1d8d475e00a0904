/*
 * Makes comparison keys and tidied forms of phrases by walking them as UTF-8: each run of white
 * space becomes one space between words, white space at either end is dropped, and bytes that are
 * not well-formed UTF-8 are copied as they are. PhraseKey also lowers the capitals Lower covers,
 * in Latin-1, Latin Extended-A, Greek and Cyrillic; TidyPhrase keeps case.
 */
#include "suggest/core/PhraseKey.h"

namespace tw {

namespace {

// Length of the UTF-8 sequence at text[i] and its code point; 0 when the
// bytes there are not a well-formed sequence.
std::size_t DecodeAt(std::string_view text, std::size_t i, char32_t& cp) {
    // b is only called for offsets below n once enough bytes are known to be left.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const std::size_t left = text.size() - i;
    const unsigned char lead = b(0);
    std::size_t n = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        n = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence running past the end is not UTF-8: a lone two-byte lead at the end gives 0.
    if (left < n)
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below min 0x80), values past U+10FFFF and UTF-16
    // surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Tab to carriage return, ASCII and no-break space, U+2000 to U+200A, narrow no-break space and
// ideographic space all count as white space.
bool IsSpace(char32_t cp) {
    return cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F ||
           cp == 0x3000;
}

// Lower case for the letters whose pairs follow simple rules; every other
// code point as it is.
char32_t Lower(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z')
        return cp + 0x20;
    if (cp < 0xC0)
        return cp;
    // Latin-1 capitals U+00C0 to U+00DE lie 0x20 below their small letters; U+00D7 is the
    // multiplication sign.
    if (cp <= 0xDE && cp != 0xD7)
        return cp + 0x20;
    // Latin Extended-A pairs capital and small letter side by side; the
    // parity of the capital changes at U+0139 and again at U+014A.
    if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177))
        return (cp % 2 == 0) ? cp + 1 : cp;
    // Here capitals are odd: U+0139 gives U+013A, while U+013A stays.
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E))
        return (cp % 2 == 1) ? cp + 1 : cp;
    // The small letter of U+0178 lies in Latin-1.
    if (cp == 0x178)
        return 0xFF;
    // U+03A2 is unassigned, so it is left as it is.
    if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2)
        return cp + 0x20;
    if (cp >= 0x410 && cp <= 0x42F)
        return cp + 0x20;
    // Cyrillic U+0400 to U+040F lower to U+0450 to U+045F.
    if (cp >= 0x400 && cp <= 0x40F)
        return cp + 0x50;
    return cp;
}

std::string Normalize(std::string_view phrase, bool foldCase) {
    std::string key;
    key.reserve(phrase.size());
    bool pendingSpace = false;
    for (std::size_t i = 0; i < phrase.size();) {
        char32_t cp = 0;
        const std::size_t n = DecodeAt(phrase, i, cp);
        if (n == 0) {
            // Not UTF-8: the byte stands for itself.
            if (pendingSpace && !key.empty())
                key.push_back(' ');
            pendingSpace = false;
            key.push_back(phrase[i]);
            ++i;
            continue;
        }
        i += n;
        if (IsSpace(cp)) {
            pendingSpace = true;
            continue;
        }
        // A space is written only before a following word and never first, so "  a   b " gives "a
        // b".
        if (pendingSpace && !key.empty())
            key.push_back(' ');
        pendingSpace = false;
        Encode(foldCase ? Lower(cp) : cp, key);
    }
    return key;
}

} // namespace

std::string PhraseKey(std::string_view phrase) {
    return Normalize(phrase, true);
}

std::string TidyPhrase(std::string_view phrase) {
    return Normalize(phrase, false);
}

} // namespace tw
