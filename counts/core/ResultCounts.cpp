/*
 * Builds the three built-in engine profiles and cuts a count from a fetched page by a profile's
 * markers. CutCount runs the optional positioning cut and then the count cut on one scan, so the
 * count is sought from where the first cut left it.
 */
#include "counts/core/ResultCounts.h"

#include "base/Ascii.h"
#include "web/core/MarkerScanner.h"

namespace tw {

namespace {
// The address keeps its {host}, {quote} and {keyword} placeholders; countPath, digitsOnly and
// resultLinks stay at their defaults, so the markers decide the count.
EngineProfile BuiltIn(const char* name, int column, Service service, const char* pathAndQuery, const char* skipFrom,
                      const char* skipTo, const char* countFrom, const char* countTo) {
    EngineProfile p;
    p.name = name;
    p.column = column;
    p.request.address = std::string("http://{host}") + pathAndQuery;
    p.request.host = service;
    p.skipFrom = skipFrom;
    p.skipTo = skipTo;
    p.countFrom = countFrom;
    p.countTo = countTo;
    return p;
}
} // namespace

// Columns 3, 4 and 5 follow the engines' order; Yahoo's empty skipFrom means no positioning cut
// for it.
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

std::string CutCount(const EngineProfile& engine, std::string page) {
    ScanText scan(std::move(page));
    // A missing positioning marker leaves the buffer as it was, so the value
    // is then cut after the first value marker of the page.
    if (!engine.skipFrom.empty())
        ExtractBetween(scan, engine.skipFrom, engine.skipTo);
    return ExtractBetween(scan, engine.countFrom, engine.countTo);
}

} // namespace tw
