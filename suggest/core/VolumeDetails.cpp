/*
 * Reads, from a search volume source's JSON reply, each keyword element's CPC, competition and
 * monthly searches, and checks the keys that say where these stand. SetVolumeDetailKey fills
 * VolumeDetailPaths one key at a time and refuses values it cannot use. ReadVolumeDetails turns
 * those paths into one field list for JsonReply::RecordsAt, then parses each element's month list
 * again as JSON text of its own and hands its rows to MonthsOf. MonthsOf places months by a serial
 * of year * 12 + month - 1 into the last kTrendMonths slots, and each figure it drops or cannot
 * place becomes a note beside the details.
 */
#include "suggest/core/VolumeDetails.h"

#include "base/Ascii.h"
#include "base/IniFile.h"
#include "table/core/Decimal.h"

#include <algorithm>

namespace tw {

namespace {
// Years a monthly figure may stand in; anything else is a misread field.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2999;
constexpr const char* kMonthNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                       "july",    "august",   "september", "october", "november", "december"};

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The path without its last "[]": where the list itself stands.
std::string ListOf(const std::string& monthly) {
    // Expects a path ending in "[]", as SetVolumeDetailKey requires of MonthlyPath:
    // "monthly_searches[]" gives "monthly_searches".
    return monthly.substr(0, monthly.size() - 2);
}

// Turns a month serial back into a label: 24290 is 2024 * 12 + 2, so index 2 gives "march", which
// is raised by the ASCII offset of 32 and cut to "Mar 2024".
std::string MonthName(int serial) {
    std::string name = kMonthNames[serial % 12];
    name[0] = static_cast<char>(name[0] - 32);
    return name.substr(0, 3) + " " + std::to_string(serial / 12);
}

struct MonthEntry {
    int serial = 0; // year * 12 + month - 1
    std::optional<std::uint64_t> figure;
};

// The twelve months ending with the last one given, from records of year,
// month and searches in any order.
MonthlySearches MonthsOf(const std::vector<std::vector<JsonReply::Value>>& rows, std::vector<std::string>& notes) {
    std::vector<MonthEntry> entries;
    int unreadable = 0;
    for (const std::vector<JsonReply::Value>& row : rows) {
        // Plain values, not optionals: 0 is no year and no month either, and
        // the cross compiler's optimiser warns about optionals read here.
        const std::uint64_t year = row[0].Found() ? WholeNumberOf(row[0].text).value_or(0) : 0;
        const int month = row[1].Found() ? ReadMonth(row[1].text).value_or(0) : 0;
        // A year outside kFirstYear to kLastYear, or a month ReadMonth refuses, drops the whole
        // record and is only counted; a record whose searches cannot be read still keeps its
        // month.
        if (year < kFirstYear || year > kLastYear || month == 0) {
            ++unreadable;
            continue;
        }
        MonthEntry e{static_cast<int>(year) * 12 + month - 1, std::nullopt};
        if (row[2].Found())
            e.figure = WholeNumberOf(row[2].text);
        entries.push_back(e);
    }
    if (unreadable > 0)
        notes.push_back(std::to_string(unreadable) + (unreadable == 1 ? " month" : " months") +
                        " without a year and month that can be read left out");
    MonthlySearches months;
    if (entries.empty())
        return months;
    // Stable, so records of the same month keep their order, and the last entry is the newest
    // month whatever order the service gave.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const MonthEntry& a, const MonthEntry& b) { return a.serial < b.serial; });
    const int last = entries.back().serial;
    months.lastYear = last / 12;
    months.lastMonth = last % 12 + 1;
    int older = 0;
    std::array<bool, kTrendMonths> conflicting{};
    for (const MonthEntry& e : entries) {
        // The newest month goes to slot kTrendMonths - 1 and each month before it one slot lower:
        // a month two before the newest goes to kTrendMonths - 3, and one kTrendMonths or more
        // before it gets a negative slot and is only counted.
        const int slot = kTrendMonths - 1 - (last - e.serial);
        if (slot < 0) {
            ++older;
            continue;
        }
        auto& figure = months.figures[static_cast<std::size_t>(slot)];
        auto& conflict = conflicting[static_cast<std::size_t>(slot)];
        // A record without a figure never clears a slot. Equal figures for one month agree and are
        // kept; once a slot has held two different figures, it stays empty for every later record
        // of that month.
        if (!e.figure || conflict)
            continue;
        if (figure && *figure != *e.figure) {
            notes.push_back("two figures for " + MonthName(e.serial) + " (" + WithThousands(*figure) + " and " +
                            WithThousands(*e.figure) + "): left empty");
            figure.reset();
            conflict = true;
            continue;
        }
        figure = e.figure;
    }
    if (older > 0)
        notes.push_back(std::to_string(older) + (older == 1 ? " month" : " months") +
                        " before the last twelve left out");
    const auto missing = std::count_if(months.figures.begin(), months.figures.end(), [](const auto& f) { return !f; });
    if (missing > 0)
        notes.push_back("no figure for " + std::to_string(missing) + " of the twelve months up to " + MonthName(last));
    return months;
}
} // namespace

