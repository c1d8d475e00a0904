#pragma once

#include "suggest/core/ExpansionRun.h"
#include "suggest/core/SourceProfiles.h"
#include "suggest/core/SourceReplies.h"
#include "suggest/core/VolumeRun.h"
#include "web/core/PageSource.h"
#include "web/core/StopState.h"

namespace tw {

// The [Suggest] profile asked through the page fetcher: one request a
// query, the reply decoded by its charset and read at the list path.
class ProfileSuggestionSource : public SuggestionSource {
public:
    ProfileSuggestionSource(const SuggestProfile& profile, PageSource& pages);
    SuggestionAnswer Ask(const std::string& query) override;
    // Why the profile cannot be asked (a path that does not parse); empty
    // when it can.
    const std::string& Problem() const { return problem_; }

private:
    const SuggestProfile& profile_;
    PageSource& pages_;
    SuggestionPaths paths_;
    std::string problem_;
};

// The [Volume] profile asked through the page fetcher.
class ProfileVolumeSource : public VolumeSource {
public:
    ProfileVolumeSource(const VolumeProfile& profile, PageSource& pages);
    std::size_t BatchLimit() const override { return profile_.keywordsPerRequest; }
    VolumeAnswer Ask(const std::vector<std::string>& keywords) override;
    const std::string& Problem() const { return problem_; }

private:
    const VolumeProfile& profile_;
    PageSource& pages_;
    VolumePaths paths_;
    std::string problem_;
};

// The pause between a source run's requests, waited in the event loop; a
// stop ends it at once.
void PauseRun(StopState& stop, int ms);

} // namespace tw
