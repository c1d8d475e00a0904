#include "counts/core/ResultCounts.h"

#include "base/Ascii.h"
#include "web/core/Countries.h"
#include "web/core/MarkerScanner.h"
#include "web/core/Placeholders.h"
#include "web/core/Secrets.h"

namespace tw {

namespace {
EngineProfile BuiltIn(const char* name, int column, Service service, const char* pathAndQuery, const char* skipFrom,
                      const char* skipTo, const char* countFrom, const char* countTo) {
    EngineProfile p;
    p.name = name;
    p.column = column;
    p.address = std::string("http://{host}") + pathAndQuery;
    p.host = service;
    p.skipFrom = skipFrom;
    p.skipTo = skipTo;
    p.countFrom = countFrom;
    p.countTo = countTo;
    return p;
}
} // namespace

EngineProfileSet BuiltInEngines() {
    return {{
        BuiltIn("Google", 3, Service::Google, "/search?q={quote}{keyword}{quote}", "<font size=-1>Results",
                "of about <b>", "of about <b>", "</b>"),
        BuiltIn("Yahoo", 4, Service::Yahoo, "/search?p={quote}{keyword}{quote}", "", "", "<span id=\"infototal\">",
                "</span>"),
        BuiltIn("Msn", 5, Service::Msn, "/results.aspx?q={quote}{keyword}{quote}", "<span id=\"count\">", " of ",
                " of ", "</span>"),
    }};
}

std::vector<std::string> EngineProfile::Secrets() const {
    return SecretForms(apiKey, Placeholders::Holds(login, "apikey") ? apiKey : login);
}

std::string QuoteOf(bool precise) {
    return precise ? "%22" : "";
}

std::string SearchKeyword(std::string_view keyword) {
    std::string out(keyword);
    for (char& c : out)
        if (c == ' ')
            c = '+';
    return out;
}

Placeholders EngineValues(const EngineProfile& engine, bool precise, std::string_view keyword) {
    Placeholders values;
    if (engine.host) {
        values.SetVerbatim("keyword", SearchKeyword(keyword));
        values.SetVerbatim("quote", QuoteOf(precise));
        values.SetVerbatim("host", HostOf(*engine.host));
        return values;
    }
    values.Set("keyword", std::string(keyword));
    values.Set("quote", precise ? "\"" : "");
    values.Set("apikey", engine.apiKey);
    // A key given as two parts joined by ":" (Google's key and engine id).
    const auto colon = engine.apiKey.find(':');
    values.Set("apikey1", engine.apiKey.substr(0, colon));
    values.Set("apikey2", colon == std::string::npos ? std::string() : engine.apiKey.substr(colon + 1));
    values.Set("country", engine.country);
    values.Set("language", engine.language);
    const auto location = AdsLocationCode(engine.country);
    values.Set("location_code", location ? std::to_string(*location) : std::string());
    return values;
}

namespace {
bool NamesJson(std::string_view contentType) {
    return FoldedAscii(contentType).find("json") != std::string::npos;
}
} // namespace

EngineRequest BuildEngineRequest(const EngineProfile& engine, bool precise, std::string_view keyword) {
    return FillEngineRequest(engine, EngineValues(engine, precise, keyword));
}

EngineRequest FillEngineRequest(const EngineProfile& engine, const Placeholders& values) {
    EngineRequest request;
    request.address = values.Fill(engine.address, Place::Address);
    RequestOptions& options = request.options;
    options.userAgent = values.Fill(engine.userAgent, Place::Header);
    for (const std::string& line : engine.headers)
        if (!line.empty())
            options.extraHeaders.push_back(values.Fill(line, Place::Header));
    options.method = engine.method;
    options.contentType = engine.contentType;
    options.body = values.Fill(engine.body, NamesJson(engine.contentType) ? Place::JsonBody : Place::FormBody);
    options.login = values.Fill(engine.login, Place::Header);
    options.secrets = engine.Secrets();
    return request;
}

std::string EngineAddress(const EngineProfile& engine, bool precise, std::string_view keyword) {
    return EngineValues(engine, precise, keyword).Fill(engine.address, Place::Address);
}

std::string CutCount(const EngineProfile& engine, std::string page) {
    ScanText scan(std::move(page));
    // A missing positioning marker leaves the buffer as it was, so the value
    // is then cut after the first value marker of the page.
    if (!engine.skipFrom.empty())
        ExtractBetween(scan, engine.skipFrom, engine.skipTo);
    return ExtractBetween(scan, engine.countFrom, engine.countTo);
}

} // namespace tw
