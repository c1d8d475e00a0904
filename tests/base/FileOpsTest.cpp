/*
 * Tests the file helpers on real files: FileNamePart on setting strings, ReadFileInPieces with its
 * carry-over and stop rules, FileExists, FolderTakesNewFiles and RenameNoReplace. Each fixture
 * test gets a fresh, empty folder under the system temp folder, removed with everything in it
 * afterwards. Paths are built by appending names to dir_, which ends in a slash. FileNamePart
 * needs no files, so it is a plain test.
 */
#include "base/FileOps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tw {
namespace {

namespace fs = std::filesystem;

// The name is whatever follows the last backslash, colon or slash. A name made only of dots, or of
// dots and a trailing space, comes back empty. A leading dot alone does not empty it, so ".gif"
// stays while "..." does not. Example: "a/../../y" ends after the last slash, giving "y".
TEST(FileNamePart, EndsAtBackslashColonOrSlash) {
    const struct {
        const char* setting;
        const char* name;
    } cases[] = {
        {"Top.GIF", "Top.GIF"},
        {"C:\\pictures\\Top.GIF", "Top.GIF"},
        {"D:\\art\\app.ico", "app.ico"},
        {"C:app.ico", "app.ico"},
        {"pictures/Top.gif", "Top.gif"},
        {"/etc/hostname", "hostname"},
        {"../x", "x"},
        {"a/../../y", "y"},
        {"..\\..\\z.gif", "z.gif"},
        {"C:\\pictures\\", ""},
        {"pictures/", ""},
        {"C:", ""},
        {"", ""},
        {".", ""},
        {"..", ""},
        {"a/..", ""},
        {"C:\\x\\..", ""},
        {".. ", ""},
        {"...", ""},
        {".gif", ".gif"},
        {"a..b", "a..b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNamePart(c.setting), c.name) << c.setting;
    // Whatever hides behind a NUL does not count.
    EXPECT_EQ(FileNamePart(std::string("..\0x", 4)), "");
    // The string is 10 bytes long. Only "ok.gif" before the NUL is judged, so the "/.." after it
    // neither cuts nor empties the name. In the first check, "..\0x" is judged as "..", which is
    // empty.
    EXPECT_EQ(FileNamePart(std::string("ok.gif\0/..", 10)), "ok.gif");
}

// Gives each test its own temp folder. Write and Read open in binary mode, so the bytes on disk
// are exactly the bytes compared, with no line-end translation on Windows.
class FileOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        fs::path dir;
        // create_directory returns false when the path already exists. The loop therefore draws
        // new random numbers until it has made a folder no one else uses.
        do
            dir = fs::temp_directory_path() / ("fileops_" + std::to_string(random()));
        while (!fs::create_directory(dir));
        // The trailing slash lets tests append bare names. It also lets dir_ itself be passed as
        // the folder's own path.
        dir_ = dir.string() + "/";
    }
    // remove_all also takes the named pipe and any subfolder a test made.
    void TearDown() override { fs::remove_all(dir_); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(dir_ + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string dir_;
};

TEST_F(FileOpsTest, PiecesCarryWhatWasLeftAndEndOnce) {
    // Whole lines are taken; a line longer than a piece still arrives whole.
    const std::string text = "one\n" + std::string(50, 'x') + "\nthree\nno break at the end";
    Write("lines", text);
    for (const std::size_t piece : {1, 4, 7, 64, 4096}) {
        std::vector<std::string> lines;
        std::string tail;
        // 1234 is never the file size. The check on size therefore proves the size callback ran
        // with the real length.
        std::size_t size = 1234;
        int lasts = 0;
        const FileBytes read = ReadFileInPieces(
            dir_ + "lines", piece,
            [&](std::string_view held, bool last) -> std::size_t {
                EXPECT_EQ(lasts, 0) << "text after the end";
                lasts += last ? 1 : 0;
                std::size_t taken = 0;
                // The search resumes after the last consumed break, so each complete line is taken
                // once.
                for (auto at = held.find('\n'); at != std::string_view::npos; at = held.find('\n', taken)) {
                    lines.emplace_back(held.substr(taken, at - taken));
                    taken = at + 1;
                }
                // Only on the last call is the unterminated rest kept. Earlier leftovers must come
                // back in a later held view.
                if (last)
                    tail = std::string(held.substr(taken));
                // Returning 0 on a call with no break asks for the bytes to be kept and more
                // appended.
                return taken;
            },
            [&](std::size_t reported) { size = reported; });
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(size, text.size());
        EXPECT_EQ(lasts, 1);
        ASSERT_EQ(lines.size(), 3u) << "pieces of " << piece;
        EXPECT_EQ(lines[1], std::string(50, 'x'));
        EXPECT_EQ(tail, "no break at the end");
    }
    bool called = false;
    // A missing file must fail with a message and without any callback. The size callback is left
    // out here.
    const FileBytes missing = ReadFileInPieces(dir_ + "missing", 16, [&](std::string_view, bool) {
        called = true;
        return std::size_t{0};
    });
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.empty());
    EXPECT_FALSE(called);
}

TEST_F(FileOpsTest, PiecesStopOnRequest) {
    Write("digits", "0123456789abcdef");
    for (const std::size_t piece : {1, 3, 64}) {
        // Enough read: no more pieces come, and the reading counts as done.
        int calls = 0;
        // Returning kEnoughRead on the first call must end reading at once, at every piece size,
        // and still count as success.
        const FileBytes stopped = ReadFileInPieces(dir_ + "digits", piece, [&](std::string_view, bool) {
            ++calls;
            return kEnoughRead;
        });
        EXPECT_TRUE(stopped.ok);
        EXPECT_EQ(calls, 1);
    }
}

// Only plain files count: the fixture folder, a subfolder, a missing name and, off Windows, a
// named pipe all report false.
TEST_F(FileOpsTest, OnlyFilesExist) {
    Write("file", "x");
    fs::create_directory(dir_ + "folder");
    EXPECT_TRUE(FileExists(dir_ + "file"));
    EXPECT_FALSE(FileExists(dir_ + "folder"));
    EXPECT_FALSE(FileExists(dir_));
    EXPECT_FALSE(FileExists(dir_ + "missing"));
#ifndef _WIN32
    // mkfifo makes a named pipe owned by the test user. It exists on disk but is not a regular
    // file.
    ASSERT_EQ(mkfifo((dir_ + "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(FileExists(dir_ + "pipe"));
#endif
}

// A folder counts only if a new file could be made in it. A missing folder, a file path and the
// empty string do not.
TEST_F(FileOpsTest, AFolderTakesNewFilesOnlyWhereOneCanBeMade) {
    Write("file", "x");
    EXPECT_TRUE(FolderTakesNewFiles(dir_));
    EXPECT_FALSE(FolderTakesNewFiles(dir_ + "missing/"));
    EXPECT_FALSE(FolderTakesNewFiles(dir_ + "file"));
    EXPECT_FALSE(FolderTakesNewFiles(""));
    // Asking leaves the folder as it was.
    std::vector<std::string> names;
    // The probe must leave nothing behind, so the folder still holds only the one file written
    // above.
    for (const auto& entry : fs::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"file"});
}

TEST_F(FileOpsTest, RenameMovesToAFreeName) {
    Write("dbimg.dat", "picture");
    EXPECT_TRUE(RenameNoReplace(dir_ + "dbimg.dat", dir_ + "Top.GIF"));
    EXPECT_FALSE(FileExists(dir_ + "dbimg.dat"));
    EXPECT_EQ(Read("Top.GIF"), "picture");
}

// RenameNoReplace refuses an existing target in either direction and leaves both contents as they
// were.
TEST_F(FileOpsTest, RenameNeverReplaces) {
    Write("dbimg.dat", "picture");
    Write("Top.GIF", "theirs");
    EXPECT_FALSE(RenameNoReplace(dir_ + "dbimg.dat", dir_ + "Top.GIF"));
    // ...and the rename back cannot destroy the picture either.
    EXPECT_FALSE(RenameNoReplace(dir_ + "Top.GIF", dir_ + "dbimg.dat"));
    EXPECT_EQ(Read("dbimg.dat"), "picture");
    EXPECT_EQ(Read("Top.GIF"), "theirs");

    fs::create_directory(dir_ + "folder");
    // A folder as target and a missing source both fail, and the source file survives untouched.
    EXPECT_FALSE(RenameNoReplace(dir_ + "dbimg.dat", dir_ + "folder"));
    EXPECT_FALSE(RenameNoReplace(dir_ + "missing", dir_ + "free"));
    EXPECT_EQ(Read("dbimg.dat"), "picture");
}

} // namespace
} // namespace tw
