#pragma once

// The reply framing over arbitrary bytes. The first byte chooses the size of
// the pieces the rest is fed in, so that every split of a head or chunk is
// reached.
#include "tests/fuzz/Harness.h"
#include "web/core/ReplyFraming.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tw::fuzz {

class CheckingListener : public ReplyListener {
public:
    bool ok = true;
    bool OnHead(const ReplyHead& head) override {
        ok = ok && !inCycle_ && head.status >= 0 && head.status <= 999;
        return true;
    }
    bool OnBodyBegin(std::uint64_t announced) override {
        ok = ok && !inCycle_;
        inCycle_ = true;
        announced_ = announced;
        taken_ = 0;
        return true;
    }
    bool OnBodyData(const char*, std::size_t size) override {
        taken_ += size;
        // Data only inside a cycle, and never past an announced length.
        ok = ok && inCycle_ && (announced_ == 0 || taken_ <= announced_);
        return true;
    }
    bool OnBodyEnd() override {
        ok = ok && inCycle_;
        inCycle_ = false;
        return true;
    }

private:
    bool inCycle_ = false;
    std::uint64_t announced_ = 0;
    std::uint64_t taken_ = 0;
};

inline std::string CheckReplyFraming(std::string_view input, Meter& meter) {
    if (input.empty())
        return {};
    const std::size_t piece = input[0] == 0 ? input.size() : static_cast<unsigned char>(input[0]);
    const std::string_view bytes = input.substr(1);
    CheckingListener listener;
    bool finished = false;
    {
        auto scope = meter.Measure();
        ReplyFramer framer(listener);
        for (std::size_t i = 0; i < bytes.size() && !framer.Finished(); i += piece)
            framer.Feed(bytes.substr(i, piece));
        framer.FeedEof();
        finished = framer.Finished();
    }
    if (!listener.ok)
        return "the framing broke the order of its events or ran past an announced length";
    if (!finished)
        return "the framing did not finish at the end of the input";
    return {};
}

inline const Target kReplyFramingTarget{"reply_framing", CheckReplyFraming, {}};

} // namespace tw::fuzz
