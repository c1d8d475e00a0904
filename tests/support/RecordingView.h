#pragma once

// A status bar that records what runs show. Plain C++, for the cores'
// tests and the fetcher's.

#include "web/core/ProgressView.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tw::test {

class RecordingView : public ProgressView {
public:
    struct GaugeEvent {
        char kind; // 'M' maximum, 'V' value
        int value;
        bool operator==(const GaugeEvent&) const = default;
    };
    std::string status = "(untouched)";
    std::vector<std::string> statusHistory;
    std::string reason;
    int max = 100;
    int value = 0;
    std::vector<GaugeEvent> gauge;
    // Runs after every change of the gauge, as a click handled meanwhile.
    std::function<void()> onGauge;

    void ShowStatus(const std::string& text) override {
        status = text;
        statusHistory.push_back(text);
    }
    int GaugeMax() const override { return max; }
    void ShowGaugeMax(int m) override {
        max = std::max(0, m);
        value = std::clamp(value, 0, max);
        gauge.push_back({'M', m});
        if (onGauge)
            onGauge();
    }
    void ShowGaugeValue(int v) override {
        value = std::clamp(v, 0, max);
        gauge.push_back({'V', v});
        if (onGauge)
            onGauge();
    }
    void ShowReason(const std::string& text) override { reason = text; }
};

// The same record, named as the controllers' tests name the window's
// status bar.
class RecordingStatus : public RecordingView {
public:
    RecordingView& shown = *this;
};

} // namespace tw::test
