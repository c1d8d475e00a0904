#pragma once

// One result page that holds every engine's count markers, so that every
// request of a Gather Data run stores a count. No single quote: nginx takes
// it between single quotes.
#include <string>

namespace tw::bench {

inline const std::string kEnginePage = "<html><font size=-1>Results <b>1</b> - <b>10</b> of about <b>2,340</b> for x"
                                       "<span id=\"infototal\">1,234</span>"
                                       "<span id=\"count\">1-10 of 5,678 results</span></html>";

} // namespace tw::bench
