#pragma once

#include "web/core/JsonReply.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// Where a count reply lists its results' addresses: a path through one list
// ("organic_results[].link", "tasks[0].result[0].items[].url"), and where
// the list mixes kinds of results, the field inside each that names its
// kind and the kind to keep ("type", "organic").
struct ResultLinkPaths {
    std::string links;
    std::string typePath;
    std::string typeIs;

    bool operator==(const ResultLinkPaths&) const = default;
};

// The keys an engine section or a counts preset may set for them.
inline constexpr const char* kResultLinkKeys = "ResultLinksPath, ResultTypePath, ResultTypeIs";

// Sets one of those keys: the problem when the value cannot be used (empty
// when it was set), nothing when name is not one of them.
std::optional<std::string> SetResultLinkKey(ResultLinkPaths& paths, std::string_view name, const std::string& value);

// The results compared when keywords are grouped: the first page's worth.
inline constexpr std::size_t kResultLinksKept = 10;

struct ResultLink {
    // As the reply gives it, and as a page (PageKeyOf).
    std::string address;
    std::string page;
};

struct ResultLinks {
    // The first kResultLinksKept distinct pages, in the reply's order.
    std::vector<ResultLink> links;
    // What was left out on the way there, and why: results without an
    // address, addresses that are no web page, pages given twice.
    std::vector<std::string> notes;
    // Why there are none at all: the reply holds no list at that path.
    std::string problem;
};

ResultLinks ReadResultLinks(const JsonReply& reply, const ResultLinkPaths& paths);

} // namespace tw
