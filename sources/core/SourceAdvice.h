#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The info bar's offers, as their buttons read.
inline constexpr const char* kChooseSourcesOffer = "Choose sources\xE2\x80\xA6";
inline constexpr const char* kNoOwnSourceText =
    "Most search engines no longer answer programs: the Google, Yahoo and Msn columns still ask the program's "
    "built-in engines. Choose a source for each column to get counts.";

// Why a failed or empty answer shows a built-in service gone or walled off
// for programs, in words ("search.yahoo.com answered 404 Not Found"), from
// the reason a cell's note or the status bar gives: the download's account
// on its first line ("HTTP/1.1 404 Not Found from search.yahoo.com", or a
// network error), then what came ("page title: Before you continue"). A
// refusal by status (4xx, but for a timeout or a request to slow down), a
// page with a title where an answer should have been, and a host that
// refuses the connection count; nothing else does, as a server error, a
// wait or a lost network may pass.
std::optional<std::string> GoneReason(std::string_view reason);

// The sentence for the bar: "<why>: the built-in <what> no longer answers
// programs."
std::string BuiltInGoneText(const std::string& why, const std::string& what);

// What the info bar above the table says, and what it offers.
struct Advice {
    enum class Offer { ChooseSources, UseFreeSuggest };
    std::string text;
    std::vector<Offer> offers;
    bool operator==(const Advice&) const = default;
};

// Which advice stands: while no engine column asks a source of the user's
// own, that most engines no longer answer programs; after a run whose
// built-in source is gone, why. A run's advice stands over the standing
// one until the settings load again (they may have changed its source)
// or the bar is closed. Closing keeps the standing notice away for the
// rest of this start; once the user has a source of their own it does not
// come back at the next start either, as it is never raised then.
class SourceAdvice {
public:
    // Each time the settings are loaded: whether any engine column has a
    // source of the user's own.
    void SettingsLoaded(bool anyOwnSource);
    // A run ended; its advice, empty when it has none.
    void RunEnded(Advice advice);
    // The user closed the bar.
    void Closed();
    // What the bar shows; empty text: the bar is hidden.
    Advice Shown() const;

private:
    bool anyOwnSource_ = true;
    bool noticeClosed_ = false;
    Advice runAdvice_;
};

} // namespace tw
