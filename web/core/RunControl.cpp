#include "web/core/RunControl.h"

#include <utility>

namespace tw {

RunControl::RunControl(std::string caption, NetworkBusy& network, StopState& stop, Hooks hooks)
    : caption_(std::move(caption)), network_(network), stop_(stop), hooks_(std::move(hooks)) {}

std::optional<RunControl::Run> RunControl::TryBegin() {
    auto network = network_.TryBegin();
    if (!network)
        return std::nullopt;
    phase_ = Phase::Starting;
    return std::optional<Run>(std::in_place, *this, std::move(*network));
}

void RunControl::Stop() {
    stop_.Set();
    GiveButtonBack();
}

void RunControl::ShowStopped() {
    GiveButtonBack();
}

void RunControl::GiveButtonBack() {
    if (phase_ != Phase::Going)
        return;
    phase_ = Phase::WindingDown;
    if (hooks_.showCaption)
        hooks_.showCaption(caption_);
    if (hooks_.runEnds)
        hooks_.runEnds();
}

void RunControl::Run::Go() {
    RunControl& c = *owner_;
    if (c.hooks_.runStarts)
        c.hooks_.runStarts();
    c.stop_.Clear();
    c.phase_ = Phase::Going;
    if (c.hooks_.showCaption)
        c.hooks_.showCaption(kStopCaption);
}

void RunControl::Run::End() {
    RunControl& c = *owner_;
    // After a Stop the button is back already.
    const bool going = c.phase_ == Phase::Going;
    c.phase_ = Phase::WindingDown;
    if (going && c.hooks_.showCaption)
        c.hooks_.showCaption(c.caption_);
    if (going && c.hooks_.runEnds)
        c.hooks_.runEnds();
}

RunControl::Run::~Run() {
    if (!owner_)
        return;
    // A failure that ends the run still goes on to the failure report, but
    // must not leave the button reading "Stop".
    owner_->GiveButtonBack();
    owner_->phase_ = Phase::Idle;
}

} // namespace tw
