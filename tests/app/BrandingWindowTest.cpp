// The main window started from program-folder fixtures: what the user sees
// and what the clicks open (through a fake xdg-open first on PATH).
#include "app/FMain.h"
#include "tests/app/BrandingFixtures.h"
#include "tests/support/Seams.h"
#include "tests/support/WindowDriver.h"
#include "ui/LinkLabel.h"
#include "ui/QtText.h"
#include "web/core/Hosts.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QStyle>
#include <QWindow>
#include <optional>

namespace tw {
namespace {

using test::MakeGif;
using test::MakePicture;

// A link label as the test reads it back. The defaulted == lets EXPECT_EQ compare whole links.
struct Link {
    std::string caption;
    std::string address;
    bool operator==(const Link&) const = default;
};

// The defaults describe a window with no branding applied: caption Tarnwick, a visible 480x60
// banner, arrow cursor, both links to the Google home page, no skin, no icon and no failure.
struct WindowCase {
    const char* what = "";
    std::optional<std::string> config = {}; // dbconfig.dat; none: no file
    // Extra files written into the program folder as name and bytes pairs.
    std::vector<std::pair<std::string, std::string>> files = {};
    // What the window shows afterwards.
    std::string caption = "Tarnwick";
    bool bandHidden = false;
    // The expected size of imgBanner's pixmap.
    QSize banner = QSize(480, 60);
    bool handCursor = false;
    Link link1 = {"Google", kGoogleHomePage};
    Link link2 = {"Google", kGoogleHomePage};
    bool skinApplied = false;
    bool iconApplied = false;
    const char* failure = ""; // the start of FormCreate's failure text
    // What the clicks open: the banner (none: nothing), the first link label
    // (none: not clicked), and "Make Money" after "http://<affiliate host>/".
    std::optional<std::string> bannerOpens = {};
    std::optional<std::string> link1Opens = {};
    std::string affiliatePath = {};
};

// Built once for all cases. The style sheet in kSkin carries the "fixture skin" marker that
// skinApplied looks for.
const std::string kGif = MakeGif(100, 20);
const std::string kSkin = MakeSkinFile(test::kFixtureSkin);

std::string OverCapSkin() {
    // Version 3, then the compressed length, then a stream that inflates one byte past
    // kSkinInflateCap.
    const std::string stream = CompressSkin(std::string(kSkinInflateCap + 1, ' '));
    return test::Le32(3) + test::Le32(static_cast<std::int32_t>(stream.size())) + stream;
}

// Each case sets only the fields it changes. Whenever a dbconfig.dat exists, the window shows the
// links from the settings, so link1 and link2 are empty unless given. In the banner.png case, the
// failing banner leaves every later field at its default, even though links, skin and icon are
// available.
std::vector<WindowCase> Cases() {
    const std::pair<std::string, std::string> skin{"dbskin.dat", kSkin};
    const std::pair<std::string, std::string> icon{"app.ico", MakePicture("ICO", 16, 16)};
    const std::pair<std::string, std::string> picture{"dbimg.dat", kGif};
    return {
        {.what = "no dbconfig.dat", .files = {skin, icon, picture}},
        {.what = "empty dbconfig.dat",
         .config = "",
         .files = {skin},
         .bandHidden = true,
         .link1 = {},
         .link2 = {},
         .skinApplied = true},
        {.what = "BannerURL without BannerPath",
         .config = "[Settings]\nBannerURL=http://banner.example/\n",
         .files = {picture},
         .bandHidden = true,
         .handCursor = true,
         .link1 = {},
         .link2 = {},
         .bannerOpens = "http://banner.example/"},
        {.what = "BannerPath C:\\pictures\\Top.GIF",
         .config = "[Settings]\nBannerURL=http://banner.example/?a=1&b=2\nBannerPath=C:\\pictures\\Top.GIF\n"
                   "Link1URL=http://one.example/\nLink1Name=One\nLink2URL=http://two.example/\nLink2Name=Two\n",
         .files = {picture},
         .banner = QSize(100, 20),
         .handCursor = true,
         .link1 = {"One", "http://one.example/"},
         .link2 = {"Two", "http://two.example/"},
         .bannerOpens = "http://banner.example/?a=1&b=2",
         .link1Opens = "http://one.example/"},
        {.what = "BannerPath naming an existing file",
         .config = "[Settings]\nBannerPath=Top.gif\n",
         .files = {picture, {"Top.gif", MakeGif(50, 10)}},
         .banner = QSize(50, 10),
         .link1 = {},
         .link2 = {}},
        {.what = "BannerPath without an extension",
         .config = "[Settings]\nBannerPath=C:\\pictures\\banner\n",
         .files = {{"dbimg.dat", MakePicture("PNG", 30, 30)}},
         .banner = QSize(30, 30),
         .link1 = {},
         .link2 = {}},
        {.what = "banner.png",
         .config = "[Settings]\nBannerPath=banner.png\nLink1Name=One\nIconPath=app.ico\n",
         .files = {picture, skin, icon},
         .failure = "Unknown picture file extension (.png)"},
        {.what = "Link1Name without Link1URL",
         .config = "[Settings]\nLink1Name=Partner\n",
         .bandHidden = true,
         .link1 = {"Partner", ""},
         .link2 = {},
         .link1Opens = ""},
        {.what = "AppName in double quotes",
         .config = "[Settings]\nAppName=\"Acme Keywords\"\n",
         .caption = "Acme Keywords",
         .bandHidden = true,
         .link1 = {},
         .link2 = {}},
        {.what = "AfiliateID abc",
         .config = "[Settings]\nAfiliateID=abc\n",
         .bandHidden = true,
         .link1 = {},
         .link2 = {},
         .affiliatePath = "abc"},
        {.what = "IconPath naming a missing file",
         .config = "[Settings]\nIconPath=D:\\art\\missing.ico\n",
         .files = {icon},
         .bandHidden = true,
         .link1 = {},
         .link2 = {}},
        {.what = "IconPath D:\\art\\app.ico",
         .config = "[Settings]\nIconPath=D:\\art\\app.ico\n",
         .files = {icon},
         .bandHidden = true,
         .link1 = {},
         .link2 = {},
         .iconApplied = true},
        {.what = "IconPath naming no icon",
         .config = "[Settings]\nIconPath=app.ico\n",
         .files = {skin, {"app.ico", MakePicture("PNG", 16, 16)}},
         .bandHidden = true,
         .link1 = {},
         .link2 = {},
         .skinApplied = true,
         .failure = "Icon image is not valid"},
        {.what = "skin of version 4",
         .config = "[Settings]\nIconPath=app.ico\n",
         .files = {{"dbskin.dat", MakeSkinFile(test::kFixtureSkin, 4)}, icon},
         .bandHidden = true,
         .link1 = {},
         .link2 = {},
         .iconApplied = true},
        {.what = "skin of negative length",
         .config = "[Settings]\nIconPath=app.ico\n",
         .files = {{"dbskin.dat", test::Le32(3) + test::Le32(-100) + kSkin.substr(8)}, icon},
         .bandHidden = true,
         .link1 = {},
         .link2 = {},
         .failure = "The skin file cannot be read"},
        {.what = "skin of a length past the end",
         .config = "[Settings]\nIconPath=app.ico\n",
         .files = {{"dbskin.dat",
                    test::Le32(3) + test::Le32(static_cast<std::int32_t>(kSkin.size())) + kSkin.substr(8)},
                   icon},
         .bandHidden = true,
         .link1 = {},
         .link2 = {},
         .failure = "The skin file cannot be read"},
        {.what = "skin that inflates past the cap: reported, the icon not applied",
         .config = "[Settings]\nIconPath=app.ico\n",
         .files = {{"dbskin.dat", OverCapSkin()}, icon},
         .bandHidden = true,
         .link1 = {},
         .link2 = {},
         .failure = "The skin file cannot be read"},
    };
}

// The window icon is saved and restored around each test, because branding sets it for the whole
// application and the checks compare cacheKey values against the saved icon.
class BrandingWindowTest : public test::SeamTest {
protected:
    void SetUp() override {
        SeamTest::SetUp();
        icon_ = QApplication::windowIcon();
    }
    void TearDown() override {
        QApplication::setWindowIcon(icon_);
        SeamTest::TearDown();
    }
    // The text of the first FailureReport entry recorded under FormCreate, or empty when there is
    // none.
    static std::string FormCreateFailure() {
        for (const auto& e : FailureReport::Entries())
            if (e.where == "FormCreate")
                return e.what;
        return {};
    }
    QIcon icon_;
};

TEST_F(BrandingWindowTest, ProgramFolderFixtures) {
    // The host that Make Money must open, looked up once for every case.
    const std::string host = HostOf(Service::Affiliate);
    for (const WindowCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        // Failure reports and the application icon are reset for each case, because every new
        // TfrmMain runs branding again and both are read globally.
        FailureReport::Reset();
        QApplication::setWindowIcon(icon_);
        // A fresh program folder and fake browser for each case, removed when the iteration ends.
        test::ProgramFolderFixture folder;
        if (c.config)
            folder.WriteHere("dbconfig.dat", *c.config);
        for (const auto& [name, bytes] : c.files)
            folder.WriteHere(name, bytes);
        // Taken before the window exists, so that any rename made while loading must have been
        // undone by the time of the check below.
        const std::vector<std::string> before = folder.NamesHere();

        TfrmMain window;
        window.show();
        const test::WindowDriver w(window);
        // Covers the caption, band, banner size, cursor and both links, as set in the case.
        EXPECT_EQ(FromQ(window.windowTitle()), c.caption);
        EXPECT_EQ(w.Find<QFrame>("panBanner")->isHidden(), c.bandHidden);
        EXPECT_EQ(w.Find<QLabel>("imgBanner")->pixmap().size(), c.banner);
        EXPECT_EQ(w.Find<QLabel>("imgBanner")->cursor().shape(),
                  c.handCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
        EXPECT_EQ((Link{FromQ(w.Find<LinkLabel>("lblLink1URL")->text()), w.Find<LinkLabel>("lblLink1URL")->Address()}),
                  c.link1);
        EXPECT_EQ((Link{FromQ(w.Find<LinkLabel>("lblLink2URL")->text()), w.Find<LinkLabel>("lblLink2URL")->Address()}),
                  c.link2);
        EXPECT_EQ(qApp->styleSheet().contains(QStringLiteral("fixture skin")), c.skinApplied);
        // The icon counts as applied when the application icon's cacheKey differs from the one
        // saved in SetUp.
        EXPECT_EQ(QApplication::windowIcon().cacheKey() != icon_.cacheKey(), c.iconApplied);
        const std::string failure = FormCreateFailure();
        EXPECT_EQ(failure.substr(0, std::strlen(c.failure)), c.failure);
        EXPECT_EQ(failure.empty(), std::strlen(c.failure) == 0) << failure;
        // Renames are undone and nothing is written.
        EXPECT_EQ(folder.NamesHere(), before);

        std::vector<std::string> expected;
        // The banner is clicked in every case. Without bannerOpens nothing may be launched, which
        // the exact comparison of the whole log at the end confirms.
        w.Click("imgBanner");
        if (c.bannerOpens) {
            expected.push_back("1|" + *c.bannerOpens);
            // Waiting after each click keeps the log lines in the same order as the clicks.
            folder.WaitForOpened(expected.size());
        }
        if (c.link1Opens) {
            w.Click("lblLink1URL");
#ifdef _WIN32
            // The shell's "open" of an empty address starts no browser there.
            if (!c.link1Opens->empty())
#endif
            {
                expected.push_back("1|" + *c.link1Opens);
                folder.WaitForOpened(expected.size());
            }
        }
        w.Click("btnMakeMoney");
        expected.push_back("1|http://" + host + "/" + c.affiliatePath);
        // The whole log must match, so an extra launch from the banner or a link fails the case.
        EXPECT_EQ(folder.WaitForOpened(expected.size()), expected);
    }
}

// Relative paths with .., either slash style, an absolute system file, and ".." itself must
// neither show nor move any file outside the program folder.
TEST_F(BrandingWindowTest, SettingsCannotReachOutsideTheProgramFolder) {
    const struct {
        const char* bannerPath;
        const char* iconPath;
    } cases[] = {
        {"../x.gif", "../app.ico"},
        {"a/../../x.gif", "a/../../app.ico"},
        {"..\\x.gif", "..\\app.ico"},
        {test::kSystemFile.c_str(), test::kSystemFile.c_str()},
        {"..", ".."},
    };
    // Read once through a temporary fixture, so it can be compared after each case.
    const std::string systemFile = test::ProgramFolderFixture().Read(test::kSystemFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bannerPath);
        FailureReport::Reset();
        test::ProgramFolderFixture folder;
        const std::string outsideGif = MakeGif(50, 10), outsideIcon = MakePicture("ICO", 16, 16);
        // A 50x10 GIF and an icon are placed one level above the program folder, where the
        // relative paths with .. would lead.
        folder.Write(folder.Root() + "x.gif", outsideGif);
        folder.Write(folder.Root() + "app.ico", outsideIcon);
        folder.WriteHere("dbconfig.dat",
                         std::string("[Settings]\nBannerPath=") + c.bannerPath + "\nIconPath=" + c.iconPath + "\n");
        folder.WriteHere("dbimg.dat", kGif);
        // A listing of the root, used to check that nothing outside is added, renamed or removed.
        const std::vector<std::string> outside = test::ProgramFolderFixture::Names(folder.Root());
        {
            // The window lives only inside this block and is never shown, so the checks after the
            // block run once it is destroyed.
            TfrmMain window;
            const test::WindowDriver w(window);
            // The picture shown, if any, is the program folder's own.
            EXPECT_NE(w.Find<QLabel>("imgBanner")->pixmap().size(), QSize(50, 10));
            // The icon is left unchanged, so neither the outside app.ico nor the system file was
            // used.
            EXPECT_EQ(QApplication::windowIcon().cacheKey(), icon_.cacheKey());
        }
        EXPECT_EQ(test::ProgramFolderFixture::Names(folder.Root()), outside);
        EXPECT_EQ(folder.Read(folder.Root() + "x.gif"), outsideGif);
        EXPECT_EQ(folder.Read(folder.Root() + "app.ico"), outsideIcon);
        // Only the two files written here remain in the program folder, under their own names.
        EXPECT_EQ(folder.NamesHere(), (std::vector<std::string>{"dbconfig.dat", "dbimg.dat"}));
        // The system file's bytes are the same as before the case.
        EXPECT_EQ(folder.Read(test::kSystemFile), systemFile);
    }
}

TEST_F(BrandingWindowTest, SkinAppliesToEveryWindow) {
    test::ProgramFolderFixture folder;
    // An empty dbconfig.dat is enough for the skin to load; without any dbconfig.dat, dbskin.dat
    // is never opened.
    folder.WriteHere("dbconfig.dat", "");
    folder.WriteHere("dbskin.dat", kSkin);
    TfrmMain window;
    window.show();
    QWidget dialog;
    dialog.show();
    // One application-wide style sheet: every window, dialogs included.
    EXPECT_EQ(FromQ(qApp->styleSheet()), test::kFixtureSkin);
    // A plain QWidget created after branding also gets QStyleSheetStyle, because the sheet is set
    // on the application.
    EXPECT_STREQ(dialog.style()->metaObject()->className(), "QStyleSheetStyle");
}

TEST_F(BrandingWindowTest, TheAppNameIsShownAsWritten) {
    // Qt would take "[*]" for the place of its modified mark and drop it.
    for (const char* name : {"Keywords [*] Pro", "[*]", "a[*][*]b", "[*", "x*]"}) {
        SCOPED_TRACE(name);
        test::ProgramFolderFixture folder;
        folder.WriteHere("dbconfig.dat", std::string("[Settings]\nAppName=") + name + "\n");
        TfrmMain window;
        window.show();
        // Checked on the window handle, which holds the title after Qt has handled "[*]", rather
        // than on windowTitle(), which holds it before.
        ASSERT_NE(window.windowHandle(), nullptr);
        EXPECT_EQ(FromQ(window.windowHandle()->title()), name);
        // The accessible name is taken separately, so it is checked as well.
        EXPECT_EQ(FromQ(QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Name)), name);
    }
}

TEST_F(BrandingWindowTest, LinkCaptionsFitTheLoadedSkin) {
    test::ProgramFolderFixture folder;
    folder.WriteHere("dbconfig.dat", "[Settings]\nLink1Name=Acme home page\nLink2Name=Support desk\n");
    // A 30px Arial skin makes the captions wider than the default font would, so each label has to
    // grow to fit its text's advance width.
    folder.WriteHere("dbskin.dat", MakeSkinFile("* { font-family: Arial; font-size: 30px; }"));
    TfrmMain window;
    window.show();
    const test::WindowDriver w(window);
    for (LinkLabel* link : {w.Find<LinkLabel>("lblLink1URL"), w.Find<LinkLabel>("lblLink2URL")}) {
        SCOPED_TRACE(FromQ(link->text()));
        EXPECT_GE(link->width(), link->fontMetrics().horizontalAdvance(link->text()));
    }
    // The second label still ends 18 pixels from the bar's right edge.
    EXPECT_EQ(w.Find<LinkLabel>("lblLink2URL")->geometry().right() + 1, w.Find<QFrame>("bsSkinPanel4")->width() - 18);
}

} // namespace
} // namespace tw
