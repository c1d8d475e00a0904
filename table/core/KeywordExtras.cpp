/*
 * Keeps the values that sit beside a keyword table's cells in separate hash maps keyed by row
 * identity: volume figures, result addresses for the three count columns, an "in titles" count and
 * a group place. The setters erase a row's entry when they are given an empty value, so each map
 * holds only rows that have something. TakeFigures and PutFigures move a row's word-bound values
 * out and back but leave its group place alone, while Of and Put pack a row's values into one
 * RowExtras. Group places change only as a whole, through SetGroups, which recounts group sizes
 * and bumps a version counter that Clear also bumps.
 */
#include "table/core/KeywordExtras.h"

#include <algorithm>

namespace tw {

void KeywordExtras::Clear() {
    volume_.clear();
    links_.clear();
    titleCounts_.clear();
    groupNames_.clear();
    groupSizes_.clear();
    groupOf_.clear();
    // Bumped here too, so anything holding an older GroupsVersion sees that the groups were
    // dropped.
    ++groupsVersion_;
}

void KeywordExtras::SetVolume(RowId row, VolumeExtras extras) {
    // VolumeExtras::Empty ignores notes, so a value that carries only notes is still kept.
    if (extras.Empty() && extras.notes.empty())
        volume_.erase(row);
    else
        volume_[row] = std::move(extras);
}

const VolumeExtras* KeywordExtras::Volume(RowId row) const {
    const auto it = volume_.find(row);
    return it == volume_.end() ? nullptr : &it->second;
}

void KeywordExtras::SetLinks(RowId row, int column, const std::vector<std::string>& addresses) {
    // Columns 3 to 5 map to slots 0 to 2; any other column is ignored, e.g. column 6 gives c = 3
    // and returns.
    const int c = column - kFirstCountColumn;
    if (c < 0 || c >= kCountColumns)
        return;
    // Addresses hold no spaces or control characters (ReadResultLinks
    // leaves such out), so a line break parts them.
    std::string joined;
    for (const std::string& a : addresses) {
        if (!joined.empty())
            joined += '\n';
        joined += a;
    }
    // Empty addresses add nothing to joined, so a list that is empty or holds only empty strings
    // clears the slot. The row's array stays in the map even when all three slots are now empty;
    // Links and HasLinks read an empty slot as having no links.
    if (joined.empty()) {
        const auto it = links_.find(row);
        if (it != links_.end())
            it->second[static_cast<std::size_t>(c)].clear();
        return;
    }
    links_[row][static_cast<std::size_t>(c)] = std::move(joined);
}

std::vector<std::string> KeywordExtras::Links(RowId row, int column) const {
    std::vector<std::string> out;
    const int c = column - kFirstCountColumn;
    const auto it = links_.find(row);
    if (c < 0 || c >= kCountColumns || it == links_.end())
        return out;
    const std::string& joined = it->second[static_cast<std::size_t>(c)];
    // Splits on line breaks until at passes the end: "a\nb" gives "a" and then "b", and an empty
    // slot gives an empty vector.
    for (std::size_t at = 0; at < joined.size();) {
        std::size_t end = joined.find('\n', at);
        if (end == std::string::npos)
            end = joined.size();
        out.emplace_back(joined, at, end - at);
        at = end + 1;
    }
    return out;
}

bool KeywordExtras::HasLinks(RowId row, int column) const {
    const int c = column - kFirstCountColumn;
    const auto it = links_.find(row);
    return c >= 0 && c < kCountColumns && it != links_.end() && !it->second[static_cast<std::size_t>(c)].empty();
}

void KeywordExtras::SetTitleCount(RowId row, std::string_view count) {
    if (count.empty())
        titleCounts_.erase(row);
    else
        titleCounts_[row] = std::string(count);
}

std::string_view KeywordExtras::TitleCount(RowId row) const {
    const auto it = titleCounts_.find(row);
    return it == titleCounts_.end() ? std::string_view() : std::string_view(it->second);
}

// Empty only when there is no volume, no title count and all three link slots are empty.
bool RowFigures::Empty() const {
    return !volume && titleCount.empty() &&
           std::all_of(links.begin(), links.end(), [](const std::string& l) { return l.empty(); });
}

RowFigures KeywordExtras::TakeFigures(RowId row) {
    RowFigures figures;
    // Each of the three maps gives up its entry and loses it; the row's group place in groupOf_ is
    // not touched.
    if (const auto it = volume_.find(row); it != volume_.end()) {
        figures.volume = std::move(it->second);
        volume_.erase(it);
    }
    if (const auto it = links_.find(row); it != links_.end()) {
        figures.links = std::move(it->second);
        links_.erase(it);
    }
    if (const auto it = titleCounts_.find(row); it != titleCounts_.end()) {
        figures.titleCount = std::move(it->second);
        titleCounts_.erase(it);
    }
    return figures;
}

// Sets only the parts the figures have: an absent volume, all-empty links or an empty count leave
// any entry the row already has in place instead of erasing it.
void KeywordExtras::PutFigures(RowId row, RowFigures figures) {
    if (figures.volume)
        volume_[row] = std::move(*figures.volume);
    if (std::any_of(figures.links.begin(), figures.links.end(), [](const std::string& l) { return !l.empty(); }))
        links_[row] = std::move(figures.links);
    if (!figures.titleCount.empty())
        titleCounts_[row] = std::move(figures.titleCount);
}

void KeywordExtras::SetGroups(std::vector<std::string> names, std::unordered_map<RowId, GroupPlace> places) {
    groupNames_ = std::move(names);
    groupOf_ = std::move(places);
    ++groupsVersion_;
    groupSizes_.assign(groupNames_.size(), 0);
    // A place whose group index is past the names stays in groupOf_ but is counted in no group, so
    // GroupSize never sees it.
    for (const auto& [row, place] : groupOf_)
        if (place.group < groupSizes_.size())
            ++groupSizes_[place.group];
}

const GroupPlace* KeywordExtras::Group(RowId row) const {
    const auto it = groupOf_.find(row);
    return it == groupOf_.end() ? nullptr : &it->second;
}

std::string_view KeywordExtras::GroupName(std::uint32_t group) const {
    // An index past the names gives an empty view.
    return group < groupNames_.size() ? std::string_view(groupNames_[group]) : std::string_view();
}

// When the row has no links array, out.links stays three empty strings; an absent title count
// becomes an empty string.
RowExtras KeywordExtras::Of(RowId row) const {
    RowExtras out;
    if (const VolumeExtras* volume = Volume(row))
        out.volume = *volume;
    if (const auto it = links_.find(row); it != links_.end())
        out.links = it->second;
    out.titleCount = std::string(TitleCount(row));
    if (const GroupPlace* place = Group(row))
        out.group = *place;
    return out;
}

// Unlike PutFigures, each absent or empty part erases what the row had, so afterwards the row's
// figures match extras exactly; SetVolume also erases a volume that is empty and has no notes.
void KeywordExtras::Put(RowId row, RowExtras extras) {
    if (extras.volume)
        SetVolume(row, std::move(*extras.volume));
    else
        volume_.erase(row);
    if (std::all_of(extras.links.begin(), extras.links.end(), [](const std::string& l) { return l.empty(); }))
        links_.erase(row);
    else
        links_[row] = std::move(extras.links);
    SetTitleCount(row, extras.titleCount);
}

// Rows found in several maps appear once: all four maps are gathered, then sorted and
// deduplicated, so the result comes out in ascending identity order.
std::vector<RowId> KeywordExtras::Rows() const {
    std::vector<RowId> rows;
    // An upper bound, reached only when no row appears in two maps.
    rows.reserve(volume_.size() + links_.size() + titleCounts_.size() + groupOf_.size());
    for (const auto& [row, value] : volume_)
        rows.push_back(row);
    for (const auto& [row, value] : links_)
        rows.push_back(row);
    for (const auto& [row, value] : titleCounts_)
        rows.push_back(row);
    for (const auto& [row, value] : groupOf_)
        rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace tw
