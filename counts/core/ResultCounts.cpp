#include "counts/core/ResultCounts.h"

#include "web/core/MarkerScanner.h"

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

RequestOptions EngineProfile::Request() const {
    RequestOptions options;
    options.userAgent = userAgent;
    for (const std::string& line : headers)
        if (!line.empty())
            options.extraHeaders.push_back(line);
    return options;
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

std::string EngineAddress(const EngineProfile& engine, bool precise, std::string_view keyword) {
    static constexpr std::string_view kKeyword = "{keyword}";
    static constexpr std::string_view kQuote = "{quote}";
    static constexpr std::string_view kHost = "{host}";
    const std::string_view pattern = engine.address;
    const std::string quote = QuoteOf(precise);
    const std::string search = SearchKeyword(keyword);
    std::string out;
    out.reserve(pattern.size() + search.size() + 2 * quote.size());
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern.substr(i, kKeyword.size()) == kKeyword) {
            out += search;
            i += kKeyword.size();
        } else if (pattern.substr(i, kQuote.size()) == kQuote) {
            out += quote;
            i += kQuote.size();
        } else if (engine.host && pattern.substr(i, kHost.size()) == kHost) {
            out += HostOf(*engine.host);
            i += kHost.size();
        } else {
            out.push_back(pattern[i++]);
        }
    }
    return out;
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
