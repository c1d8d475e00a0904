#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tw {

// What a secret is replaced by wherever text is shown.
inline constexpr const char* kMaskedSecret = "\xE2\x80\xA6"; // "…"

// Every form in which a key and a "login:password" may show up in an
// address, a body, a header or a reply: the key as given (and its two parts
// when it holds a ":") and as it is encoded in an address or a JSON body;
// the whole login, its password and their encoded forms; and the login's
// HTTP Basic form (base64).
std::vector<std::string> SecretForms(std::string_view apiKey, std::string_view login);

// The text with every secret replaced by "…", the longest first, so that a
// secret inside a longer one does not leave the rest of it standing.
std::string MaskSecrets(std::string_view text, const std::vector<std::string>& secrets);

// The base64 form (RFC 4648, with padding) of HTTP Basic authentication.
std::string Base64(std::string_view bytes);

} // namespace tw
