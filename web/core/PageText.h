#pragma once

#include <string>
#include <string_view>

namespace tw {

// The page text of a downloaded body: the first NUL byte and everything after
// it dropped, the rest cut into lines at CR, LF or CR LF, and every line
// followed by CR LF, the last one included.
std::string PageTextFromBody(std::string_view body);

// What a page calls itself, for saying what came instead of an answer (a
// consent page, a bot check): the text of its <title> element with the
// entities CleanHtml knows decoded, runs of white space made one space, and
// at most kPageTitleMax bytes (cut where a UTF-8 letter begins); empty when
// it has none.
inline constexpr std::size_t kPageTitleMax = 160;
std::string PageTitle(std::string_view page);

} // namespace tw
