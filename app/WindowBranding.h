#pragma once

#include "app/Branding.h"

class QWidget;

namespace Ui {
class TfrmMain;
}

namespace tw {

// What branding changes, on the main window's controls.
class WindowBranding : public BrandingTarget {
public:
    WindowBranding(QWidget& window, Ui::TfrmMain& ui) : window_(window), ui_(ui) {}

    void SetCaption(const std::string& caption) override;
    void SetBannerHandCursor() override;
    void SetBannerPicture(const QImage& picture) override;
    void HideBannerBand() override;
    void SetLink(int which, const std::string& caption, const std::string& address) override;
    // The one skin of the program: it applies to every window.
    void ApplySkin(const std::string& styleSheet) override;
    void SetAppIcon(const QIcon& icon) override;

private:
    QWidget& window_;
    Ui::TfrmMain& ui_;
};

} // namespace tw
