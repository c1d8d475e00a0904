// The main window's handlers for: Branding settings and the browser launcher.
// They read the window and call the subsystem, which holds the logic.
#include "app/Branding.h"
#include "app/FMain.h"
#include "app/WindowBranding.h"
#include "base/Paths.h"
#include "web/core/Hosts.h"
#include "web/core/UUtils.h"

namespace tw {

void TfrmMain::btnMakeMoneyClick() {
    OpenUrl("http://" + HostOf(Service::Affiliate) + "/" + branding_.AffiliateId);
}

void TfrmMain::imgBannerClick() {
    if (!branding_.BannerUrl.empty())
        OpenUrl(branding_.BannerUrl);
}

void TfrmMain::LoadSettings() {
    WindowBranding target(*this, *ui_);
    Branding(ProgramFolder(), target, branding_).Load();
}

} // namespace tw
