#pragma once

// A JSON reply asked at a path, and the placeholders that build requests.
// The input is a path (also the keyword), a NUL, then the reply (also a
// pattern). Whatever comes: a count is digits without leading zeros, a list
// is what the reply holds, nothing read says why; and a keyword filled into
// an address or form holds only safe bytes and decodes back to itself,
// while in a JSON body it always gives JSON that reads back as the keyword.
#include "tests/fuzz/Harness.h"
#include "web/core/JsonReply.h"
#include "web/core/Placeholders.h"

#include <set>

namespace tw::fuzz {

// Whether text is well-formed UTF-8 (the reference is plain and slow).
inline bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 4;
        if (n == 4 || (n > 0 && i + n >= text.size()))
            return false;
        std::uint32_t cp = n == 0 ? c : c & (0x3Fu >> n);
        for (std::size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d >> 6) != 2)
                return false;
            cp = cp << 6 | (d & 0x3Fu);
        }
        const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

inline std::string FormDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size()) {
            out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

inline std::string CheckJsonReply(std::string_view input, Meter& meter) {
    const auto parts = SplitAtNul(input, 2);
    const std::string_view first = parts.front();
    const std::string_view second = parts.back();

    std::string pathProblem;
    std::optional<JsonPath> path;
    std::optional<JsonReply> reply;
    JsonReply::Value count, text;
    JsonReply::Texts texts;
    JsonReply::Records records;
    {
        auto scope = meter.Measure();
        path = ParseJsonPath(first, &pathProblem);
        reply.emplace(second);
        if (path) {
            count = reply->CountAt(*path);
            text = reply->TextAt(*path);
            texts = reply->TextsAt(*path);
            // Each element the path reaches as a record: itself as a text
            // and a count, and a name inside it.
            records = reply->RecordsAt(*path, {{JsonPath{}, false}, {JsonPath{}, true}, {*ParseJsonPath("k"), false}});
        }
    }
    if (!path && pathProblem.empty())
        return "a path was refused without a reason";
    if (path) {
        if (count.Found()) {
            if (count.text.empty() || count.text.find_first_not_of("0123456789") != std::string::npos ||
                (count.text.size() > 1 && count.text[0] == '0'))
                return "a count that is not plain digits: " + count.text;
        } else if (!count.text.empty()) {
            return "a count with a problem still has a value";
        }
        if (!text.Found() && text.problem.empty())
            return "a text neither found nor explained";
        if (!reply->Parsed() && (count.Found() || text.Found() || !texts.texts.empty() || texts.problem.empty()))
            return "a reply that is not JSON still gave an answer";
        for (const std::string& t : texts.texts)
            if (!IsUtf8(t))
                return "a listed text is not UTF-8";
        // Every text the path reaches is an element whose record reads it
        // back, in the same order; a record never shifts its fields.
        for (const std::vector<JsonReply::Value>& row : records.rows) {
            if (row.size() != 3)
                return "a record without one value per field";
            for (const JsonReply::Value& v : row)
                if (!v.Found() && !v.text.empty())
                    return "a field with a problem still has a value";
            if (row[1].Found() && row[1].text.find_first_not_of("0123456789") != std::string::npos)
                return "a record's count that is not digits: " + row[1].text;
        }
        std::multiset<std::string> recorded;
        for (const std::vector<JsonReply::Value>& row : records.rows)
            if (row[0].Found())
                recorded.insert(row[0].text);
        for (const std::string& t : texts.texts) {
            const auto it = recorded.find(t);
            if (it == recorded.end())
                return "a listed text has no record";
            recorded.erase(it);
        }
        if (records.problem.empty() != texts.problem.empty())
            return "the records and the list disagree on whether the path fits";
    }

    Placeholders values;
    values.Set("keyword", std::string(first));
    std::string address, form, json, header;
    {
        auto scope = meter.Measure();
        address = values.Fill("q={keyword}", Place::Address);
        form = values.Fill("{keyword}", Place::FormBody);
        json = values.Fill("{\"k\":\"{keyword}\"}", Place::JsonBody);
        header = values.Fill("X: {keyword}", Place::Header);
        values.Fill(second, Place::JsonBody);
    }
    if (address.compare(0, 2, "q=") != 0 ||
        address.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~+%", 2) !=
            std::string::npos)
        return "an address holds a byte it must not: " + address;
    if (FormDecoded(form) != first)
        return "a form value does not decode back to the keyword";
    for (const char c : header)
        if (c == '\r' || c == '\n' || c == '\0')
            return "a header value holds a line break or NUL";
    const JsonReply back(json);
    const JsonReply::Value k = back.TextAt(*ParseJsonPath("k"));
    if (!k.Found())
        return "a JSON body does not read back: " + k.problem;
    if (IsUtf8(first) && k.text != first)
        return "a JSON body reads back as another keyword";
    return {};
}

// The JSON document's nodes, and a form-encoded copy of the keyword, three
// times its size.
inline const Target kJsonReplyTarget{"json_reply", CheckJsonReply, {.bytesPerInputByte = 96}};

} // namespace tw::fuzz
