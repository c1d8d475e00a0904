#pragma once

#include <functional>
#include <string>

class QWidget;

namespace tw {

// The main window's status bar as the features' controllers show their runs
// on it: the main status text, why the last download ended as it did, and
// the gauge. Nothing else of the window reaches a controller.
class StatusView {
public:
    virtual ~StatusView() = default;
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowReason(const std::string& reason) = 0;
    virtual int GaugeMax() const = 0;
    virtual void ShowGaugeMax(int max) = 0;
    virtual void ShowGaugeValue(int value) = 0;
};

// What a feature's controller gets of the main window: its status bar, the
// parent of the dialogs it opens, the caption of the button that starts and
// stops its run, and a call once a run has ended and let go of the network.
struct RunWindow {
    StatusView& status;
    QWidget* dialogParent = nullptr;
    std::function<void(const std::string&)> showCaption;
    std::function<void()> ended;
};

} // namespace tw
