#include "counts/core/PageIdentity.h"

#include "base/Ascii.h"

namespace tw {

namespace {
// Parameters that say where a visitor came from, not which page it is.
constexpr std::string_view kTrackingNames[] = {"gclid",  "fbclid", "msclkid", "dclid",   "gbraid", "wbraid", "yclid",
                                               "mc_cid", "mc_eid", "igshid",  "srsltid", "_ga",    "_gl",    "ref_src"};

bool IsTracking(std::string_view parameter) {
    const std::string name = FoldedAscii(parameter.substr(0, parameter.find('=')));
    // A name counts as tracking when, folded, it starts with "utm_" or equals a listed name. Only
    // the part before "=" is compared, so "utm_source=mail" is dropped.
    if (name.rfind("utm_", 0) == 0)
        return true;
    for (const std::string_view known : kTrackingNames)
        if (name == known)
            return true;
    return false;
}

// Letters, digits, "-", "_" and "." (bytes above ASCII for a name in UTF-8),
// or an IPv6 address in brackets: what a host may be. Anything else would be
// read otherwise once it stands in a key.
bool IsHostName(std::string_view host) {
    // The host reaches here already folded, so capital letters are refused, and a bracketed host
    // may hold only lowercase hex digits, ":" and ".".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2).find_first_not_of("0123456789abcdef:.") == std::string_view::npos;
    for (const char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
              static_cast<unsigned char>(c) >= 0x80))
            return false;
    return true;
}

PageKey Refused(std::string why) {
    return {{}, std::move(why)};
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Percent escapes with capital hex digits: "%2f" and "%2F" are one byte.
std::string EscapesInCapitals(std::string_view text) {
    std::string out(text);
    // The loop stops two bytes before the end so that a "%" has room for its two digits: "a%2fb"
    // becomes "a%2Fb", while a closing "%2" stays.
    for (std::size_t i = 0; i + 2 < out.size(); ++i)
        if (out[i] == '%' && IsHex(out[i + 1]) && IsHex(out[i + 2]))
            for (std::size_t k = i + 1; k <= i + 2; ++k)
                if (out[k] >= 'a' && out[k] <= 'f')
                    out[k] = static_cast<char>(out[k] - 32);
    return out;
}
} // namespace

PageKey PageKeyOf(std::string_view address) {
    address = TrimAsciiSpace(address);
    if (address.empty())
        return Refused("the address is empty");
    for (const char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return Refused("the address holds a space or a control character");

    std::string_view rest;
    if (address.rfind("//", 0) == 0) {
        rest = address.substr(2);
    } else {
        const std::size_t colon = address.find(':');
        const std::size_t firstMark = address.find_first_of("/?#");
        // Without a leading "//", a colon must stand before the first "/", "?" or "#", so "a/b:c"
        // is relative.
        if (colon == std::string_view::npos || colon > firstMark)
            return Refused("a relative address");
        const std::string_view scheme = address.substr(0, colon);
        if (!EqualsNoCase(scheme, "http") && !EqualsNoCase(scheme, "https"))
            return Refused("not a web address (" + std::string(scheme) + ":)");
        if (address.compare(colon, 3, "://") != 0)
            return Refused("the address has no host after " + std::string(scheme) + ":");
        rest = address.substr(colon + 3);
    }

    const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view authority = rest.substr(0, authorityEnd);
    rest.remove_prefix(authorityEnd);
    // A login before the last "@" is left out of the key.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    // The port: after the last ":", unless that stands inside an IPv6 "[...]".
    std::string_view port;
    const std::size_t colon = authority.rfind(':');
    // In "[::1]" the last colon has "]" after it, so no port is cut, while in "[::1]:8080" the
    // port is "8080". Ports 80 and 443 are dropped whatever the scheme, and an empty port after
    // ":" leaves no port.
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        port = authority.substr(colon + 1);
        authority = authority.substr(0, colon);
        if (port.find_first_not_of("0123456789") != std::string_view::npos)
            return Refused("the port \"" + std::string(port) + "\" is not a number");
        if (port == "80" || port == "443")
            port = {};
    }
    std::string host = FoldedAscii(authority);
    while (!host.empty() && host.back() == '.')
        host.pop_back();
    // Every leading "www." goes, so that a key read again is the same key.
    while (host.rfind("www.", 0) == 0 && host.find('.', 4) != std::string::npos)
        host.erase(0, 4);
    if (host.empty())
        return Refused("the address names no host");
    if (!IsHostName(host))
        return Refused("the address's host is not a host name");

    const std::size_t fragment = std::min(rest.find('#'), rest.size());
    rest = rest.substr(0, fragment);
    const std::size_t question = std::min(rest.find('?'), rest.size());
    std::string path = EscapesInCapitals(rest.substr(0, question));
    // Trailing slashes go except a lone one, and an empty path becomes "/", so "/a//" gives "/a"
    // and "" gives "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        path = "/";

    std::string query;
    std::string_view parameters = question < rest.size() ? rest.substr(question + 1) : std::string_view();
    // Empty and tracking parameters are skipped and the rest keep their order, so "b=2&a=1" and
    // "a=1&b=2" give different keys.
    while (!parameters.empty()) {
        const std::size_t amp = std::min(parameters.find('&'), parameters.size());
        const std::string_view parameter = parameters.substr(0, amp);
        if (!parameter.empty() && !IsTracking(parameter))
            query += (query.empty() ? "" : "&") + EscapesInCapitals(parameter);
        parameters.remove_prefix(std::min(amp + 1, parameters.size()));
    }

    std::string key = host;
    if (!port.empty())
        key += ":" + std::string(port);
    key += path;
    if (!query.empty())
        key += "?" + query;
    return {std::move(key), {}};
}

} // namespace tw
