#pragma once

#include <string>
#include <string_view>

namespace tw {

// One result's address as a page: two addresses are the same page when their
// keys are equal.
struct PageKey {
    // "example.com/golf/clubs?id=3"; empty when the address is no web page.
    std::string key;
    std::string problem;

    bool Known() const { return problem.empty(); }
};

// The key of an http or https address, or of one that starts with "//".
// Aside: the scheme, a leading "www.", the host's letter case and a final
// dot, a login, the default port, a trailing slash, the fragment, and
// tracking parameters (utm_*, gclid, fbclid, msclkid and their kind);
// percent escapes are compared in capitals. The path's letter case, the
// other parameters and their order count, since sites may tell them apart.
// A relative address, another scheme (mailto:, javascript:), an address
// without a host or with a space or control character is refused with a
// reason.
PageKey PageKeyOf(std::string_view address);

} // namespace tw
