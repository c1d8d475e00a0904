#include "counts/core/PageIdentity.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(PageKeyOf, AddressesOfOnePageHaveOneKey) {
    const char* const samePage[] = {
        "https://www.example.com/golf/clubs",
        "http://example.com/golf/clubs/",
        "HTTPS://WWW.Example.COM/golf/clubs#reviews",
        "https://example.com./golf/clubs?utm_source=x&utm_medium=y",
        "https://example.com/golf/clubs?gclid=abc&fbclid=def&srsltid=ghi",
        "//www.example.com/golf/clubs",
        "https://user:pw@example.com:443/golf/clubs",
        "  https://example.com/golf/clubs\r\n",
    };
    for (const char* address : samePage) {
        const PageKey page = PageKeyOf(address);
        EXPECT_TRUE(page.Known()) << address << ": " << page.problem;
        EXPECT_EQ(page.key, "example.com/golf/clubs") << address;
    }
}

TEST(PageKeyOf, WhatMakesAnotherPage) {
    struct Case {
        const char* address;
        const char* key;
    };
    const Case cases[] = {
        {"https://example.com", "example.com/"},
        {"https://example.com/?", "example.com/"},
        {"https://example.com?utm_campaign=a", "example.com/"},
        {"https://example.com/Golf", "example.com/Golf"}, // paths may tell letter case apart
        {"https://example.com/a?id=3&utm_source=x&page=2", "example.com/a?id=3&page=2"},
        {"https://example.com/a?page=2&id=3", "example.com/a?page=2&id=3"}, // order kept
        {"https://example.com:8080/a", "example.com:8080/a"},
        {"https://shop.example.com/a", "shop.example.com/a"},
        {"https://www.com/a", "www.com/a"}, // "www." is left when nothing would remain of the host but its end
        {"https://example.com/a%2fb", "example.com/a%2Fb"},
        {"https://[2001:db8::1]:8080/a", "[2001:db8::1]:8080/a"},
        {"https://[2001:db8::1]/a", "[2001:db8::1]/a"},
        {"https://example.com/a//", "example.com/a"},
        {"https://b\xC3\xBC"
         "cher.example/",
         "b\xC3\xBC"
         "cher.example/"},
        {"https://my_host.example:/a", "my_host.example/a"},
    };
    for (const Case& c : cases) {
        const PageKey page = PageKeyOf(c.address);
        EXPECT_TRUE(page.Known()) << c.address << ": " << page.problem;
        EXPECT_EQ(page.key, c.key) << c.address;
    }
}

TEST(PageKeyOf, AddressesThatAreNoWebPageSayWhy) {
    struct Case {
        const char* address;
        const char* problem;
    };
    const Case cases[] = {
        {"/golf/clubs", "a relative address"},
        {"golf/clubs.html", "a relative address"},
        {"?q=golf", "a relative address"},
        {"mailto:shop@example.com", "not a web address (mailto:)"},
        {"javascript:void(0)", "not a web address (javascript:)"},
        {"ftp://example.com/a", "not a web address (ftp:)"},
        {"https:example.com", "the address has no host after https:"},
        {"https:///a", "the address names no host"},
        {"https://:80/a", "the address names no host"},
        {"https://example.com:http/a", "the port \"http\" is not a number"},
        {"https://exa\"mple.com/a", "the address's host is not a host name"},
        // Found by the fuzzer: a login and a port cut from the host left colons in it.
        {"//a.example:b@c.d\"e:f\":/g", "the address's host is not a host name"},
        {"https://[2001:db8::g]/a", "the address's host is not a host name"},
        {"https://example.com/a b", "the address holds a space or a control character"},
        {"https://example.com/a\nb", "the address holds a space or a control character"},
        {"", "the address is empty"},
    };
    for (const Case& c : cases) {
        const PageKey page = PageKeyOf(c.address);
        EXPECT_EQ(page.problem, c.problem) << c.address;
        EXPECT_EQ(page.key, "") << c.address;
    }
}

} // namespace
} // namespace tw
