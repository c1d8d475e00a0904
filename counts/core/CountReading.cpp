#include "counts/core/CountReading.h"

#include "web/core/JsonReply.h"
#include "web/core/PageText.h"
#include "web/core/Secrets.h"

namespace tw {

namespace {
std::string ServiceError(const EngineProfile& engine, const JsonReply& reply) {
    return ServiceErrorIn(engine.request, reply);
}

// Why a page holds no count, and the value to store for it. reply is the
// page read as JSON, when it was.
std::string CountOf(const EngineProfile& engine, const std::string& page, const JsonReply* reply, std::string& why) {
    if (engine.countPath.empty() || !reply) {
        std::string value = CutCount(engine, page);
        if (engine.digitsOnly)
            value = DigitsOf(value);
        if (value.empty())
            why = kNoCountBetweenMarkers;
        return value;
    }
    const auto path = ParseJsonPath(engine.countPath);
    JsonReply::Value count = path ? reply->CountAt(*path) : JsonReply::Value{{}, "the count path is not a path"};
    if (count.Found())
        return count.text;
    if (path && engine.digitsOnly) {
        const JsonReply::Value text = reply->TextAt(*path);
        if (std::string digits = DigitsOf(text.text); text.Found() && !digits.empty())
            return digits;
    }
    std::string error = ServiceError(engine, *reply);
    why = error.empty() ? "no count: " + count.problem : std::move(error);
    return {};
}

void AddLine(std::string& reason, const std::string& line) {
    if (!reason.empty())
        reason += "\n";
    reason += line;
}

// What came instead of an answer: the page's title, and where the download
// ended when redirects took it elsewhere.
void AddPageFacts(std::string& reason, const std::string& page, const DownloadOutcome& outcome) {
    if (const std::string title = PageTitle(page); !title.empty())
        AddLine(reason, kPageTitleLabel + title);
    if (!outcome.finalAddress.empty() && !outcome.address.empty() && outcome.finalAddress != outcome.address)
        AddLine(reason, kEndedAtLabel + outcome.finalAddress);
}
} // namespace

std::string DigitsOf(std::string_view text) {
    std::string digits;
    for (const char c : text)
        if (c >= '0' && c <= '9')
            digits.push_back(c);
    return digits;
}

std::string DescribeTest(const EngineProfile& engine, bool precise, std::string_view keyword,
                         const CountReading& reading) {
    // A service that said no did answer: its status heads the text.
    const std::string missing = !reading.refusal.empty()               ? "refused: " + reading.refusal
                                : reading.result == CellResult::Failed ? "no answer"
                                                                       : "no count";
    const std::string head = reading.result == CellResult::Counted ? reading.value : missing;
    return head + "\n" + DescribeOutcome(engine, keyword, {precise, reading.result, reading.reason});
}

CountReading ReadEngineReply(const EngineProfile& engine, bool downloaded, const std::string& page,
                             const DownloadOutcome& outcome) {
    CountReading reading;
    reading.reason = outcome.Describe();
    if (!downloaded) {
        if (outcome.status != 0 && !outcome.statusLine.empty())
            reading.refusal = outcome.statusLine.substr(outcome.statusLine.find(' ') + 1);
        // A refused reply's body: the service's error text, or the title of
        // the page it sent.
        const std::string& body = outcome.refusedBody;
        const std::string error =
            body.empty() || engine.request.errorPath.empty() ? std::string() : ServiceError(engine, JsonReply(body));
        if (!error.empty())
            AddLine(reading.reason, error);
        AddPageFacts(reading.reason, error.empty() ? body : std::string(), outcome);
    } else {
        std::string why;
        // The page is read as JSON once, for its count and its results.
        std::optional<JsonReply> reply;
        if (!engine.countPath.empty() || !engine.resultLinks.links.empty())
            reply.emplace(page);
        reading.value = CountOf(engine, page, reply ? &*reply : nullptr, why);
        if (reply && !engine.resultLinks.links.empty())
            reading.links = ReadResultLinks(*reply, engine.resultLinks);
        reading.result = reading.value.empty() ? CellResult::NoCount : CellResult::Counted;
        if (reading.result == CellResult::NoCount) {
            AddLine(reading.reason, why);
            AddPageFacts(reading.reason, page, outcome);
        }
    }
    const std::vector<std::string> secrets = engine.request.Secrets();
    reading.reason = MaskSecrets(reading.reason, secrets);
    // A count of digits alone is the service's number: a password of digits
    // must not cut it.
    if (DigitsOf(reading.value) != reading.value)
        reading.value = MaskSecrets(reading.value, secrets);
    return reading;
}

void TestEngine(const EngineProfile& engine, const std::string& keyword, PageSource& pages, const ProxySetting& proxy,
                std::function<void(const std::string&)> show) {
    FilledRequest request = BuildSourceRequest(engine.request, true, keyword);
    request.options.proxy = proxy;
    if (!request.unfilled.empty()) {
        show("no count\n" + request.unfilled);
        return;
    }
    pages.Fetch(
        {std::move(request.address), std::move(request.options), BodyGoes::DownloadFile},
        [engine, keyword, show = std::move(show)](const PageAnswer& answer) {
            show(DescribeTest(engine, true, keyword, ReadEngineReply(engine, answer.ok, answer.page, answer.outcome)));
        });
}

} // namespace tw