std::optional<int> ReadMonth(std::string_view text) {
    const std::string_view t = TrimAsciiSpace(text);
    // A text with a comma is not taken as a month number: it falls through to the names, which it
    // cannot match, so it gives nothing. A number outside 1 to 12 gives nothing too.
    if (const auto n = WholeNumberOf(t); n && t.find(',') == std::string_view::npos)
        return *n >= 1 && *n <= 12 ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
    for (int m = 0; m < 12; ++m) {
        const std::string_view name = kMonthNames[m];
        // Only the full name or its first three letters count: "Sep" and "September" give 9,
        // "Sept" gives nothing.
        if (EqualsNoCase(t, name) || EqualsNoCase(t, name.substr(0, 3)))
            return m + 1;
    }
    return std::nullopt;
}

std::optional<std::string> SetVolumeDetailKey(VolumeDetailPaths& paths, std::string_view name,
                                              const std::string& value) {
    const auto is = [&name](std::string_view known) { return IniFile::SameName(name, known); };
    if (is("CompetitionMax")) {
        // Only the exact texts "1" and "100" are taken; "100.0" or " 1" is refused.
        if (value != "1" && value != "100")
            return std::string(name) + " is neither 1 nor 100: " + Quoted(value);
        paths.competitionMax = value == "1" ? 1 : 100;
        return std::string();
    }
    struct Key {
        const char* name;
        std::string* path;
        bool required;
    };
    // MonthYearPath, MonthPath and MonthSearchesPath may not be empty, since every month record is
    // read through them; an empty optional path means that figure is not read. A refused value
    // leaves paths as they were, because the assignment comes only after every check.
    for (const Key key : {Key{"CpcPath", &paths.cpc, false}, Key{"CompetitionPath", &paths.competition, false},
                          Key{"MonthlyPath", &paths.monthly, false}, Key{"MonthYearPath", &paths.monthYear, true},
                          Key{"MonthPath", &paths.month, true}, Key{"MonthSearchesPath", &paths.monthSearches, true}}) {
        if (!is(key.name))
            continue;
        std::string problem;
        if (value.empty() && key.required)
            return std::string(name) + " is empty; every month needs it";
        if (!value.empty() && !ParseJsonPath(value, &problem))
            return std::string(name) + " " + Quoted(value) + " is not a path: " + problem;
        if (is("MonthlyPath") && !value.empty()) {
            const auto list = ParseJsonPath(ListOf(value));
            // Just "[]" fails the size test. The part before "[]" must parse as a path and its
            // HasEach must be false, so that it names a single list.
            const bool endsInEach = value.size() > 2 && value.compare(value.size() - 2, 2, "[]") == 0;
            if (!endsInEach || !list || list->HasEach())
                return std::string(name) + " " + Quoted(value) +
                       " must name one list of months and end in \"[]\" (monthly_searches[])";
        }
        *key.path = value;
        return std::string();
    }
    // nullopt tells the caller that the name is none of these keys; an empty string means the key
    // was set.
    return std::nullopt;
}

