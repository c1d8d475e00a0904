#pragma once

class QWidget;

namespace tw {

// Registers the built-in resources (banner, icon, skin) and the application
// icon, and gives the link labels the desktop's "open" of their address.
void InitBuiltInResources();
// Puts the built-in skin on every window, message boxes included.
void ApplyBuiltInSkin();
// Shows the main window centred on the screen, or maximised or minimised
// when the desktop started the program that way.
void ShowCentred(QWidget& window);
// The smoke test's way out: with TARNWICK_CLOSE_WHEN_SHOWN set, the window
// is closed as the close button would, once the event loop has shown it; the
// program then exits with 0, or with 1 when the window was not shown. Users
// never set it, so for them nothing changes.
void CloseWhenShownIfAsked(QWidget& window);

} // namespace tw
