/*
 * Takes http and https addresses and redirect locations apart into HttpTarget values, checks
 * header texts a caller supplies, and writes the bytes of one GET or POST request.
 * ParseHttpAddress and ResolveLocation both normalize first and end in EncodeTarget, so a path
 * reaches a request line only with its unsafe bytes percent-encoded. BuildRequest runs
 * CheckExtraHeader, CheckUserAgent and CheckHeaderValue on caller texts. A text that fails is left
 * out or replaced by a default.
 */
#include "web/core/Request.h"
#include "base/Ascii.h"
#include "web/core/Secrets.h"

#include <cctype>

namespace tw {

namespace {
// Uppercase hex digits, indexed by a four-bit value when percent-encoding.
constexpr char kHex[] = "0123456789ABCDEF";

// Space, control bytes and DEL, the bytes that could end or split a request line. Bytes from 0x80
// up are not counted.
bool IsUnsafe(unsigned char c) {
    return c < 0x21 || c == 0x7F;
}

// Backslashes become "/" and a "#" ends the address.
std::string Normalize(std::string_view address) {
    // find gives npos when there is no "#", and substr then keeps the whole address.
    std::string s(address.substr(0, address.find('#')));
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

// An empty path, or one starting with the query, gets a leading "/", so "?a=1" becomes "/?a=1".
// Each unsafe byte becomes "%" and two hex digits: a space (0x20) gives "%20" and a tab gives
// "%09".
std::string EncodeTarget(std::string_view path) {
    std::string out;
    out.reserve(path.size() + 1);
    if (path.empty() || path.front() == '?')
        out.push_back('/');
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnsafe(c)) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

// The scheme of an address ("http" of "http://..."), or empty when it has
// none.
std::string_view SchemeOf(std::string_view s) {
    // The scheme must start with a letter and continue with letters, digits, "+", "-" or "." up to
    // a colon. "C:/x" gives scheme "C", while "/a:b" and a text without a colon give none.
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0])))
        return {};
    for (std::size_t i = 1; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == ':')
            return s.substr(0, i);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return {};
}

std::optional<HttpTarget> FromAuthorityAndPath(std::string_view rest, bool secure) {
    // The authority ends at the first "/" or "?". For example, "user@h:8080/x?y" gives authority
    // "user@h:8080" and path "/x?y". Everything up to the last "@" is then dropped.
    const std::size_t cut = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, cut);
    const std::string_view path = cut == std::string_view::npos ? std::string_view() : rest.substr(cut);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);

    HttpTarget t;
    t.secure = secure;
    t.port = t.DefaultPort();
    std::string_view portText;
    // A bracketed IPv6 host keeps its brackets, and only ":" may follow the closing bracket.
    // "[::1]:8443" gives host "[::1]" and port text "8443".
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        t.host = std::string(authority.substr(0, close + 1));
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return std::nullopt;
            portText = after.substr(1);
        }
    } else {
        // Otherwise the last colon splits host from port. Without a colon, substr(0, npos) keeps
        // the whole authority as host.
        const auto colon = authority.rfind(':');
        t.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos)
            portText = authority.substr(colon + 1);
    }
    if (t.host.empty())
        return std::nullopt;
    for (const char c : t.host)
        if (IsUnsafe(static_cast<unsigned char>(c)))
            return std::nullopt;
    // Five digits at most keeps the sum within int before the range check. "0" and "70000" are
    // refused. An empty port after a colon, as in "h:", keeps the default.
    if (!portText.empty()) {
        if (portText.size() > 5)
            return std::nullopt;
        int port = 0;
        for (const char c : portText) {
            if (c < '0' || c > '9')
                return std::nullopt;
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535)
            return std::nullopt;
        t.port = port;
    }
    // With no path, the target becomes "/".
    t.target = EncodeTarget(path);
    return t;
}

// The schemes the client speaks: whether scheme is https, or nothing.
std::optional<bool> SecureScheme(std::string_view scheme) {
    // Case is ignored, so "HTTPS" counts as https.
    if (EqualsNoCase(scheme, "http"))
        return false;
    if (EqualsNoCase(scheme, "https"))
        return true;
    return std::nullopt;
}

// A token character of a header name.
bool IsTokenChar(unsigned char c) {
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Bytes that may stand in a header value: no control byte but the tab.
std::string CheckHeaderValue(std::string_view value) {
    // Returns the reason for the first bad byte. CR and LF get their own message because they
    // would end the header line.
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r' || c == '\n')
            return "a line break inside the value";
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return "a control character inside the value";
    }
    return {};
}
} // namespace

// With secure set, port 443 gives "host" and port 8080 gives "host:8080".
std::string HttpTarget::HostHeader() const {
    return port == DefaultPort() ? host : host + ":" + std::to_string(port);
}

std::string HttpTarget::Address() const {
    return (secure ? "https://" : "http://") + HostHeader() + target;
}

