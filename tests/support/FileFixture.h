#pragma once

// A temporary folder for tests that read and write real files, and a disk
// that fills up.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace tw::test {

class TempFolder {
public:
    TempFolder() { EXPECT_TRUE(dir_.isValid()); }

    // The full path of a name inside the folder.
    std::string Path(std::string_view name) const {
        return dir_.filePath(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))).toStdString();
    }
    std::string Folder() const { return dir_.path().toStdString() + "/"; }

    // Writes bytes as they are; the path of the file.
    std::string Write(std::string_view name, std::string_view bytes) const {
        const std::string path = Path(name);
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
        EXPECT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
        return path;
    }

    static std::string Read(const std::string& path) {
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly))
            return "<unreadable>";
        const QByteArray bytes = f.readAll();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    static bool Exists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }

    // Names in the folder, to show that nothing was left behind.
    QStringList Entries() const { return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

private:
    QTemporaryDir dir_;
};

// The reason a save gives when a part of its folder's path is a file.
#ifdef _WIN32
// The system's own text, which is Wine's under Wine.
inline const std::string kNotAFolderReason = qt_error_string(ERROR_PATH_NOT_FOUND).toStdString();
#else
inline const std::string kNotAFolderReason = "Not a directory";
#endif

#ifdef _WIN32
// Windows has no per-process limit on file sizes to stand for a full disk.
inline constexpr const char* kNoFileSizeLimit = "Windows has no per-process file size limit to fill the disk with";
#else
// While it lives, the system refuses to write files beyond this many bytes
// ("File too large"), as a full disk refuses, and the process goes on.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : oldSignal_(std::signal(SIGXFSZ, SIG_IGN)) {
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &old_), 0);
        struct rlimit small = old_;
        small.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit old_ {};
    void (*oldSignal_)(int);
};
#endif

} // namespace tw::test
