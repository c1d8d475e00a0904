#pragma once

// Result addresses as pages, and the result lists of count replies read
// with the SerpApi and DataForSEO presets' paths. The input is an address, a
// NUL, then the reply. Whatever comes: an address is a page with a key or
// refused with a reason; a key holds no fragment, space or control character
// and is its own key when read again; a list holds at most ten
// distinct pages, each the key of its address.
#include "counts/core/PageIdentity.h"
#include "counts/core/ResultLinks.h"
#include "tests/fuzz/Harness.h"

#include <set>

namespace tw::fuzz {

inline std::string CheckPageKey(std::string_view address, const PageKey& page) {
    if (page.Known() == page.key.empty())
        return "a page key without a reason, or a reason with a key: " + std::string(address);
    if (!page.Known())
        return {};
    for (const char c : page.key)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '#')
            return "a page key with a space, control character or fragment: " + page.key;
    const PageKey again = PageKeyOf("https://" + page.key);
    if (again.key != page.key)
        return "a page key that changes when read again: " + page.key + " / " + again.key;
    return {};
}

inline std::string CheckResultLinks(std::string_view input, Meter& meter) {
    const auto parts = SplitAtNul(input, 2);
    PageKey page;
    ResultLinks lists[2];
    {
        auto scope = meter.Measure();
        page = PageKeyOf(parts.front());
        const JsonReply reply(parts.back());
        ResultLinkPaths serpApi, dataForSeo;
        SetResultLinkKey(serpApi, "ResultLinksPath", "organic_results[].link");
        SetResultLinkKey(dataForSeo, "ResultLinksPath", "tasks[0].result[0].items[].url");
        SetResultLinkKey(dataForSeo, "ResultTypePath", "type");
        SetResultLinkKey(dataForSeo, "ResultTypeIs", "organic");
        lists[0] = ReadResultLinks(reply, serpApi);
        lists[1] = ReadResultLinks(reply, dataForSeo);
    }
    if (std::string why = CheckPageKey(parts.front(), page); !why.empty())
        return why;
    for (const ResultLinks& list : lists) {
        if (list.links.size() > kResultLinksKept)
            return "more than ten result pages";
        if (!list.problem.empty() && !list.links.empty())
            return "result pages beside a problem";
        std::set<std::string> pages;
        for (const ResultLink& link : list.links) {
            if (!pages.insert(link.page).second)
                return "a result page twice: " + link.page;
            if (PageKeyOf(link.address).key != link.page)
                return "a result page that is not its address's key";
        }
    }
    return {};
}

inline const Target kResultLinksTarget{"result_links", CheckResultLinks, {.bytesPerInputByte = 96}};

} // namespace tw::fuzz
