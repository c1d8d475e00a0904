#pragma once

#include "web/core/ProgressView.h"

#include <functional>
#include <string>

class QWidget;

namespace tw {

// What a feature's controller gets of the main window: its status bar, the
// parent of the dialogs it opens, the caption of the button that starts and
// stops its run, and a call once a run has ended and let go of the network.
struct RunWindow {
    ProgressView& status;
    QWidget* dialogParent = nullptr;
    std::function<void(const std::string&)> showCaption;
    std::function<void()> ended;
};

} // namespace tw
