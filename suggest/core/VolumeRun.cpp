#include "suggest/core/VolumeRun.h"

#include "suggest/core/PhraseKey.h"

#include <algorithm>

namespace tw {

std::vector<std::pair<std::size_t, std::size_t>> BatchRanges(std::size_t count, std::size_t limit) {
    limit = std::max<std::size_t>(limit, 1);
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    ranges.reserve(count / limit + 1);
    for (std::size_t first = 0; first < count; first += limit)
        ranges.emplace_back(first, std::min(count, first + limit));
    return ranges;
}

void SearchesNotes::Record(RowId row, std::string_view note) {
    auto [it, added] = noteIndex_.try_emplace(std::string(note), notes_.size());
    if (added)
        notes_.emplace_back(note);
    rows_[row] = it->second;
}

void SearchesNotes::Forget(RowId row) {
    rows_.erase(row);
}

std::string_view SearchesNotes::Find(RowId row) const {
    const auto it = rows_.find(row);
    return it == rows_.end() ? std::string_view() : std::string_view(notes_[it->second]);
}

void SearchesNotes::Clear() {
    rows_.clear();
    notes_.clear();
    noteIndex_.clear();
}

namespace {
// The keywords to ask, each once, and the rows waiting for each.
struct Asked {
    std::vector<std::string> keywords;
    std::vector<std::vector<RowId>> rows;
};

Asked GroupByKeyword(const std::vector<RowId>& rows, const KeywordTable& table) {
    Asked asked;
    std::unordered_map<std::string, std::size_t> byKey;
    for (const RowId id : rows) {
        const auto position = table.PositionOf(id);
        if (!position)
            continue;
        const std::string keyword = TidyPhrase(table.GetCell(*position, 1));
        if (keyword.empty())
            continue;
        const auto [it, added] = byKey.try_emplace(PhraseKey(keyword), asked.keywords.size());
        if (added) {
            asked.keywords.push_back(keyword);
            asked.rows.emplace_back();
        }
        asked.rows[it->second].push_back(id);
    }
    return asked;
}
} // namespace

VolumeOutcome GatherVolumes(const std::vector<RowId>& rows, std::string_view sourceName, const Pacing& pacing,
                            StopState& stop, VolumeSource& source, RunView& view, KeywordTable& table,
                            SearchesNotes& notes) {
    VolumeOutcome outcome;
    const Asked asked = GroupByKeyword(rows, table);
    const auto batches = BatchRanges(asked.keywords.size(), source.BatchLimit());
    const std::string unknownNote = std::string(sourceName) + " has no figure for this keyword";
    for (const auto& [first, last] : batches) {
        if (!PauseBeforeRequest(pacing, outcome.requests, stop, view))
            break;
        const std::vector<std::string> keywords(asked.keywords.begin() + static_cast<std::ptrdiff_t>(first),
                                                asked.keywords.begin() + static_cast<std::ptrdiff_t>(last));
        const std::string what = keywords.size() == 1
                                     ? keywords.front()
                                     : keywords.front() + " and " + std::to_string(keywords.size() - 1) + " more";
        view.Asking(what, outcome.requests + 1, static_cast<int>(batches.size()));
        ++outcome.requests;
        const VolumeAnswer answer = source.Ask(keywords);
        if (!answer.ok) {
            outcome.failure = answer.reason;
            for (std::size_t k = first; k < last; ++k)
                for (const RowId id : asked.rows[k])
                    notes.Record(id, answer.reason);
            break;
        }
        std::unordered_map<std::string, const VolumeFigure*> figures;
        for (const VolumeFigure& figure : answer.figures)
            figures.try_emplace(PhraseKey(figure.keyword), &figure);
        for (std::size_t k = first; k < last; ++k) {
            auto it = figures.find(PhraseKey(asked.keywords[k]));
            // A source asked about one keyword may answer without naming it.
            if (it == figures.end() && keywords.size() == 1 && answer.figures.size() == 1 &&
                answer.figures.front().keyword.empty())
                it = figures.begin();
            const bool known = it != figures.end() && it->second->searches;
            for (const RowId id : asked.rows[k]) {
                const auto position = table.PositionOf(id);
                if (!position)
                    continue;
                if (known) {
                    table.SetCell(*position, kSearchesColumn, *it->second->searches);
                    notes.Forget(id);
                    ++outcome.filled;
                } else {
                    notes.Record(id, unknownNote);
                    ++outcome.unknown;
                }
            }
        }
    }
    return outcome;
}

} // namespace tw
