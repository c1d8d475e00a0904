// Keys in a key store: the settings file keeps a reference to each, an old
// file's keys move there when it is saved, and a store that refuses or is
// locked loses nothing and sends nothing in a key's place.
#include "sources/KeyStore.h"
#include "sources/SettingsFiles.h"
#include "sources/SourcesEditor.h"
#include "sources/SystemKeyring.h"
#include "tests/support/FakeKeyStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace tw {
namespace {

// Reads the raw bytes of the user's settings file. If the file is absent, the stream fails and the
// result is the empty string.
std::string UserFile() {
    std::ifstream in(UserSettingsFilePath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The keys a reader of the user's file is handed, by section.
std::map<std::string, std::string> KeysRead(std::vector<ProfileProblem>& problems) {
    std::map<std::string, std::string> keys;
    SettingsReader reader;
    // Both sections are registered. The filter below keeps every key of [Keys] but only ApiKey of
    // [Google], each named "Section/Key".
    for (const char* section : {"Google", "Keys"})
        reader.Register(section, [&keys](const IniFile::Section& s, const SettingsContext&) {
            for (const IniFile::Key& key : s.keys)
                if (s.name == "Keys" || key.name == "ApiKey")
                    keys[s.name + "/" + key.name] = key.Value();
        });
    PresetLibrary presets;
    ReadSettingsFiles("/nonexistent/", reader, presets, problems);
    return keys;
}

// TearDown deletes the user file so each test starts without one. Each test also installs a fresh
// fake store whose keys, refuseReads and refuseWrites it sets directly.
class KeyStoreTest : public ::testing::Test {
protected:
    void TearDown() override { std::remove(UserSettingsFilePath().c_str()); }
    test::KeyStoreScope scope;
    std::shared_ptr<test::FakeKeyStore::State> store = test::FakeKeyStore::Install();
};

TEST_F(KeyStoreTest, AnOldFilesKeysMoveToTheStoreOnSaveAndReadBackAsBefore) {
    // An old-style file: a comment line, then keys as plain values in both sections.
    const std::string old = "; mine\n[Google]\nPreset=SerpApi\nApiKey=k-1\n[Keys]\nmojeek=m-2\n";
    ASSERT_EQ(WriteUserSettingsFile(old), "");
    std::vector<ProfileProblem> problems;
    EXPECT_EQ(KeysRead(problems),
              (std::map<std::string, std::string>{{"Google/ApiKey", "k-1"}, {"Keys/mojeek", "m-2"}}))
        << "a key still in the file works as it did";
    // Only reading the file leaves the store untouched; keys move only when the file is saved.
    EXPECT_TRUE(store->keys.empty());

    std::string note = "unset";
    // Saving keeps the comment and the key order, but replaces each key's value with
    // "keyring:Section/Key" and writes the value into the store.
    ASSERT_EQ(SaveUserSettingsFile(ReadUserSettingsFile(), &note), "");
    EXPECT_EQ(note, "");
    EXPECT_EQ(UserFile(), "; mine\n[Google]\nPreset=SerpApi\nApiKey=keyring:Google/ApiKey\n[Keys]\n"
                          "mojeek=keyring:Keys/mojeek\n");
    EXPECT_EQ(store->keys, (std::map<std::string, std::string>{{"Google/ApiKey", "k-1"}, {"Keys/mojeek", "m-2"}}));
    EXPECT_EQ(KeysRead(problems),
              (std::map<std::string, std::string>{{"Google/ApiKey", "k-1"}, {"Keys/mojeek", "m-2"}}));
    EXPECT_TRUE(problems.empty());
    // Reading for the dialog resolves each reference back to its key, so the text equals the old
    // file.
    EXPECT_EQ(ReadUserSettingsFile(), old) << "the dialog sees the keys themselves";
    EXPECT_EQ(WhereKeysAreKept(UserSettingsFilePath()),
              "Keys are kept in the test keyring; engines.ini keeps only a reference to each.");
}

TEST_F(KeyStoreTest, AStoreThatRefusesKeepsTheKeysInTheFileAndSaysSo) {
    // With writes refused, the save still succeeds. The plain key stays in the file, and the note
    // names the store, its error and the file path.
    store->refuseWrites = "the keyring is locked";
    std::string note;
    ASSERT_EQ(SaveUserSettingsFile("[Google]\nApiKey=k-1\n", &note), "");
    EXPECT_EQ(UserFile(), "[Google]\nApiKey=k-1\n");
    EXPECT_EQ(note, "the test keyring did not take the keys (the keyring is locked); they are kept in " +
                        UserSettingsFilePath() + ", readable by you only.");
}

TEST_F(KeyStoreTest, AKeyTheStoreCannotGiveIsNeitherSentNorLost) {
    store->keys["Google/ApiKey"] = "k-1";
    // Google's key is held in the store by reference, while mojeek's key is still plain in the
    // file.
    const std::string saved = "[Google]\nPreset=SerpApi\nApiKey=keyring:Google/ApiKey\n[Keys]\nmojeek=m-2\n";
    ASSERT_EQ(WriteUserSettingsFile(saved), "");
    store->refuseReads = "the keyring is locked";
    std::vector<ProfileProblem> problems;
    const auto keys = KeysRead(problems);
    // The failed read leaves the key empty rather than the "keyring:" reference. Only Google
    // produces a problem, because mojeek's key needs no store.
    EXPECT_EQ(keys.at("Google/ApiKey"), "") << "never the reference in the key's place";
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].what, "the key of Google is kept in the test keyring, which did not give it: the keyring is "
                                "locked; nothing is sent with it");
    EXPECT_EQ(WhereKeysAreKept(UserSettingsFilePath()),
              "Keys are kept in " + UserSettingsFilePath() + ", readable by you only (the keyring is locked).");

    // The dialog shows no key for it; saving another change keeps it.
    PresetLibrary presets;
    presets.Add("/p/serpapi.ini", "Name=SerpApi\nKind=counts\nAddress=https://x/?k={apikey}&q={keyword}\n");
    presets.Add("/p/mojeek.ini", "Name=Mojeek\nKind=counts\nAddress=https://m/?k={apikey}&q={keyword}\n");
    const SourcesEditor editor({{"Google", "Google", "counts", "SerpApi"}}, presets, {"us", "en"},
                               ReadUserSettingsFile(), "golf", {});
    std::vector<SourceRow> rows = editor.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key, "");
    // Reads work again before the save. Google's reference stays in the file, the store still
    // holds k-1, and mojeek's plain key is moved into the store.
    store->refuseReads.clear();
    EXPECT_EQ(editor.Save(rows, {"gb", "en"}), "");
    EXPECT_NE(UserFile().find("ApiKey=keyring:Google/ApiKey\n"), std::string::npos) << UserFile();
    EXPECT_EQ(store->keys.at("Google/ApiKey"), "k-1");
    EXPECT_EQ(store->keys.at("Keys/mojeek"), "m-2") << "the plain key moved with the save";
}

