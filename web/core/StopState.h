#pragma once

#include <functional>
#include <utility>

namespace tw {

// The one owner of "stop requested" for the network actions, and of cutting
// whatever wait is under way when a stop comes (a download, a pause between
// requests). Set by Stop, by closing the window and by every download that
// ends without a page; cleared only when an action starts.
class StopState {
public:
    // Installs what a stop cuts for as long as it lives; the one installed
    // before comes back afterwards, so waits may nest.
    class CutScope {
    public:
        CutScope(StopState& owner, std::function<void()> cut) : owner_(&owner), previous_(std::move(owner.cut_)) {
            owner_->cut_ = std::move(cut);
        }
        CutScope(const CutScope&) = delete;
        CutScope& operator=(const CutScope&) = delete;
        ~CutScope() { owner_->cut_ = std::move(previous_); }

    private:
        StopState* owner_;
        std::function<void()> previous_;
    };

    bool IsSet() const { return requested_; }
    void Clear() { requested_ = false; }
    // Sets the flag and cuts the wait under way, if any.
    void Set() {
        requested_ = true;
        if (cut_) {
            // The cut may end the wait that installed it; keep it alive until
            // it returns.
            const std::function<void()> cut = cut_;
            cut();
        }
    }

    [[nodiscard]] CutScope CutWith(std::function<void()> cut) { return CutScope(*this, std::move(cut)); }

private:
    bool requested_ = false;
    std::function<void()> cut_;
};

} // namespace tw
