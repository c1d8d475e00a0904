/*
 * Gives the text, tooltip and sort order of the optional columns shown after the table's own.
 * ExtraCellAt and SortValue read the same sources, the row's stored extras plus its searches and
 * results cells, so a column sorts by what it shows; KEI and KGR are worked out from the cells on
 * each call rather than stored. SortByExtra turns each row into a numeric key, stable-sorts the
 * keys and hands the table a whole-table order through ApplyOrder. Column captions also make the
 * settings text that ExtraColumnsText writes and ExtraColumnsOf reads back.
 */
#include "table/core/ExtraColumns.h"

#include "base/Ascii.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

namespace tw {

namespace {
constexpr int kSearchesColumn = 2;
// Indexed by the ExtraColumn value, so this order must follow the enum's.
constexpr std::array<const char*, kExtraColumnCount> kCaptions{"CPC", "Competition", "Trend", "KEI", "KGR", "Group"};

// The same bounds LevelOfIndex applies.
const char* CompetitionRange(CompetitionLevel level) {
    switch (level) {
    case CompetitionLevel::Low:
        return " (0 to 33)";
    case CompetitionLevel::Medium:
        return " (34 to 66)";
    case CompetitionLevel::High:
        return " (67 to 100)";
    case CompetitionLevel::Unknown:
        break;
    }
    return "";
}

// The oldest and newest months with figures, when two have.
std::optional<std::pair<std::uint64_t, std::uint64_t>> TrendEnds(const MonthlySearches& months) {
    std::optional<std::uint64_t> first;
    std::optional<std::uint64_t> last;
    int known = 0;
    for (const auto& f : months.figures)
        if (f) {
            if (!first)
                first = *f;
            last = *f;
            ++known;
        }
    if (known < 2)
        return std::nullopt;
    return std::make_pair(*first, *last);
}

// A CPC is kept with two decimals ("0.18"): its cents, as a whole number.
std::optional<double> CpcValue(const VolumeExtras& v) {
    std::uint64_t cents = 0;
    int digits = 0;
    for (const char c : v.cpc) {
        if (c == '.')
            continue;
        if (c < '0' || c > '9' || ++digits > 18)
            return std::nullopt;
        cents = cents * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (digits == 0)
        return std::nullopt;
    return static_cast<double>(cents);
}

// A row's figure in a column, for sorting; nothing when it has none.
std::optional<double> SortValue(const KeywordTable& table, int row, ExtraColumn column, const ExtraOptions& options) {
    const RowId id = table.IdAt(row);
    const KeywordExtras& extras = table.Extras();
    const VolumeExtras* volume = extras.Volume(id);
    switch (column) {
    case ExtraColumn::Cpc:
        return volume ? CpcValue(*volume) : std::nullopt;
    case ExtraColumn::Competition:
        if (!volume)
            return std::nullopt;
        if (volume->competition.index)
            return *volume->competition.index;
        // A word alone sorts at its level's middle, among the indexes it
        // stands for.
        switch (volume->competition.level) {
        case CompetitionLevel::Low:
            // The middle of 0 to 33; 50 and 83.5 are the middles of the other two ranges.
            return 16.5;
        case CompetitionLevel::Medium:
            return 50;
        case CompetitionLevel::High:
            return 83.5;
        case CompetitionLevel::Unknown:
            return std::nullopt;
        }
        return std::nullopt;
    case ExtraColumn::Trend: {
        if (!volume)
            return std::nullopt;
        const auto ends = TrendEnds(volume->months);
        if (!ends)
            return std::nullopt;
        const double oldest = static_cast<double>(ends->first);
        // The change relative to the oldest month: 1000 to 1500 gives 0.5; an oldest of 0 divides
        // by 1.
        return (static_cast<double>(ends->second) - oldest) / std::max(oldest, 1.0);
    }
    case ExtraColumn::Kei: {
        const Ratio r = Kei(table.GetCell(row, kSearchesColumn), table.GetCell(row, options.keiResultsColumn));
        return r.Known() ? std::optional<double>(r.value) : std::nullopt;
    }
    case ExtraColumn::Kgr: {
        const KgrFigure r = Kgr(extras.TitleCount(id), table.GetCell(row, kSearchesColumn));
        return r.Known() ? std::optional<double>(r.value) : std::nullopt;
    }
    case ExtraColumn::Group:
        if (const GroupPlace* place = extras.Group(id))
            return static_cast<double>(place->group) * 4294967296.0 + place->member;
        return std::nullopt;
    }
    return std::nullopt;
}
} // namespace

const char* ExtraColumnCaption(ExtraColumn column) {
    return kCaptions[static_cast<std::size_t>(column)];
}

std::optional<ExtraColumn> ExtraColumnNamed(std::string_view caption) {
    for (int c = 0; c < kExtraColumnCount; ++c)
        if (EqualsNoCase(caption, kCaptions[static_cast<std::size_t>(c)]))
            return static_cast<ExtraColumn>(c);
    return std::nullopt;
}

ExtraCell ExtraCellAt(const KeywordTable& table, int row, ExtraColumn column, const ExtraOptions& options) {
    const RowId id = table.IdAt(row);
    const KeywordExtras& extras = table.Extras();
    const VolumeExtras* volume = extras.Volume(id);
    ExtraCell cell;
    switch (column) {
    case ExtraColumn::Cpc:
        if (volume) {
            cell.text = volume->cpc;
            cell.note = volume->notes;
        }
        break;
    case ExtraColumn::Competition:
        if (volume) {
            const Competition& c = volume->competition;
            if (c.index)
                cell.text = std::to_string(*c.index);
            else
                cell.text = LevelName(c.level);
            if (c.level != CompetitionLevel::Unknown)
                cell.note = std::string(LevelName(c.level)) + CompetitionRange(c.level) + " of 100";
            if (!volume->notes.empty())
                cell.note += (cell.note.empty() ? "" : "\n") + volume->notes;
        }
        break;
    case ExtraColumn::Trend:
        if (volume) {
            cell.text = TrendText(volume->months);
            if (!volume->months.Empty())
                cell.note = MonthlyFiguresText(volume->months);
        }
        break;
    case ExtraColumn::Kei: {
        const Ratio r = Kei(table.GetCell(row, kSearchesColumn), table.GetCell(row, options.keiResultsColumn));
        cell.text = r.text;
        cell.note = r.Known()
                        ? "KEI = searches\xC2\xB2 / results of " + KeywordTable::ColumnCaption(options.keiResultsColumn)
                        : r.problem;
        break;
    }
    case ExtraColumn::Kgr: {
        const std::string_view titles = extras.TitleCount(id);
        // Without a title count the cell stays empty and the tooltip says how to get one.
        if (titles.empty()) {
            cell.note = "no \"in titles\" count: Gather Data with the search type \"in titles\"";
            break;
        }
        const KgrFigure r = Kgr(titles, table.GetCell(row, kSearchesColumn));
        cell.text = r.text;
        cell.note = r.Known() ? "KGR = " + std::string(titles) + " in titles / " +
                                    std::string(table.GetCell(row, kSearchesColumn)) +
                                    " searches: " + BandName(r.band) + "\nunder 0.25 good, up to 1 fair, above 1 poor"
                              : r.problem;
        break;
    }
    case ExtraColumn::Group:
        if (const GroupPlace* place = extras.Group(id)) {
            cell.text = extras.GroupName(place->group);
            const std::size_t size = extras.GroupSize(place->group);
            cell.note = size == 1 ? "no other keyword shares enough of its results"
                                  : "a group of " + std::to_string(size) + " keywords whose results share pages";
        }
        break;
    }
    return cell;
}

void SortByExtra(KeywordTable& table, ExtraColumn column, bool ascending, const ExtraOptions& options) {
    std::vector<int> rows(static_cast<std::size_t>(table.RowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    SortByExtra(table, column, ascending, options, rows);
}

void SortByExtra(KeywordTable& table, ExtraColumn column, bool ascending, const ExtraOptions& options,
                 const std::vector<int>& rows) {
    struct Key {
        double value;
        int position;
    };
    // With fewer than two rows there is no order to change, and the table is left untouched.
    if (rows.size() < 2)
        return;
    // Without a figure: below every figure, but for Group, where the rows
    // in no group follow the groups.
    const double none = column == ExtraColumn::Group ? std::numeric_limits<double>::infinity()
                                                     : -std::numeric_limits<double>::infinity();
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (const int row : rows)
        keys.push_back({SortValue(table, row, column, options).value_or(none), row});
    std::stable_sort(keys.begin(), keys.end(), [ascending](const Key& a, const Key& b) {
        return ascending ? a.value < b.value : a.value > b.value;
    });
    // The rows sorted take the places they held between them; the others stay.
    std::vector<int> whole(static_cast<std::size_t>(table.RowCount()));
    std::iota(whole.begin(), whole.end(), 0);
    for (std::size_t k = 0; k < rows.size(); ++k)
        whole[static_cast<std::size_t>(rows[k])] = keys[k].position;
    table.ApplyOrder(whole);
}

std::string ExtraColumnsText(const std::vector<ExtraColumn>& columns) {
    std::string text;
    for (const ExtraColumn c : columns)
        text += (text.empty() ? "" : ",") + std::string(ExtraColumnCaption(c));
    return text;
}

// Splits on commas, trims each name, and drops unknown names and repeats.
std::vector<ExtraColumn> ExtraColumnsOf(std::string_view text) {
    std::vector<ExtraColumn> columns;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view name = TrimAsciiSpace(text.substr(0, comma));
        if (const auto c = ExtraColumnNamed(name); c && std::find(columns.begin(), columns.end(), *c) == columns.end())
            columns.push_back(*c);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    // Returned in enum order whatever the text's order: "Trend,CPC,trend" gives CPC then Trend.
    std::sort(columns.begin(), columns.end());
    return columns;
}

} // namespace tw
