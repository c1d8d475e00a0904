#pragma once

#include <string>

namespace tw {

inline constexpr const char* kStatusGettingUrl = "Getting URL: ";
inline constexpr const char* kStatusCompleted = "Process completed sucessfull!";
inline constexpr const char* kStatusAborted = "Process aborted!";
inline constexpr const char* kStatusConnectionError = "Connection error, check if you are connected and url exists.";

// What downloads show while they work: the main status text, its reason and
// the gauge.
class FetchView {
public:
    virtual ~FetchView() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual int GaugeMax() const = 0;
    virtual void SetGaugeMax(int max) = 0;
    virtual void SetGaugeValue(int value) = 0;
    // Why the last download ended as it did (the status line and host, or
    // the network error), beside the status text; empty while one runs.
    virtual void SetStatusReason(const std::string& /*reason*/) {}
};

} // namespace tw