std::optional<HttpTarget> ParseHttpAddress(std::string_view address) {
    // Normalize returns a new string, so the views below point into s, and FromAuthorityAndPath
    // stores its own copies.
    const std::string s = Normalize(address);
    std::string_view rest(s);
    bool secure = false;
    // Only the text before "://" is taken as the scheme. An address without "://" is read whole as
    // authority and path, with secure false.
    if (const auto sep = rest.find("://"); sep != std::string_view::npos) {
        const auto scheme = SecureScheme(rest.substr(0, sep));
        if (!scheme)
            return std::nullopt;
        secure = *scheme;
        rest.remove_prefix(sep + 3);
    }
    return FromAuthorityAndPath(rest, secure);
}

std::optional<HttpTarget> ResolveLocation(const HttpTarget& base, std::string_view location) {
    // Spaces and control bytes at either end are trimmed first, so " /next " resolves like
    // "/next".
    while (!location.empty() && static_cast<unsigned char>(location.front()) <= 0x20)
        location.remove_prefix(1);
    while (!location.empty() && static_cast<unsigned char>(location.back()) <= 0x20)
        location.remove_suffix(1);
    const std::string loc = Normalize(location);
    if (loc.empty())
        return std::nullopt;
    // A location with a scheme must be http or https followed by "://". "http:foo" and "mailto:x"
    // both give nothing.
    if (const std::string_view scheme = SchemeOf(loc); !scheme.empty()) {
        if (!SecureScheme(scheme) || loc.compare(scheme.size(), 3, "://") != 0)
            return std::nullopt;
        return ParseHttpAddress(loc);
    }
    // A location starting with "//" keeps the base's scheme and replaces host, port and path.
    if (loc.rfind("//", 0) == 0)
        return FromAuthorityAndPath(std::string_view(loc).substr(2), base.secure);

    HttpTarget t = base;
    // The base path without its query. A "?query" location replaces only the query: base "/a/b?x"
    // with "?y" gives "/a/b?y".
    const std::string_view basePath = std::string_view(base.target).substr(0, base.target.find('?'));
    std::string path;
    // A relative path replaces the last segment: base "/a/b?x" with "c" gives "/a/c".
    if (loc.front() == '/')
        path = loc;
    else if (loc.front() == '?')
        path = std::string(basePath) + loc;
    else
        path = std::string(basePath.substr(0, basePath.rfind('/') + 1)) + loc;
    // The joined path is encoded again. Escapes already in the base pass unchanged because "%" is
    // not unsafe.
    t.target = EncodeTarget(path);
    return t;
}

std::string CheckExtraHeader(std::string_view line) {
    // The name ends at the first colon, so the value may hold colons, e.g. "X-Time: 12:30".
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return "no colon between the name and the value";
    const std::string_view name = line.substr(0, colon);
    if (name.empty())
        return "an empty name";
    for (const char c : name)
        if (!IsTokenChar(static_cast<unsigned char>(c)))
            return "a character that a header name cannot hold";
    if (std::string error = CheckHeaderValue(line.substr(colon + 1)); !error.empty())
        return error;
    // Compared without case, so "content-length: 5" is refused too.
    for (const char* refused : {"Host", "Content-Length", "Transfer-Encoding", "Connection", "Accept-Encoding"})
        if (EqualsNoCase(name, refused))
            return std::string("the header ") + refused + " is set by the program itself";
    return {};
}

std::string CheckUserAgent(std::string_view value) {
    return CheckHeaderValue(value);
}

std::string BuildRequest(const HttpTarget& target, std::string_view cookieHeader, const RequestOptions& options) {
    const bool post = options.IsPost();
    std::string r;
    // Only a size hint; 200 covers the fixed header text.
    r.reserve(200 + target.target.size() + cookieHeader.size() + options.body.size());
    r += post ? "POST " : "GET ";
    r += target.target;
    r += " HTTP/1.1\r\n";
    r += "Content-Type: ";
    // A content type holding a control byte falls back to "text/html" without failing the request.
    r += options.contentType.empty() || !CheckHeaderValue(options.contentType).empty() ? "text/html"
                                                                                       : options.contentType;
    r += "\r\n";
    r += "Host: ";
    r += target.HostHeader();
    r += "\r\n";
    r += "Accept: text/html, */*\r\n";
    r += "User-Agent: ";
    r +=
        options.userAgent.empty() || !CheckUserAgent(options.userAgent).empty() ? kDefaultUserAgent : options.userAgent;
    r += "\r\n";
    // The login text is Base64-encoded exactly as given.
    if (!options.login.empty()) {
        r += "Authorization: Basic ";
        r += Base64(options.login);
        r += "\r\n";
    }
    // Failing lines are skipped without a trace, and the others keep their order.
    for (const std::string& line : options.extraHeaders) {
        if (!CheckExtraHeader(line).empty())
            continue;
        r += line;
        r += "\r\n";
    }
    if (!cookieHeader.empty()) {
        r += "Cookie: ";
        r += cookieHeader;
        r += "\r\n";
    }
    // A POST ends with the blank line and the body, its Content-Length counted in bytes. A GET
    // ends with the blank line alone and has no Content-Length.
    if (post) {
        r += "Content-Length: ";
        r += std::to_string(options.body.size());
        r += "\r\n\r\n";
        r += options.body;
        return r;
    }
    r += "\r\n";
    return r;
}

} // namespace tw
