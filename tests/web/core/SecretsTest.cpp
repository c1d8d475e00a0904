#include "web/core/Secrets.h"
#include "web/core/DownloadOutcome.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(Secrets, Base64AsHttpBasicWantsIt) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {"\xff\xfe", "//4="},
                 {"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="}};
    for (const Case& c : cases)
        EXPECT_EQ(Base64(c.in), c.out) << c.in;
}

TEST(Secrets, EveryFormOfAKeyOrLoginIsMasked) {
    const auto secrets = SecretForms("k&y/1", "me@example.com:pa ss\"w");
    const std::string shown = "https://serpapi.com/search.json?q=a&api_key=k%26y%2F1 | key k&y/1 | "
                              "Authorization: Basic bWVAZXhhbXBsZS5jb206cGEgc3Midw== | login me@example.com:pa ss\"w | "
                              "password pa ss\"w | pa+ss%22w | {\"p\":\"pa ss\\\"w\"}";
    EXPECT_EQ(MaskSecrets(shown, secrets),
              "https://serpapi.com/search.json?q=a&api_key=\xE2\x80\xA6 | key \xE2\x80\xA6 | "
              "Authorization: Basic \xE2\x80\xA6 | login \xE2\x80\xA6 | password \xE2\x80\xA6 | \xE2\x80\xA6 | "
              "{\"p\":\"\xE2\x80\xA6\"}");
    EXPECT_EQ(MaskSecrets("nothing to hide", SecretForms("", "")), "nothing to hide");
    // The whole login goes before its password, so no piece of it stays.
    EXPECT_EQ(MaskSecrets("u:pw", SecretForms("", "u:pw")), "\xE2\x80\xA6");
}

TEST(DownloadOutcomeText, NamesTheWaitAServerAsksFor) {
    DownloadOutcome o;
    o.statusLine = "HTTP/1.1 429 Too Many Requests";
    o.status = 429;
    o.host = "serpapi.com";
    o.retryAfter = "120";
    EXPECT_EQ(o.Describe(), "HTTP/1.1 429 Too Many Requests from serpapi.com, which asks to wait 120 s");
    o.retryAfter = "Wed, 21 Oct 2026 07:28:00 GMT";
    EXPECT_EQ(
        o.Describe(),
        "HTTP/1.1 429 Too Many Requests from serpapi.com, which asks to wait until Wed, 21 Oct 2026 07:28:00 GMT");
    o.retryAfter.clear();
    EXPECT_EQ(o.Describe(), "HTTP/1.1 429 Too Many Requests from serpapi.com");
    o.error = "the download was stopped";
    EXPECT_EQ(o.Describe(), "the download was stopped");
}

} // namespace
} // namespace tw
