/*
 * Checks and applies the keys a settings section gives a source request, then fills placeholders
 * into the address, headers and body to be sent. KeywordPlacesOf comes before SetRequestKey,
 * because Address and Body are each checked against whether the other asks for the keyword.
 * RequestValues picks the values: verbatim for a built-in address with a host, encoded per place
 * otherwise. FillRequest puts those values in, and BuildSourceRequest adds the refusal for a
 * country without a location code. ServiceErrorIn reads a reply's own error text along the
 * request's ErrorPath.
 */
#include "sources/core/SourceRequest.h"

#include "base/Ascii.h"
#include "sources/core/Countries.h"
#include "sources/core/SettingsFile.h"
#include "sources/core/Spending.h"
#include "web/core/JsonReply.h"
#include "web/core/Secrets.h"

namespace tw {

namespace {
constexpr int kMaxPauseMs = 3600000;
constexpr int kMaxConcurrency = 32;

// Uses IniFile::SameName, the same comparison key names get; a text shorter than the prefix never
// matches.
bool StartsWithFolded(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && IniFile::SameName(text.substr(0, prefix.size()), prefix);
}

// Where a section's key ends up: its own value when the section gives one,
// else what the request holds.
std::string FinalValue(const std::vector<IniFile::Key>& keys, std::string_view name, const std::string& current) {
    // The first key of that name with a value wins; a key given without a value does not count.
    for (const IniFile::Key& key : keys)
        if (IniFile::SameName(key.name, name) && key.hasValue)
            return key.Value();
    return current;
}

std::string CheckAddress(const std::string& address, const KeywordPlaces& asks) {
    if (!StartsWithFolded(address, "http://") && !StartsWithFolded(address, "https://"))
        return "Address must begin with http:// or https://";
    // The keyword may stand in the body instead; asks.body comes from the section's final Body, so
    // the check holds whatever order the keys come in.
    if (!Placeholders::Holds(address, asks.name) && !asks.body)
        return "Address must hold {" + asks.name + "} (or the Body must)";
    // A fresh request has no host, so the address is filled the encoded way with a sample keyword,
    // and ParseHttpAddress must find a host and port in it.
    SourceRequest probe;
    probe.address = address;
    if (!ParseHttpAddress(RequestAddress(probe, true, "keyword")))
        return "Address names no usable host and port";
    return {};
}

bool HasControlCharacter(std::string_view text) {
    // Every byte below 0x20 counts, as well as DEL, so a tab is refused just as a line break is.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// The header number of "Header1" ... "Header9", or 0.
int HeaderNumber(std::string_view key) {
    // Only a single digit from 1 to 9 counts, so "Header0" and "Header10" give 0 and are not
    // header keys.
    if (key.size() == 7 && StartsWithFolded(key, "Header") && key[6] >= '1' && key[6] <= '9')
        return key[6] - '0';
    return 0;
}

bool NamesJson(std::string_view contentType) {
    // A content type holding "json" anywhere, once FoldedAscii has folded it, picks JSON encoding
    // for the body.
    return FoldedAscii(contentType).find("json") != std::string::npos;
}

} // namespace

// Each value is the section's when it sets one, else the request's; name is moved in last, because
// the Holds calls read it first.
KeywordPlaces KeywordPlacesOf(const std::vector<IniFile::Key>& keys, const SourceRequest& request, std::string name) {
    KeywordPlaces asks;
    asks.address = Placeholders::Holds(FinalValue(keys, "Address", request.address), name);
    asks.body = Placeholders::Holds(FinalValue(keys, "Body", request.body), name);
    asks.name = std::move(name);
    return asks;
}

// An empty string means the key was set; nullopt means name is not a shared key and is left to the
// caller. A failed check leaves request unchanged, and value is moved from on success.
std::optional<std::string> SetRequestKey(SourceRequest& request, const std::string& name, std::string& value,
                                         const KeywordPlaces& asks) {
    const auto is = [&name](std::string_view known) { return IniFile::SameName(name, known); };
    if (is("Address")) {
        std::string problem = CheckAddress(value, asks);
        if (problem.empty()) {
            request.address = std::move(value);
            // An address set here drops host, so RequestValues takes the encoded path instead of
            // the built-in one.
            request.host.reset();
        }
        return problem;
    }
    if (is("PauseMs") || is("JitterMs")) {
        // The range caps a pause or jitter at 3,600,000 ms, one hour.
        const auto ms = WholeNumber(value, 0, kMaxPauseMs);
        if (!ms)
            return name + " is not a number of milliseconds from 0 to " + std::to_string(kMaxPauseMs) + ": " +
                   Quoted(value);
        (is("PauseMs") ? request.pauseMs : request.jitterMs) = *ms;
        return std::string();
    }
    if (is("Concurrency")) {
        const auto n = WholeNumber(value, 1, kMaxConcurrency);
        if (!n)
            return "Concurrency is not a number of requests from 1 to " + std::to_string(kMaxConcurrency) + ": " +
                   Quoted(value);
        request.concurrency = *n;
        return std::string();
    }
    if (is("UserAgent")) {
        std::string problem = CheckUserAgent(value);
        if (!problem.empty())
            return "UserAgent: " + problem;
        request.userAgent = std::move(value);
        return std::string();
    }
    // HeaderN goes to headers[N-1]; an empty value skips the check and clears that slot, so a
    // header a preset set can be removed.
    if (const int n = HeaderNumber(name)) {
        if (!value.empty()) {
            const std::string problem = CheckExtraHeader(value);
            if (!problem.empty())
                return name + ": " + problem;
        }
        request.headers[static_cast<std::size_t>(n - 1)] = std::move(value);
        return std::string();
    }
    if (is("Method")) {
        // Only POST is stored, as "POST"; GET in any case, or an empty value, stores empty.
        if (!value.empty() && !EqualsNoCase(value, "GET") && !EqualsNoCase(value, "POST"))
            return "Method is not GET or POST: " + Quoted(value);
        request.method = EqualsNoCase(value, "POST") ? "POST" : "";
        return std::string();
    }
    if (is("Body")) {
        if (!Placeholders::Holds(value, asks.name) && !asks.address)
            return "Body must hold {" + asks.name + "} (or the Address must)";
        request.body = std::move(value);
        return std::string();
    }
    if (is("ContentType")) {
        // The content type goes through the same check as UserAgent.
        std::string problem = CheckUserAgent(value);
        if (!problem.empty())
            return "ContentType: " + problem;
        request.contentType = std::move(value);
        return std::string();
    }
    if (is("ApiKey")) {
        // The value is not quoted in the problem, so a key never reaches a message.
        if (HasControlCharacter(value))
            return "ApiKey holds a line break or another control character";
        request.apiKey = std::move(value);
        return std::string();
    }
    if (is("Login")) {
        if (HasControlCharacter(value))
            return "Login holds a line break or another control character";
        // A value without a colon is taken only when it is exactly "{apikey}"; an empty value
        // clears the login.
        if (!value.empty() && value.find(':') == std::string::npos && value != "{apikey}")
            return "Login is not login:password (nor {apikey})";
        request.login = std::move(value);
        return std::string();
    }
    if (is("ErrorPath")) {
        std::string problem;
        // Each "|"-separated path must parse; the first that does not is named in the problem.
        for (const std::string_view path : ErrorPaths(value))
            if (!ParseJsonPath(path, &problem))
                return name + " " + Quoted(path) + " is not a path: " + problem;
        request.errorPath = std::move(value);
        return std::string();
    }
    if (is("ErrorUnless")) {
        // Taken as it stands, with no check.
        request.errorUnless = std::move(value);
        return std::string();
    }
    if (is("PricePerRequest") || is("PricePerKeyword")) {
        // An empty price is free (0); anything else goes through ParseDollars, so "0.01" gives
        // 10000 millionths.
        const auto micros = value.empty() ? std::optional<std::int64_t>(0) : ParseDollars(value);
        if (!micros)
            return name + " is not a price in US dollars such as 0.01: " + Quoted(value);
        (is("PricePerRequest") ? request.pricePerRequest : request.pricePerKeyword) = *micros;
        return std::string();
    }
    return std::nullopt;
}

// "a | b" gives "a" and "b", trimmed. A trailing "|" adds no empty path, but "a||b" yields an
// empty one between; an empty text gives no paths.
std::vector<std::string_view> ErrorPaths(std::string_view text) {
    std::vector<std::string_view> paths;
    while (!text.empty()) {
        const auto bar = text.find('|');
        paths.push_back(TrimAsciiSpace(text.substr(0, bar)));
        text = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
    }
    return paths;
}

// An unparsed reply gives empty. Paths that fail to parse or find no text are skipped; the first
// text found decides, and when it equals errorUnless no error is reported even if a later path
// holds one.
std::string ServiceErrorIn(const SourceRequest& request, const JsonReply& reply) {
    if (!reply.Parsed())
        return {};
    for (const std::string_view text : ErrorPaths(request.errorPath)) {
        const auto path = ParseJsonPath(text);
        if (!path)
            continue;
        const JsonReply::Value error = reply.TextAt(*path);
        if (!error.Found() || error.text.empty())
            continue;
        if (!request.errorUnless.empty() && error.text == request.errorUnless)
            return {};
        return error.text;
    }
    return {};
}

std::vector<std::string> SourceRequest::Secrets() const {
    // When the login holds the apikey placeholder, the key stands in for it, so the forms to mask
    // are the key's and not the placeholder's.
    return SecretForms(apiKey, Placeholders::Holds(login, "apikey") ? apiKey : login);
}

std::string QuoteOf(bool precise) {
    return precise ? "%22" : "";
}

// Only spaces change; a "+" or "&" already in the keyword goes through as it is.
std::string SearchKeyword(std::string_view keyword) {
    std::string out(keyword);
    for (char& c : out)
        if (c == ' ')
            c = '+';
    return out;
}

Placeholders RequestValues(const SourceRequest& request, bool precise, std::string_view keyword) {
    Placeholders values;
    // A built-in address gets only keyword, quote and host, set verbatim; apikey, country and the
    // rest stay unfilled there.
    if (request.host) {
        values.SetVerbatim("keyword", SearchKeyword(keyword));
        values.SetVerbatim("quote", QuoteOf(precise));
        values.SetVerbatim("host", HostOf(*request.host));
        return values;
    }
    values.Set("keyword", std::string(keyword));
    values.Set("quote", precise ? "\"" : "");
    values.Set("apikey", request.apiKey);
    // A key given as two parts joined by ":" (Google's key and engine id).
    const auto colon = request.apiKey.find(':');
    values.Set("apikey1", request.apiKey.substr(0, colon));
    values.Set("apikey2", colon == std::string::npos ? std::string() : request.apiKey.substr(colon + 1));
    values.Set("country", request.country);
    values.Set("language", request.language);
    // A country without a code leaves location_code empty here, and BuildSourceRequest then marks
    // the request as not to be sent.
    const auto location = AdsLocationCode(request.country);
    values.Set("location_code", location ? std::to_string(*location) : std::string());
    return values;
}

FilledRequest BuildSourceRequest(const SourceRequest& request, bool precise, std::string_view keyword) {
    FilledRequest filled = FillRequest(request, RequestValues(request, precise, keyword));
    // An empty location code made a body no service takes ("location_code":,).
    const auto uses = [&request](std::string_view name) {
        if (Placeholders::Holds(request.address, name) || Placeholders::Holds(request.body, name))
            return true;
        for (const std::string& line : request.headers)
            if (Placeholders::Holds(line, name))
                return true;
        return false;
    };
    // A built-in request is never marked, as its values hold no location_code.
    if (!request.host && uses("location_code") && !AdsLocationCode(request.country))
        filled.unfilled = "not sent: the country " + Quoted(request.country) + " has no location code";
    return filled;
}

FilledRequest FillRequest(const SourceRequest& request, const Placeholders& values) {
    FilledRequest filled;
    // Each part is filled with the encoding of its place; the body's encoding follows contentType.
    filled.address = values.Fill(request.address, Place::Address);
    RequestOptions& options = filled.options;
    options.userAgent = values.Fill(request.userAgent, Place::Header);
    // Empty header slots are dropped, so gaps in the numbering send no blank line, and the rest
    // keep their number order.
    for (const std::string& line : request.headers)
        if (!line.empty())
            options.extraHeaders.push_back(values.Fill(line, Place::Header));
    options.method = request.method;
    options.contentType = request.contentType;
    options.body = values.Fill(request.body, NamesJson(request.contentType) ? Place::JsonBody : Place::FormBody);
    options.login = values.Fill(request.login, Place::Header);
    // Secrets come from the request before filling, so masking gets the raw key and login.
    options.secrets = request.Secrets();
    return filled;
}

std::string RequestAddress(const SourceRequest& request, bool precise, std::string_view keyword) {
    return RequestValues(request, precise, keyword).Fill(request.address, Place::Address);
}

// Example: heading "Web", an empty preset and us/en give "Web: built-in source, us/en".
std::string SourceNote(std::string_view heading, std::string_view preset, const SearchPlace& place) {
    std::string note(heading);
    note += ": ";
    note += preset.empty() ? std::string_view("built-in source") : preset;
    return note + ", " + place.country + "/" + place.language;
}

} // namespace tw
