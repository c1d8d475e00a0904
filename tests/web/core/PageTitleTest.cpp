#include "web/core/PageText.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(PageTitle, SaysWhatCameInsteadOfAnAnswer) {
    struct Case {
        std::string page;
        std::string title;
    } cases[] = {
        {"<html><head><title>Before you continue</title></head>", "Before you continue"},
        {"<HTML><TITLE lang=\"en\">\r\n  Just a\tmoment...\r\n</TITLE>", "Just a moment..."},
        {"<title>Tom &amp; Jerry</title>", "Tom & Jerry"},
        {"<title>Enable JavaScript</title><title>second</title>", "Enable JavaScript"},
        {"<title></title>", ""},
        {"<title>never closed", ""},
        {"{\"error\":\"no title here\"}", ""},
        {"<titlebar>x</titlebar>", ""},
        {"<title>" + std::string(200, 'a') + "</title>", std::string(kPageTitleMax, 'a') + "..."},
        // A letter of two bytes across the cut is left out whole.
        {"<title>" + std::string(kPageTitleMax - 1, 'a') + "\xc3\xa9</title>",
         std::string(kPageTitleMax - 1, 'a') + "..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageTitle(c.page), c.title) << c.page;
}

} // namespace
} // namespace tw
