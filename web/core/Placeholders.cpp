/*
 * Encodes a text for the place a placeholder fills: percent-encoding, JSON string content, or a
 * header value with control bytes dropped. It also fills "{name}" placeholders from named values
 * in one pass from left to right. Put keeps one entry per name, in the order names were first set.
 * Fill finds each name by a linear search and inserts its value encoded for the place, never
 * scanning again what it inserted.
 */
#include "web/core/Placeholders.h"

#include <nlohmann/json.hpp>

namespace tw {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Only lowercase letters, digits and "_" make up a name, so "{Name}" or "{a-b}" is never taken as
// a placeholder.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string HeaderSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Tab stays, other bytes below 0x20 and DEL are dropped, and bytes from 0x80 up stay, so
        // UTF-8 text passes.
        if ((c >= 0x20 && c != 0x7F) || c == '\t')
            out.push_back(ch);
    }
    return out;
}

std::string Encoded(std::string_view text, Place place) {
    switch (place) {
    case Place::Address:
    case Place::FormBody:
        return FormEncoded(text);
    case Place::JsonBody:
        return JsonStringContent(text);
    case Place::Header:
        return HeaderSafe(text);
    }
    // Reached only for a Place value that no case names; the text then goes as it is.
    return std::string(text);
}
} // namespace

std::string FormEncoded(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out.push_back(ch);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            // Each other byte becomes two uppercase hex digits: "/" is "%2F", and "é" in UTF-8 is
            // "%C3%A9".
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string JsonStringContent(std::string_view text) {
    // ensure_ascii is false, so UTF-8 letters stay as they are, and the replace handler turns bad
    // bytes into U+FFFD instead of throwing; the dump is quoted, and the substr cuts the two outer
    // quotes.
    const std::string quoted =
        nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return quoted.substr(1, quoted.size() - 2);
}

void Placeholders::Put(std::string name, Value value) {
    // A name set again takes the new value in its old place.
    for (auto& [n, v] : values_)
        if (n == name) {
            v = std::move(value);
            return;
        }
    values_.emplace_back(std::move(name), std::move(value));
}

void Placeholders::Set(std::string name, std::string text) {
    Put(std::move(name), Value{{std::move(text)}, false, false});
}

void Placeholders::SetVerbatim(std::string name, std::string text) {
    Put(std::move(name), Value{{std::move(text)}, false, true});
}

void Placeholders::SetList(std::string name, std::vector<std::string> texts) {
    Put(std::move(name), Value{std::move(texts), true, false});
}

const Placeholders::Value* Placeholders::Find(std::string_view name) const {
    for (const auto& [n, v] : values_)
        if (n == name)
            return &v;
    return nullptr;
}

bool Placeholders::Holds(std::string_view pattern, std::string_view name) {
    return pattern.find("{" + std::string(name) + "}") != std::string_view::npos;
}

std::string Placeholders::Fill(std::string_view pattern, Place place) const {
    std::string out;
    out.reserve(pattern.size() + 64);
    for (std::size_t i = 0; i < pattern.size();) {
        const Value* value = nullptr;
        std::size_t close = std::string_view::npos;
        if (pattern[i] == '{') {
            std::size_t j = i + 1;
            while (j < pattern.size() && IsNameChar(pattern[j]))
                ++j;
            // At least one name byte is needed, so "{}" stays as text. An unknown name copies the
            // "{" and scanning resumes right after it, so "{{a}}" with a set gives "{", a's value,
            // then "}".
            if (j < pattern.size() && pattern[j] == '}' && j > i + 1) {
                value = Find(pattern.substr(i + 1, j - i - 1));
                close = j;
            }
        }
        if (!value) {
            out.push_back(pattern[i++]);
            continue;
        }
        // Scanning resumes after "}", so any "{...}" inside a value is never filled.
        i = close + 1;
        if (value->verbatim) {
            out += value->texts.front();
            continue;
        }
        if (!value->list) {
            out += Encoded(value->texts.front(), place);
            continue;
        }
        // An empty list gives "[]" here, nothing in a header, and in an address or form body only
        // the field text already written.
        if (place == Place::JsonBody) {
            out.push_back('[');
            for (std::size_t k = 0; k < value->texts.size(); ++k)
                out += (k ? ",\"" : "\"") + JsonStringContent(value->texts[k]) + "\"";
            out.push_back(']');
        } else if (place == Place::Header) {
            for (std::size_t k = 0; k < value->texts.size(); ++k)
                out += (k ? ", " : "") + HeaderSafe(value->texts[k]);
        } else {
            // The field the list stands in: from the last "&" or "?" on.
            const std::size_t start = out.find_last_of("&?");
            // With "?q=x&kw[]=" written and texts a and b, field is "kw[]=" and the output ends
            // "kw[]=a&kw[]=b"; with no "&" or "?", everything written so far is the field.
            const std::string field = out.substr(start == std::string::npos ? 0 : start + 1);
            for (std::size_t k = 0; k < value->texts.size(); ++k)
                out += (k ? "&" + field : std::string()) + FormEncoded(value->texts[k]);
        }
    }
    return out;
}

} // namespace tw