#ifndef _WIN32
// The desktop's keyring itself, on a private session bus with a keyring
// daemon of its own (ctest's keyring_secret_service starts both). Windows'
// keyring has its own test (SystemKeyringWindowsTest.cpp).
TEST(SystemKeyring, KeepsAKeyInTheSecretService) {
    // Runs only when the environment variable is exactly "1"; otherwise the skip reason is taken
    // from a second variable when one is set.
    if (const char* on = std::getenv("TARNWICK_TEST_SECRET_SERVICE"); !on || std::string(on) != "1") {
        const char* why = std::getenv("TARNWICK_SECRET_SERVICE_SKIP");
        GTEST_SKIP() << (why ? why : "no private Secret Service: ctest's keyring_secret_service runs this test");
    }
    const std::unique_ptr<KeyStore> keyring = SystemKeyring();
    ASSERT_NE(keyring, nullptr) << "built without QtKeychain";
    ASSERT_EQ(keyring->Unavailable(), "");
    // A name not yet written must fail, and must come with an error text.
    const KeyStore::Result missing = keyring->Read("Google/ApiKey");
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.empty());
    // A non-ASCII value checks that UTF-8 survives the round trip; the second write checks that an
    // existing entry is overwritten.
    ASSERT_TRUE(keyring->Write("Google/ApiKey", "k-1 ü").ok);
    const KeyStore::Result read = keyring->Read("Google/ApiKey");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.value, "k-1 ü");
    ASSERT_TRUE(keyring->Write("Google/ApiKey", "k-2").ok);
    EXPECT_EQ(keyring->Read("Google/ApiKey").value, "k-2");
}
#endif

} // namespace
} // namespace tw
