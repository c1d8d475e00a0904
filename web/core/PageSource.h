#pragma once

#include "web/core/DownloadOutcome.h"
#include "web/core/Request.h"

#include <string>

namespace tw {

// The one way the program downloads a page for its own reading. The runs of
// the suggestion and result count subsystems see only this.
class PageSource {
public:
    virtual ~PageSource() = default;
    // True with the page text (every line break CR LF) after a successful
    // download; false otherwise, and then the stop state is always set.
    // Setting the stop state cuts a download under way. options give the
    // request (method, body, headers, login) of this address and its
    // redirects; its secrets are masked in every text shown.
    virtual bool GetPage(const std::string& address, std::string& page, const RequestOptions& options) = 0;
    bool GetPage(const std::string& address, std::string& page) { return GetPage(address, page, RequestOptions{}); }
    // How the last GetPage went: where it ended, the reply's facts, why it
    // failed. Sources that know nothing of it say nothing.
    virtual const DownloadOutcome& LastOutcome() const {
        static const DownloadOutcome none;
        return none;
    }
};

} // namespace tw
