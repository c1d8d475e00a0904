#pragma once

#include "suggest/core/SourceRun.h"
#include "table/core/KeywordTable.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tw {

// The column the monthly searches go to.
inline constexpr int kSearchesColumn = 2;

// [first, last) index ranges that take count items in requests of at most
// limit items each, in order; a limit below 1 counts as 1.
std::vector<std::pair<std::size_t, std::size_t>> BatchRanges(std::size_t count, std::size_t limit);

// One keyword's figure in a source's answer; no searches when the source
// names the keyword without a figure.
struct VolumeFigure {
    std::string keyword;
    std::optional<std::string> searches;
};

// What one request to a search volume source brought, or why nothing came.
struct VolumeAnswer {
    bool ok = false;
    std::vector<VolumeFigure> figures;
    std::string reason;
};

// A source of monthly searches: an advertising-data API or a webmaster tool.
class VolumeSource {
public:
    virtual ~VolumeSource() = default;
    // The most keywords one request takes; 1 for a source asked keyword by
    // keyword.
    virtual std::size_t BatchLimit() const = 0;
    // Asks about keywords; setting the stop state cuts the request.
    virtual VolumeAnswer Ask(const std::vector<std::string>& keywords) = 0;
};

// Why a Searches cell that a run asked about stayed empty, by row identity,
// each distinct reason stored once.
class SearchesNotes {
public:
    void Record(RowId row, std::string_view note);
    void Forget(RowId row);
    // Empty when the row has no note.
    std::string_view Find(RowId row) const;
    void Clear();

private:
    std::unordered_map<RowId, std::size_t> rows_;
    std::vector<std::string> notes_;
    std::unordered_map<std::string, std::size_t> noteIndex_;
};

struct VolumeOutcome {
    int requests = 0;
    // Rows whose Searches cell was written.
    int filled = 0;
    // Rows the source named no figure for.
    int unknown = 0;
    // Why the last request failed, a stop during it included; empty when
    // none did.
    std::string failure;
};

// "Get searches": asks source for the monthly searches of the rows, as many
// keywords a request as it takes, paced, and writes each figure into the
// Searches cell of every row with that keyword (compared as PhraseKey
// compares, so each keyword is asked once). A keyword the answer does not
// name, or names without a figure, keeps its cell and gets a note saying
// why; so do the rows of a request that failed, which ends the run. Rows
// deleted meanwhile are skipped.
VolumeOutcome GatherVolumes(const std::vector<RowId>& rows, std::string_view sourceName, const Pacing& pacing,
                            StopState& stop, VolumeSource& source, RunView& view, KeywordTable& table,
                            SearchesNotes& notes);

} // namespace tw
