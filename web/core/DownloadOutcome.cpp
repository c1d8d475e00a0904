#include "web/core/DownloadOutcome.h"

namespace tw {

std::string DownloadOutcome::Describe() const {
    if (!error.empty())
        return error;
    if (!statusLine.empty())
        return statusLine + " from " + host;
    return {};
}

} // namespace tw
