/*
 * Turns a downloaded body into the program's page text with CR LF line ends, and finds a page's
 * title with a search for the title element that ignores letter case.
 */
#include "web/core/PageText.h"

#include "web/core/MarkerScanner.h"
#include "web/core/UUtils.h"

namespace tw {

std::string PageTextFromBody(std::string_view body) {
    // find gives npos when there is no NUL, and substr then keeps the whole body.
    body = body.substr(0, body.find('\0'));
    std::string text;
    text.reserve(body.size() + body.size() / 16 + 2);
    std::size_t i = 0;
    while (i < body.size()) {
        const std::size_t end = body.find_first_of("\r\n", i);
        // The last line gets CR LF even without a break of its own; a body ending in a break
        // leaves the loop with nothing added, and an empty body gives an empty text.
        if (end == std::string_view::npos) {
            text.append(body.substr(i));
            text.append("\r\n");
            break;
        }
        text.append(body.substr(i, end - i));
        text.append("\r\n");
        // A CR LF pair counts as one break, and a lone CR or LF as one each: "a\r\rb" gives
        // "a\r\n\r\nb\r\n".
        i = end + ((body[end] == '\r' && end + 1 < body.size() && body[end + 1] == '\n') ? 2 : 1);
    }
    return text;
}

std::string PageTitle(std::string_view page) {
    ScanText scan{std::string(page)};
    // "<title lang=...>" as well as "<title>".
    const std::string element = ExtractBetween(scan, "<title", "</title");
    const std::size_t open = element.find('>');
    // open is 0 for "<title>"; otherwise the byte after "<title" must be white space, so
    // "<titlebar>" yields no title.
    if (open == std::string::npos ||
        (open > 0 && element[0] != ' ' && element[0] != '\t' && element[0] != '\r' && element[0] != '\n'))
        return {};
    std::string title;
    for (const char c : CleanHtml(std::string_view(element).substr(open + 1))) {
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (!space)
            title.push_back(c);
        else if (!title.empty() && title.back() != ' ')
            title.push_back(' ');
    }
    while (!title.empty() && title.back() == ' ')
        title.pop_back();
    if (title.size() > kPageTitleMax) {
        std::size_t cut = kPageTitleMax;
        while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80)
            --cut;
        title.resize(cut);
        title += "...";
    }
    return title;
}

} // namespace tw
