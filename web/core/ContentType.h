#pragma once

#include <string>
#include <string_view>

namespace tw {

// The charset parameter of a Content-Type value, without quotes and in lower
// case ("text/javascript; charset=ISO-8859-1" gives "iso-8859-1"); empty
// when the value names none.
std::string CharsetOf(std::string_view contentType);

} // namespace tw