std::vector<VolumeDetails> ReadVolumeDetails(const JsonReply& reply, const JsonPath& items, const JsonPath& keyword,
                                             const VolumeDetailPaths& paths) {
    // The fields asked of each element, and where each one stands in a row.
    std::vector<JsonReply::Field> fields;
    // Gives the field's index in each row, or -1 for a path that is empty or does not parse, so
    // that field is never asked for.
    const auto add = [&fields](const std::string& path, bool json) -> int {
        if (path.empty())
            return -1;
        const auto parsed = ParseJsonPath(path);
        if (!parsed)
            return -1;
        fields.push_back({*parsed, false, json});
        return static_cast<int>(fields.size()) - 1;
    };
    // When the keyword is asked for, it is field 0, and every later index counts from after it.
    const bool named = !keyword.steps.empty();
    if (named)
        fields.push_back({keyword, false});
    const int cpc = add(paths.cpc, false);
    const int competition = add(paths.competition, false);
    // The list itself is asked for as JSON text, not the months inside it; each element's list is
    // parsed again below.
    const int monthly = paths.monthly.empty() ? -1 : add(ListOf(paths.monthly), true);
    const auto monthItems = ParseJsonPath("[]");
    const auto year = ParseJsonPath(paths.monthYear);
    const auto month = ParseJsonPath(paths.month);
    const auto searches = ParseJsonPath(paths.monthSearches);
    const bool monthsReadable = monthly >= 0 && year && month && searches;

    JsonReply::Records records = reply.RecordsAt(items, fields);
    std::vector<VolumeDetails> out;
    if (!records.problem.empty())
        return out;
    for (std::vector<JsonReply::Value>& row : records.rows) {
        if (named && !row[0].Found())
            continue;
        VolumeDetails& d = out.emplace_back();
        if (named)
            d.keyword = std::move(row[0].text);
        if (cpc >= 0) {
            const JsonReply::Value& v = row[static_cast<std::size_t>(cpc)];
            // Starts from the reply's own problem. A CPC that is absent, or whose text ReadCpc
            // refuses, gets a note either way, and its cpc stays empty.
            std::string problem = v.problem;
            if (v.Found())
                d.cpc = ReadCpc(v.text, problem).value_or("");
            if (!problem.empty())
                d.notes.push_back("no CPC: " + problem);
        }
        if (competition >= 0) {
            const JsonReply::Value& v = row[static_cast<std::size_t>(competition)];
            std::string problem = v.problem;
            if (v.Found())
                d.competition = ReadCompetition(v.text, paths.competitionMax, problem).value_or(Competition{});
            if (!problem.empty())
                d.notes.push_back("no competition: " + problem);
        }
        if (monthsReadable) {
            const JsonReply::Value& v = row[static_cast<std::size_t>(monthly)];
            if (!v.Found()) {
                d.notes.push_back("no monthly searches: " + v.problem);
                continue;
            }
            // The list was read as JSON text of its own: small, once a keyword.
            const JsonReply list(v.text);
            const JsonReply::Records months =
                list.RecordsAt(*monthItems, {{*year, true}, {*month, false}, {*searches, true}});
            if (!months.problem.empty())
                d.notes.push_back("no monthly searches: " + paths.monthly + ": " + months.problem);
            else if (months.rows.empty())
                d.notes.push_back("no monthly searches: the list of months is empty");
            else
                d.months = MonthsOf(months.rows, d.notes);
        }
    }
    return out;
}

} // namespace tw
