#pragma once

#include "suggest/core/ExpansionRun.h"
#include "suggest/core/SourceProfiles.h"
#include "suggest/core/SourceReplies.h"
#include "suggest/core/VolumeRun.h"
#include "web/core/PageSource.h"
#include "web/core/Proxy.h"

#include <functional>
#include <string>

namespace tw {

// The [Suggest] profile asked through the page source: one request a query,
// the reply decoded by its charset and read at the list path, through the
// proxy. A profile with a concurrency above one keeps its bodies in memory;
// one at a time, each page goes through the download file.
class ProfileSuggestionSource : public SuggestionSource {
public:
    ProfileSuggestionSource(SuggestProfile profile, PageSource& pages, ProxySetting proxy = {});
    Ticket Ask(const std::string& query, std::function<void(SuggestionAnswer)> done) override;
    void Cut(Ticket ticket) override { pages_.Cut(ticket); }
    // Why the profile cannot be asked (a path that does not parse); empty
    // when it can.
    const std::string& Problem() const { return problem_; }

private:
    const SuggestProfile profile_;
    PageSource& pages_;
    const ProxySetting proxy_;
    SuggestionPaths paths_;
    std::string problem_;
};

// The [Volume] profile asked through the page source.
class ProfileVolumeSource : public VolumeSource {
public:
    ProfileVolumeSource(VolumeProfile profile, PageSource& pages, ProxySetting proxy = {});
    std::size_t BatchLimit() const override { return profile_.keywordsPerRequest; }
    Ticket Ask(const std::vector<std::string>& keywords, std::function<void(VolumeAnswer)> done) override;
    void Cut(Ticket ticket) override { pages_.Cut(ticket); }
    const std::string& Problem() const { return problem_; }

private:
    const VolumeProfile profile_;
    PageSource& pages_;
    const ProxySetting proxy_;
    VolumePaths paths_;
    std::string problem_;
};

// A test of the Sources dialog: asks the suggestion source (suggestions)
// or the source of monthly searches once about the keyword, through proxy,
// and hands the text to show once the answer has come.
void TestSource(const SourceSettings& sources, bool suggestions, const std::string& keyword, PageSource& pages,
                const ProxySetting& proxy, std::function<void(const std::string&)> show);

} // namespace tw
