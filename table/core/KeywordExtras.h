#pragma once

#include "table/core/Decisions.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace tw {

// As KeywordTable.h names it.
using RowId = std::uint64_t;

// What a search volume reply says of a keyword beside its searches.
struct VolumeExtras {
    // Two decimals ("0.18"); empty when the source gave none.
    std::string cpc;
    Competition competition;
    MonthlySearches months;
    // Why a figure is missing or was mended, one line each.
    std::string notes;

    bool Empty() const {
        return cpc.empty() && !competition.index && competition.level == CompetitionLevel::Unknown && months.Empty();
    }
};

// A row's place in the groups of the last "Group by results".
struct GroupPlace {
    // Index into the group names; groups are numbered largest first.
    std::uint32_t group = 0;
    // 0 for the keyword that names the group, then the others by searches.
    std::uint32_t member = 0;
};

// The figures a row has for its words: what an edit of the keyword takes
// away and Undo brings back.
struct RowFigures {
    std::optional<VolumeExtras> volume;
    std::array<std::string, 3> links; // as KeywordExtras keeps them
    std::string titleCount;

    bool Empty() const;
};

// Everything one row keeps beside its six cells, as one value: what the
// session journal and projects write for the row and read back. The links
// are the result addresses of each count column, parted by line breaks.
struct RowExtras : RowFigures {
    std::optional<GroupPlace> group;

    bool Empty() const { return RowFigures::Empty() && !group; }
};

// The values beside the six cells of each row, kept by row identity apart
// from the rows' arena, so that a table that never asks for them pays
// nothing: every map is empty then, and the rows' records are unchanged.
// Rows deleted keep theirs, since Undo brings the same identities back;
// Clear drops everything when the table starts afresh.
class KeywordExtras {
public:
    static constexpr int kFirstCountColumn = 3;
    static constexpr int kCountColumns = 3;

    bool Empty() const { return volume_.empty() && links_.empty() && titleCounts_.empty() && groupOf_.empty(); }
    void Clear();

    void SetVolume(RowId row, VolumeExtras extras);
    // Null when the row has none.
    const VolumeExtras* Volume(RowId row) const;

    // The first result addresses of a count column (3 to 5), in the reply's
    // order; stored as one text, since there may be ten for each row.
    void SetLinks(RowId row, int column, const std::vector<std::string>& addresses);
    std::vector<std::string> Links(RowId row, int column) const;
    bool HasLinks(RowId row, int column) const;

    // The count of an "in titles" search (allintitle:), as the cells hold
    // counts; empty when none was asked.
    void SetTitleCount(RowId row, std::string_view count);
    std::string_view TitleCount(RowId row) const;

    // Removes a row's volume values, result addresses and "in titles"
    // count, and gives them; PutFigures sets them again. The row's group
    // place stays: it belongs to the last grouping, not to the row's words.
    RowFigures TakeFigures(RowId row);
    void PutFigures(RowId row, RowFigures figures);

    // The groups of the last "Group by results": each group's name and each
    // grouped row's place. Replaces the groups before.
    void SetGroups(std::vector<std::string> names, std::unordered_map<RowId, GroupPlace> places);
    const GroupPlace* Group(RowId row) const;
    std::string_view GroupName(std::uint32_t group) const;
    std::size_t GroupCount() const { return groupNames_.size(); }
    std::size_t GroupSize(std::uint32_t group) const { return group < groupSizes_.size() ? groupSizes_[group] : 0; }
    const std::vector<std::string>& GroupNames() const { return groupNames_; }
    // Goes up whenever the groups are replaced or dropped.
    std::uint64_t GroupsVersion() const { return groupsVersion_; }

    // A row's values as one, and back. Put leaves the row's group place
    // alone: groups come whole, through SetGroups, which counts their sizes.
    RowExtras Of(RowId row) const;
    void Put(RowId row, RowExtras extras);
    // Every row that has a value, in no particular order.
    std::vector<RowId> Rows() const;

private:
    std::unordered_map<RowId, VolumeExtras> volume_;
    std::unordered_map<RowId, std::array<std::string, kCountColumns>> links_;
    std::unordered_map<RowId, std::string> titleCounts_;
    std::vector<std::string> groupNames_;
    std::vector<std::size_t> groupSizes_;
    std::unordered_map<RowId, GroupPlace> groupOf_;
    std::uint64_t groupsVersion_ = 0;
};

static_assert(std::tuple_size_v<decltype(RowExtras::links)> == KeywordExtras::kCountColumns);

} // namespace tw
