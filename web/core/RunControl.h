#pragma once

#include "web/core/NetworkBusy.h"
#include "web/core/StopState.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace tw {

inline constexpr const char* kStopCaption = "Stop";

// The button of one network run ("Gather Data", "Gather Keywords"): it alone
// knows whether its run is going, shows "Stop" while it is, and stops it.
// Nothing reads the caption back to learn the state.
//
//   if (control.Stoppable()) { control.Stop(); return; }
//   auto run = control.TryBegin();   // nothing while the network is busy
//   ... ask what the run needs; returning here changes nothing ...
//   run->Go();                       // "Stop" shows
//   ... the run, kept (moved) until it ends ...
//   run->End();                      // the caption is back
class RunControl {
public:
    struct Hooks {
        std::function<void(const std::string&)> showCaption;
        // Once the run is under way, and once its button is back (after
        // Stop, after the run ended by itself, at its end, on a failure).
        std::function<void()> runStarts;
        std::function<void()> runEnds;
    };

    // The run's place from TryBegin to its end: the network stays busy for
    // as long as it lives, on every way out.
    class Run {
    public:
        Run(RunControl& owner, NetworkBusy::Scope network) : owner_(&owner), network_(std::move(network)) {}
        Run(Run&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)), network_(std::move(other.network_)) {}
        Run& operator=(Run&&) = delete;
        Run(const Run&) = delete;
        ~Run();

        // The run is under way: the stop is cleared and the button reads "Stop".
        void Go();
        // The run is over: the caption comes back, then whatever the run had
        // switched off is switched on again.
        void End();

    private:
        RunControl* owner_;
        NetworkBusy::Scope network_;
    };

    RunControl(std::string caption, NetworkBusy& network, StopState& stop, Hooks hooks);
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    // Whether the button reads "Stop", so that a press stops the run.
    bool Stoppable() const { return phase_ == Phase::Going; }
    // A press on "Stop": the wait under way is cut and the button is back at
    // once; the run itself ends once what was cut has wound down.
    void Stop();
    // The run stopped itself (its rows are gone): the button is back at once,
    // as after Stop.
    void ShowStopped();
    // A run, or nothing while another network action is going (a stopped
    // run still winding down included).
    [[nodiscard]] std::optional<Run> TryBegin();

private:
    enum class Phase { Idle, Starting, Going, WindingDown };
    void GiveButtonBack();

    std::string caption_;
    NetworkBusy& network_;
    StopState& stop_;
    Hooks hooks_;
    Phase phase_ = Phase::Idle;
};

} // namespace tw
