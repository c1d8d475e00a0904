#include "app/WindowBranding.h"

#include "ui/LinkLabel.h"
#include "ui/QtText.h"
#include "ui_FMain.h"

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
} // namespace

void WindowBranding::SetCaption(const std::string& caption) {
    window_.setWindowTitle(LiteralTitle(caption));
}

void WindowBranding::SetBannerHandCursor() {
    ui_.imgBanner->setCursor(Qt::PointingHandCursor);
}

void WindowBranding::SetBannerPicture(const QImage& picture) {
    ui_.imgBanner->setPixmap(QPixmap::fromImage(picture));
    ui_.imgBanner->resize(picture.size());
}

void WindowBranding::HideBannerBand() {
    ui_.panBanner->hide();
}

void WindowBranding::SetLink(int which, const std::string& caption, const std::string& address) {
    LinkLabel* link = which == 1 ? ui_.lblLink1URL : ui_.lblLink2URL;
    link->SetCaption(caption);
    link->SetAddress(address);
}

void WindowBranding::ApplySkin(const std::string& styleSheet) {
    qApp->setStyleSheet(ToQ(styleSheet));
    // The link captions were fitted in the old skin's font.
    for (LinkLabel* link : {ui_.lblLink1URL, ui_.lblLink2URL})
        link->SetCaption(FromQ(link->text()));
}

void WindowBranding::SetAppIcon(const QIcon& icon) {
    QApplication::setWindowIcon(icon);
}

} // namespace tw
