// Branding against a recording target: the order of the steps, where each
// failure stops, and how the banner file is renamed and decoded.
#include "app/Branding.h"
#include "base/FileOps.h"
#include "tests/app/BrandingFixtures.h"

#include <QApplication>
#include <cstring>
#include <stdexcept>

namespace tw {
namespace {

using test::MakeGif;
using test::MakePicture;

// Stands in for the window. Each override appends one line of text to calls instead of changing a
// widget, so a test can check the order and content of all of Branding's requests against one
// vector.
class RecordingTarget : public BrandingTarget {
public:
    std::vector<std::string> calls;
    // Called inside SetBannerPicture after the call is logged, so a test can inspect the folder
    // while the banner is being handed over, before Load returns.
    std::function<void()> onPicture;

    void SetCaption(const std::string& caption) override { calls.push_back("caption " + caption); }
    void SetBannerHandCursor() override { calls.push_back("hand cursor"); }
    void SetBannerPicture(const QImage& picture) override {
        calls.push_back("picture " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()));
        if (onPicture)
            onPicture();
    }
    void HideBannerBand() override { calls.push_back("hide band"); }
    void SetLink(int which, const std::string& caption, const std::string& address) override {
        calls.push_back("link" + std::to_string(which) + " " + caption + "|" + address);
    }
    void ApplySkin(const std::string& styleSheet) override { calls.push_back("skin " + styleSheet); }
    void SetAppIcon(const QIcon& icon) override {
        // Logs only the width of the icon's first available size. An icon with no sizes gives a
        // default QSize, whose width is -1.
        calls.push_back("icon " + std::to_string(icon.availableSizes().value(0).width()));
    }
};

// Each test gets its own program folder from ProgramFolderFixture, removed when the test ends. The
// same target and fields serve every Load call within one test.
class BrandingTest : public ::testing::Test {
protected:
    // Loads the folder; the failure text, empty when none.
    std::string Load() {
        // A new Branding is made on each call, reading the fixture's folder and reporting to the
        // shared target and fields.
        Branding branding(folder.Folder(), target, fields);
        // This rename hook reports failure for every rename, so the folder behaves as one that
        // cannot be written.
        if (failingRename)
            branding.SetRenameForTesting([](const std::string&, const std::string&) { return false; });
        // Load reports failure by throwing. The exception text is returned for comparison, so a
        // successful load yields an empty string.
        try {
            branding.Load();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
    test::ProgramFolderFixture folder;
    RecordingTarget target;
    BrandingSettings fields;
    bool failingRename = false;
};

TEST_F(BrandingTest, AppliesEveryStepInOrder) {
    // The lines end in CR LF, and the key is spelled AfiliateID. The paths name folders that are
    // not here: the banner is still read from dbimg.dat, and the icon is found as app.ico in the
    // program folder.
    folder.WriteHere("dbconfig.dat", "[Settings]\r\nAppName=Acme\r\nAfiliateID=abc\r\nBannerURL=http://b/\r\n"
                                     "BannerPath=C:\\pictures\\Top.GIF\r\nLink1URL=http://one/\r\nLink1Name=One\r\n"
                                     "Link2URL=http://two/\r\nLink2Name=Two\r\nIconPath=D:\\art\\app.ico\r\n");
    folder.WriteHere("dbimg.dat", MakeGif(100, 20));
    folder.WriteHere("dbskin.dat", MakeSkinFile("QWidget {}"));
    folder.WriteHere("app.ico", MakePicture("ICO", 16, 16));
    EXPECT_EQ(Load(), "");
    // With every setting present, the order is caption, hand cursor (BannerURL is set), picture,
    // both links, skin, then icon.
    EXPECT_EQ(target.calls,
              (std::vector<std::string>{"caption Acme", "hand cursor", "picture 100x20", "link1 One|http://one/",
                                        "link2 Two|http://two/", "skin QWidget {}", "icon 16"}));
    // The settings are also stored in fields, with the paths kept exactly as written.
    EXPECT_EQ(fields.AffiliateId, "abc");
    EXPECT_EQ(fields.BannerUrl, "http://b/");
    EXPECT_EQ(fields.BannerPath, "C:\\pictures\\Top.GIF");
    EXPECT_EQ(fields.IconPath, "D:\\art\\app.ico");
}

TEST_F(BrandingTest, WithoutSettingsNoOtherFileIsLookedAt) {
    folder.WriteHere("dbimg.dat", MakeGif(100, 20));
    folder.WriteHere("dbskin.dat", "broken");
    folder.WriteHere("app.ico", "broken");
    // Without dbconfig.dat, the broken skin and icon files cause no failure, because they are
    // never opened.
    EXPECT_EQ(Load(), "");
    EXPECT_TRUE(target.calls.empty());
}

TEST_F(BrandingTest, PictureIsUnderTheSettingsNameWhileItLoads) {
    folder.WriteHere("dbconfig.dat", "[Settings]\nBannerPath=C:\\pictures\\Top.GIF\n");
    folder.WriteHere("dbimg.dat", MakeGif(100, 20));
    // While the picture is being shown, dbimg.dat has been renamed to Top.GIF, the file name from
    // BannerPath. Afterwards the folder holds the original names again.
    target.onPicture = [&] {
        EXPECT_TRUE(FileExists(folder.Folder() + "Top.GIF"));
        EXPECT_FALSE(FileExists(folder.Folder() + "dbimg.dat"));
    };
    EXPECT_EQ(Load(), "");
    EXPECT_EQ(target.calls.at(0), "picture 100x20");
    EXPECT_EQ(folder.NamesHere(), (std::vector<std::string>{"dbconfig.dat", "dbimg.dat"}));
}

// The picture types: what "dbimg.dat" holds and what the setting's extension
// says decide together, and the file always keeps its name.
TEST_F(BrandingTest, DecodesByTheExtensionOfTheSetting) {
    // Covers the accepted extensions in mixed letter case, no extension (typed by content), png,
    // content that does not match its extension, metafiles, and BannerPath values with no usable
    // file name or naming the settings file.
    const struct {
        const char* what;
        std::string picture;
        const char* bannerPath;
        const char* result; // "picture WxH" or the start of the failure text
    } cases[] = {
        {"gif", MakeGif(100, 20), "Top.GIF", "picture 100x20"},
        {"bmp", MakePicture("BMP", 40, 10), "x.bmp", "picture 40x10"},
        {"ico", MakePicture("ICO", 32, 32), "x.Ico", "picture 32x32"},
        {"jpg", MakePicture("JPEG", 24, 12), "x.jpg", "picture 24x12"},
        {"jpeg", MakePicture("JPEG", 24, 12), "x.JPEG", "picture 24x12"},
        {"no extension, by content (png)", MakePicture("PNG", 30, 30), "C:\\banner", "picture 30x30"},
        {"no extension, by content (gif)", MakeGif(7, 3), "banner.", "picture 7x3"},
        {"png", MakePicture("PNG", 30, 30), "banner.png", "Unknown picture file extension (.png)"},
        {"extension as written", MakePicture("PNG", 30, 30), "C:\\art\\Banner.Png",
         "Unknown picture file extension (.Png)"},
        {"png content named .gif", MakePicture("PNG", 30, 30), "x.gif", "GIF image is not valid"},
        {"gif content named .bmp", MakeGif(5, 5), "x.bmp", "Bitmap image is not valid"},
        {"png content named .ico", MakePicture("PNG", 16, 16), "x.ico", "Icon image is not valid"},
        {"text by content", "not a picture", "banner", "Picture format is not recognised"},
        {"wmf", "metafile", "x.wmf", "Windows metafile pictures (.wmf) cannot be shown"},
        {"emf", "metafile", "x.EMF", "Enhanced metafile pictures (.emf) cannot be shown"},
        {"the folder itself", MakeGif(5, 5), "C:\\pictures\\", "Cannot open file"},
        {"dot dot", MakeGif(5, 5), "..", "Cannot open file"},
        {"the settings file", MakeGif(5, 5), "dbconfig.dat", "Unknown picture file extension (.dat)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        target.calls.clear();
        // Both files are rewritten in each case, so nothing from the previous case carries over.
        folder.WriteHere("dbconfig.dat", std::string("[Settings]\nBannerPath=") + c.bannerPath + "\n");
        folder.WriteHere("dbimg.dat", c.picture);
        const std::string failure = Load();
        // On success, the first call recorded is the picture; on failure, the failure text takes
        // its place.
        const std::string result = failure.empty() ? target.calls.at(0) : failure;
        // Only a prefix is compared, because failure texts continue past it, for example with the
        // file path in parentheses.
        EXPECT_EQ(result.substr(0, std::strlen(c.result)), c.result) << result;
        if (!failure.empty()) {
            EXPECT_TRUE(target.calls.empty()) << "nothing after a failing banner";
        }
        // Whatever the outcome, no file is left renamed or changed.
        EXPECT_EQ(folder.NamesHere(), (std::vector<std::string>{"dbconfig.dat", "dbimg.dat"}));
        EXPECT_EQ(folder.Read(folder.Folder() + "dbimg.dat"), c.picture);
    }
}

TEST_F(BrandingTest, ExistingFileOfThatNameIsShownAndBothKeepTheirNames) {
    folder.WriteHere("dbconfig.dat", "[Settings]\nBannerPath=Top.gif\n");
    const std::string ours = MakeGif(100, 20), theirs = MakeGif(50, 10);
    folder.WriteHere("dbimg.dat", ours);
    folder.WriteHere("Top.gif", theirs);
    EXPECT_EQ(Load(), "");
    // The existing Top.gif (50x10) is shown rather than dbimg.dat (100x20), and neither file's
    // content is replaced.
    EXPECT_EQ(target.calls.at(0), "picture 50x10");
    EXPECT_EQ(folder.Read(folder.Folder() + "dbimg.dat"), ours);
    EXPECT_EQ(folder.Read(folder.Folder() + "Top.gif"), theirs);
}

TEST_F(BrandingTest, FolderThatCannotBeWrittenDecodesTheBannerInPlace) {
    // Every rename fails, so the banner is decoded straight from dbimg.dat.
    failingRename = true;
    folder.WriteHere("dbimg.dat", MakeGif(100, 20));
    folder.WriteHere("dbconfig.dat", "[Settings]\nBannerPath=C:\\pictures\\Top.GIF\n");
    EXPECT_EQ(Load(), "");
    EXPECT_EQ(target.calls.at(0), "picture 100x20");
    // Still typed by the setting's extension.
    target.calls.clear();
    folder.WriteHere("dbconfig.dat", "[Settings]\nBannerPath=Top.bmp\n");
    // The extension from the setting still selects the decoder, and the failure names dbimg.dat by
    // its full path, because that file is the one that was read.
    EXPECT_EQ(Load(), "Bitmap image is not valid (" + folder.Folder() + "dbimg.dat)");
    EXPECT_TRUE(target.calls.empty());
}

TEST_F(BrandingTest, BandHiddenWithoutPathOrPicture) {
    folder.WriteHere("dbconfig.dat", "[Settings]\nBannerURL=http://b/\n");
    folder.WriteHere("dbimg.dat", MakeGif(100, 20));
    EXPECT_EQ(Load(), "");
    // With no BannerPath, the band is hidden even though dbimg.dat exists. BannerURL alone still
    // sets the hand cursor first.
    EXPECT_EQ(target.calls.at(0), "hand cursor");
    EXPECT_EQ(target.calls.at(1), "hide band");

    target.calls.clear();
    // With BannerPath set but no dbimg.dat, the band is hidden without any failure, and the path
    // is still stored in fields.
    test::fs::remove(folder.Folder() + "dbimg.dat");
    folder.WriteHere("dbconfig.dat", "[Settings]\nBannerPath=Top.gif\n");
    EXPECT_EQ(Load(), "");
    EXPECT_EQ(target.calls.at(0), "hide band");
    EXPECT_EQ(fields.BannerPath, "Top.gif");
}

// A failing skin (a broken header or damaged data) stops before the icon; a
// skin that is not ours is passed over silently.
TEST_F(BrandingTest, SkinFilesAndWhatFollowsThem) {
    // A valid compressed stream, around which headers are built by hand.
    const std::string stream = CompressSkin("QWidget {}");
    // Inflates to one byte more than kSkinInflateCap, so it is refused no matter how small the
    // compressed bytes are.
    const std::string overCap = CompressSkin(std::string(kSkinInflateCap + 1, ' '));
    // Writes a string's size as the 4-byte little-endian length field that follows the version.
    const auto length = [](const std::string& s) { return test::Le32(static_cast<std::int32_t>(s.size())); };
    const struct {
        const char* what;
        std::string skin;
        const char* failure;
        std::vector<std::string> last; // the calls after the links
    } cases[] = {
        {"version 3", MakeSkinFile("QWidget {}"), "", {"skin QWidget {}", "icon 16"}},
        {"version 4", MakeSkinFile("QWidget {}", 4), "", {"icon 16"}},
        {"negative length", test::Le32(3) + test::Le32(-1) + stream, "The skin file cannot be read", {}},
        {"length past the end", test::Le32(3) + length(stream + "x") + stream, "The skin file cannot be read", {}},
        {"too short", "\x03\x00", "The skin file cannot be read", {}},
        {"inflates past the cap", test::Le32(3) + length(overCap) + overCap, "The skin file cannot be read", {}},
        {"not zlib", test::Le32(3) + test::Le32(4) + "abcd", "The skin file cannot be read", {}},
        {"no skin data", test::Le32(3) + test::Le32(0), "", {"icon 16"}},
    };
    // IconPath and app.ico stay the same in every case, so each case shows whether the icon step
    // was reached: a failing skin gives an empty tail, while version 4 and a zero length skip only
    // the skin call.
    folder.WriteHere("dbconfig.dat", "[Settings]\nIconPath=app.ico\n");
    folder.WriteHere("app.ico", MakePicture("ICO", 16, 16));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        target.calls.clear();
        folder.WriteHere("dbskin.dat", c.skin);
        const std::string failure = Load();
        EXPECT_EQ(failure.substr(0, std::strlen(c.failure)), c.failure);
        // Emptiness is checked as well, because an empty prefix matches any failure text.
        EXPECT_EQ(failure.empty(), std::strlen(c.failure) == 0) << failure;
        // The first three calls come before the skin step and are the same in each case. Only the
        // calls after them are compared.
        ASSERT_GE(target.calls.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(target.calls.begin() + 3, target.calls.end()), c.last);
    }
}

TEST_F(BrandingTest, IconFiles) {
    const struct {
        const char* what;
        const char* iconPath;
        std::string file; // written as app.ico; empty: none
        const char* failure;
        bool applied;
    } cases[] = {
        {"icon from another folder's path", "D:\\art\\app.ico", MakePicture("ICO", 16, 16), "", true},
        {"missing icon file", "D:\\art\\other.ico", MakePicture("ICO", 16, 16), "", false},
        {"no IconPath", "", MakePicture("ICO", 16, 16), "", false},
        {"png named .ico", "app.ico", MakePicture("PNG", 16, 16), "Icon image is not valid", false},
        {"text", "app.ico", "hello", "Icon image is not valid", false},
        {"empty file", "app.ico", "", "Icon image is not valid", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        target.calls.clear();
        // IconPath is cleared before each case, so a value left in fields by the previous Load
        // cannot carry over.
        fields.IconPath.clear();
        folder.WriteHere("dbconfig.dat", std::string("[Settings]\nIconPath=") + c.iconPath + "\n");
        folder.WriteHere("app.ico", c.file);
        EXPECT_EQ(Load(), c.failure);
        // A missing icon file or an absent IconPath gives neither a failure nor an icon. A file
        // that is not an ICO fails, and no icon call is made.
        EXPECT_EQ(!target.calls.empty() && target.calls.back() == "icon 16", c.applied);
    }
}

} // namespace
} // namespace tw
