#pragma once

// The web browser of the Windows tests: the command registered for HTML
// documents (HKEY_CLASSES_ROOT\htmlfile\shell\open\command), and for the
// http and https addresses the shell opens, pointed at fake_browser.exe,
// built beside the test programs, which appends its own path and its whole
// command line to the file TARNWICK_FAKE_BROWSER_LOG names. Plain Win32, for
// the core tests and the widget tests alike.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace tw::test {

inline constexpr char kHtmlCommandKey[] = "htmlfile\\shell\\open\\command";
inline constexpr char kHttpCommandKey[] = "http\\shell\\open\\command";
inline constexpr char kHttpsCommandKey[] = "https\\shell\\open\\command";

// The folder of the running test program, with its trailing backslash.
inline std::string ThisProgramFolder() {
    char buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    std::string path(buffer, n);
    return path.substr(0, path.find_last_of('\\') + 1);
}

inline std::string FakeBrowserProgram() {
    return ThisProgramFolder() + "fake_browser.exe";
}

// A registered command. Saves the value it finds and puts it back when it
// ends, as a fresh Wine prefix registers a browser of its own there.
template <const char* kCommandKey> class CommandKey {
public:
    CommandKey() {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kCommandKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return;
        existed_ = true;
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            Value value{type, std::string(size, '\0')};
            if (RegQueryValueExA(key, nullptr, nullptr, &value.type, reinterpret_cast<BYTE*>(value.data.data()),
                                 &size) == ERROR_SUCCESS) {
                value.data.resize(size);
                saved_ = value;
            }
        }
        RegCloseKey(key);
    }
    ~CommandKey() {
        Delete();
        if (!existed_)
            return;
        HKEY key = Create();
        if (saved_)
            RegSetValueExA(key, nullptr, 0, saved_->type, reinterpret_cast<const BYTE*>(saved_->data.data()),
                           static_cast<DWORD>(saved_->data.size()));
        RegCloseKey(key);
    }
    CommandKey(const CommandKey&) = delete;
    CommandKey& operator=(const CommandKey&) = delete;

    // The default value, stored byte for byte (embedded NULs included).
    static void Register(const std::string& data, DWORD type = REG_SZ) {
        Delete();
        HKEY key = Create();
        std::string stored = data;
        stored.push_back('\0');
        EXPECT_EQ(RegSetValueExA(key, nullptr, 0, type, reinterpret_cast<const BYTE*>(stored.data()),
                                 static_cast<DWORD>(stored.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static void RegisterWithoutValue() {
        Delete();
        RegCloseKey(Create());
    }
    static void Delete() {
        const LSTATUS rc = RegDeleteKeyA(HKEY_CLASSES_ROOT, kCommandKey);
        EXPECT_TRUE(rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) << rc;
    }

private:
    struct Value {
        DWORD type = 0;
        std::string data;
    };
    static HKEY Create() {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, kCommandKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    bool existed_ = false;
    std::optional<Value> saved_;
};

// What OpenUrl reads; and what the shell's "open" of an address starts.
using HtmlCommandKey = CommandKey<kHtmlCommandKey>;
using HttpCommandKey = CommandKey<kHttpCommandKey>;
using HttpsCommandKey = CommandKey<kHttpsCommandKey>;

struct BrowserLaunch {
    std::string program;     // the started program's own path
    std::string commandLine; // its whole command line
};

// Every launch the fake browser has recorded in the log so far.
inline std::vector<BrowserLaunch> ReadBrowserLaunches(const std::string& log) {
    std::vector<BrowserLaunch> launches;
    HANDLE file = CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return launches;
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(file);
    std::size_t at = 0;
    for (;;) {
        const auto first = text.find('\n', at);
        const auto second = first == std::string::npos ? first : text.find('\n', first + 1);
        if (second == std::string::npos)
            break;
        launches.push_back({text.substr(at, first - at), text.substr(first + 1, second - first - 1)});
        at = second + 1;
    }
    return launches;
}

} // namespace tw::test

#endif // _WIN32
