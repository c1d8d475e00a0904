// The main window's handlers for: Branding settings and the browser launcher.
// They read the window and call the subsystem, which holds the logic.
#include "app/Branding.h"
#include "app/FMain.h"
#include "base/Paths.h"
#include "ui/LinkLabel.h"
#include "ui/QtText.h"
#include "ui_FMain.h"
#include "web/core/Hosts.h"
#include "web/core/UUtils.h"

#include <QApplication>
#include <QFrame>
#include <QPixmap>

namespace tw {

namespace {
// Qt reads "[*]" in a title as the place of its modified mark and hides it;
// each one doubled shows as written.
QString LiteralTitle(const std::string& caption) {
    return ToQ(caption).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

class WindowBranding : public BrandingTarget {
public:
    WindowBranding(QWidget& window, Ui::TfrmMain& ui) : window_(window), ui_(ui) {}

    void SetCaption(const std::string& caption) override { window_.setWindowTitle(LiteralTitle(caption)); }
    void SetBannerHandCursor() override { ui_.imgBanner->setCursor(Qt::PointingHandCursor); }
    void SetBannerPicture(const QImage& picture) override {
        ui_.imgBanner->setPixmap(QPixmap::fromImage(picture));
        ui_.imgBanner->resize(picture.size());
    }
    void HideBannerBand() override { ui_.panBanner->hide(); }
    void SetLink(int which, const std::string& caption, const std::string& address) override {
        LinkLabel* link = which == 1 ? ui_.lblLink1URL : ui_.lblLink2URL;
        link->SetCaption(caption);
        link->SetAddress(address);
    }
    // The one skin of the program: it applies to every window.
    void ApplySkin(const std::string& styleSheet) override {
        qApp->setStyleSheet(ToQ(styleSheet));
        // The link captions were fitted in the old skin's font.
        for (LinkLabel* link : {ui_.lblLink1URL, ui_.lblLink2URL})
            link->SetCaption(FromQ(link->text()));
    }
    void SetAppIcon(const QIcon& icon) override { QApplication::setWindowIcon(icon); }

private:
    QWidget& window_;
    Ui::TfrmMain& ui_;
};
} // namespace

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
