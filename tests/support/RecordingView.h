#pragma once

// A status bar that records what downloads show. Plain C++, for the cores'
// tests and the fetcher's.

#include "ui/StatusView.h"
#include "web/core/FetchView.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tw::test {

class RecordingView : public FetchView {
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

    void SetStatusText(const std::string& text) override {
        status = text;
        statusHistory.push_back(text);
    }
    int GaugeMax() const override { return max; }
    void SetGaugeMax(int m) override {
        max = std::max(0, m);
        value = std::clamp(value, 0, max);
        gauge.push_back({'M', m});
        if (onGauge)
            onGauge();
    }
    void SetGaugeValue(int v) override {
        value = std::clamp(v, 0, max);
        gauge.push_back({'V', v});
        if (onGauge)
            onGauge();
    }
    void SetStatusReason(const std::string& text) override { reason = text; }
};

// The same record, of the window's status bar as the features' controllers
// show their runs on it.
class RecordingStatus : public StatusView {
public:
    RecordingView shown;

    void ShowStatus(const std::string& text) override { shown.SetStatusText(text); }
    void ShowReason(const std::string& reason) override { shown.SetStatusReason(reason); }
    int GaugeMax() const override { return shown.GaugeMax(); }
    void ShowGaugeMax(int max) override { shown.SetGaugeMax(max); }
    void ShowGaugeValue(int value) override { shown.SetGaugeValue(value); }
};

} // namespace tw::test
