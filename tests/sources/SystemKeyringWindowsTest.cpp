// The system keyring on Windows: keys in the Credential Manager, byte for
// byte, under names the user finds there; a missing or oversized key is a
// refusal in words, never a crash.
#ifdef _WIN32

#include "sources/SystemKeyring.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <wincred.h>

#include <string>
#include <vector>

namespace tw {
namespace {

class SystemKeyringWindows : public ::testing::Test {
protected:
    // Names of this run alone: a prefix kept between runs holds no stale key.
    std::string Name(const std::string& leaf) {
        const std::string name = "Test" + std::to_string(GetCurrentProcessId()) + "/" + leaf;
        written_.push_back(name);
        return name;
    }
    // The entry as the Credential Manager lists it.
    static bool Entry(const std::string& name, std::string& blob) {
        const std::string target = "Tarnwick/" + name;
        CREDENTIALW* credential = nullptr;
        if (!CredReadW(std::wstring(target.begin(), target.end()).c_str(), CRED_TYPE_GENERIC, 0, &credential))
            return false;
        blob.assign(reinterpret_cast<const char*>(credential->CredentialBlob), credential->CredentialBlobSize);
        CredFree(credential);
        return true;
    }
    void TearDown() override {
        for (const std::string& name : written_) {
            const std::string target = "Tarnwick/" + name;
            CredDeleteW(std::wstring(target.begin(), target.end()).c_str(), CRED_TYPE_GENERIC, 0);
        }
    }

private:
    std::vector<std::string> written_;
};

TEST_F(SystemKeyringWindows, KeepsKeysByteForByte) {
    const std::unique_ptr<KeyStore> keyring = SystemKeyring();
    ASSERT_NE(keyring, nullptr);
    ASSERT_EQ(keyring->Unavailable(), "");

    std::string long300;
    while (long300.size() < 300 * 2)
        long300 += "\xd0\xba"; // Cyrillic ka, two bytes each: 300 characters.
    const struct {
        std::string leaf;
        std::string key;
    } cases[] = {
        {"Google/ApiKey", "k-1"},
        {"Keys/dataforseo", "me@example.com:p\xc3\xa4ss w\xc3\xb6rd \xe9\x8d\xb5 \xf0\x9f\x94\x91"},
        {"Keys/long", long300},
        {"Keys/edges", std::string("a\0b\tc\r\n", 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaf);
        const std::string name = Name(c.leaf);
        const KeyStore::Result written = keyring->Write(name, c.key);
        ASSERT_TRUE(written.ok) << written.error;
        const KeyStore::Result read = keyring->Read(name);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.value, c.key);
        std::string blob;
        ASSERT_TRUE(Entry(name, blob)) << "no generic entry Tarnwick/" << name;
        EXPECT_EQ(blob, c.key);
    }

    // A second write replaces the key.
    const std::string name = Name("Google/ApiKey");
    ASSERT_TRUE(keyring->Write(name, "k-2").ok);
    EXPECT_EQ(keyring->Read(name).value, "k-2");
}

TEST_F(SystemKeyringWindows, RefusesInWordsAndKeepsWhatItHas) {
    const std::unique_ptr<KeyStore> keyring = SystemKeyring();
    ASSERT_NE(keyring, nullptr);

    const KeyStore::Result missing = keyring->Read(Name("Missing/ApiKey"));
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("no entry Tarnwick/Test"), std::string::npos) << missing.error;
    EXPECT_EQ(missing.value, "");

    // Beyond what the Credential Manager keeps (5 * 512 bytes since Windows 7):
    // refused, the old key stays.
    const std::string name = Name("Keys/huge");
    ASSERT_TRUE(keyring->Write(name, "small").ok);
    const KeyStore::Result huge = keyring->Write(name, std::string(2561, 'x'));
    EXPECT_FALSE(huge.ok);
    EXPECT_NE(huge.error.find("longer than it keeps"), std::string::npos) << huge.error;
    EXPECT_EQ(keyring->Read(name).value, "small");
    const std::string largest(2560, 'y');
    const KeyStore::Result written = keyring->Write(name, largest);
    EXPECT_TRUE(written.ok) << written.error;
    EXPECT_EQ(keyring->Read(name).value, largest);

    EXPECT_EQ(keyring->Unavailable(), "") << "the probe found nothing and that is an answer";
}

} // namespace
} // namespace tw

#endif
