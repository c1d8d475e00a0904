#pragma once

#include <string>

namespace tw {

inline constexpr const char* kStatusGettingUrl = "Getting URL: ";
inline constexpr const char* kStatusCompleted = "Process completed sucessfull!";
inline constexpr const char* kStatusAborted = "Process aborted!";
inline constexpr const char* kStatusConnectionError = "Connection error, check if you are connected and url exists.";

// Where every run shows how it goes: the main status text, why the last
// request ended as it did (beside the text; empty while one runs), and the
// gauge. The main window's status bar is the one the program has.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowReason(const std::string& reason) = 0;
    virtual int GaugeMax() const = 0;
    virtual void ShowGaugeMax(int max) = 0;
    virtual void ShowGaugeValue(int value) = 0;
};

} // namespace tw
