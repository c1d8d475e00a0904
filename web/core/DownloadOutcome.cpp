/*
 * Turns an outcome into the one line shown for it. A Retry-After wait is added only to replies
 * outside 200–299.
 */
#include "web/core/DownloadOutcome.h"

namespace tw {

std::string RetryAfterText(const std::string& value) {
    // A date is some thirty characters; anything much longer is not one.
    constexpr std::size_t kLongest = 64;
    if (value.empty() || value.size() > kLongest)
        return {};
    // A value made only of digits is read as seconds; anything else is quoted as sent, after
    // "until".
    const bool seconds = value.find_first_not_of("0123456789") == std::string::npos;
    return seconds ? ", which asks to wait " + value + " s" : ", which asks to wait until " + value;
}

std::string DownloadOutcome::Describe() const {
    if (!error.empty())
        return error;
    if (!statusLine.empty()) {
        const bool success = status >= 200 && status < 300;
        // A 2xx reply that carries Retry-After still shows no wait.
        return statusLine + " from " + host + (success ? std::string() : RetryAfterText(retryAfter));
    }
    return {};
}

} // namespace tw
