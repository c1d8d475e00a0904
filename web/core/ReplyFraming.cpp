/*
 * Turns the raw bytes of one HTTP/1.1 connection into one final reply, handing the head and every
 * body piece to a ReplyListener as they are parsed instead of storing them. Feed appends bytes to
 * pending_ and Run pushes them through a Beast response parser whose body type forwards each
 * buffer to the listener. AfterPut reads the parser's progress to report the head, open and close
 * body cycles and move the framer's state. Chunked bodies get one cycle per chunk through the
 * chunk-header callback. A status 100 head is reported and a fresh parser takes the rest; once the
 * state is Done, Failed or Stopped, later bytes are only noted.
 */
#include "web/core/ReplyFraming.h"
#include "base/Ascii.h"

// The parser's inlined optional<> fields trip a false maybe-uninitialized
// warning in GCC 12.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/optional.hpp>

#include <cctype>
#include <functional>
#include <limits>

namespace tw {

namespace http = boost::beast::http;
using boost::beast::error_code;

namespace {
// A body that is never stored: every piece goes straight to a callback, so a
// body of any size passes through without being held.
struct StreamedBody {
    // Holds only the callback; the value lives inside the parser's message, and NewParser sets the
    // callback once per parser.
    struct value_type {
        std::function<bool(const char*, std::size_t)> sink;
    };

    class reader {
    public:
        template <bool isRequest, class Fields>
        reader(http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

        // The announced length is ignored here; the head's length reaches the listener through
        // BeginCycle in AfterPut instead.
        void init(const boost::optional<std::uint64_t>&, error_code& ec) { ec = {}; }

        // Returns how many bytes were consumed. When the sink refuses a buffer, only the bytes
        // before it count as taken, and operation_canceled makes the parser's put fail; the sink
        // has set stopped_ by then, so Check turns this into Stopped rather than Failed.
        template <class ConstBufferSequence> std::size_t put(const ConstBufferSequence& buffers, error_code& ec) {
            ec = {};
            std::size_t taken = 0;
            for (const auto b : boost::beast::buffers_range_ref(buffers)) {
                if (!body_.sink(static_cast<const char*>(b.data()), b.size())) {
                    ec = make_error_code(boost::system::errc::operation_canceled);
                    return taken;
                }
                taken += b.size();
            }
            return taken;
        }

        void finish(error_code& ec) { ec = {}; }

    private:
        // Refers to the value inside the parser's message, so it is valid only as long as that
        // parser.
        value_type& body_;
    };
};

// Statuses whose replies carry no body under HTTP: all 1xx, 204 and 304. For these AfterPut opens
// no body cycle.
bool HasNoBody(int status) {
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}
} // namespace

// A linear search in arrival order; an absent field and a present empty one both give an empty
// string.
std::string ReplyHead::Field(std::string_view name) const {
    for (const auto& [n, v] : fields)
        if (EqualsNoCase(n, name))
            return v;
    return {};
}

std::vector<std::string> ReplyHead::Fields(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [n, v] : fields)
        if (EqualsNoCase(n, name))
            values.push_back(v);
    return values;
}

// version is major times ten plus minor, so 11 gives "HTTP/1.1" and 10 gives "HTTP/1.0". An empty
// reason is left off, e.g. "HTTP/1.1 204".
std::string ReplyHead::StatusLine() const {
    std::string line =
        "HTTP/" + std::to_string(version / 10) + "." + std::to_string(version % 10) + " " + std::to_string(status);
    if (!reason.empty())
        line += " " + reason;
    return line;
}

class ReplyFramer::Impl {
public:
    explicit Impl(ReplyFramer& owner) : owner_(owner) {
        // Beast calls this at each chunk header, including the last one of size 0. It closes the
        // previous chunk's cycle and, for a nonzero size, opens one announcing that size. A
        // listener refusing either call cancels the parse.
        onChunkHeader_ = [this](std::uint64_t size, boost::string_view, error_code& ec) {
            ec = {};
            if (!EndCycle() || (size > 0 && !BeginCycle(size)))
                Cancel(ec);
        };
        NewParser();
    }

    // Also called after a status 100 head, so the final head starts on a clean parser. The chunk
    // callback and the sink must be attached again because each parser is new.
    void NewParser() {
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        // Unlimited. Not boost::none: Boost 1.74 compares a Content-Length
        // against an empty limit as "greater" and refuses every such body.
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        // Not eager, so a put returns once the header is complete. AfterPut therefore reports the
        // head and opens the cycle before any body byte reaches the sink.
        parser_->eager(false);
        parser_->on_chunk_header(onChunkHeader_);
        parser_->get().body().sink = [this](const char* data, std::size_t size) {
            // A listener's false is latched in stopped_, so every later piece is refused and Check
            // reports Stopped.
            if (stopped_)
                return false;
            if (!owner_.listener_.OnBodyData(data, size))
                stopped_ = true;
            return !stopped_;
        };
        headSeen_ = false;
    }

    // Feeds pending_ to the parser until the framer finishes, the parser needs more bytes, or a
    // put makes no progress. Consumed bytes are erased only at the end; the rest wait for the next
    // Feed.
    void Run() {
        std::size_t offset = 0;
        while (!owner_.Finished()) {
            // Running out of bytes ends the loop, except right after the parser finished. One more
            // pass lets AfterPut see the end and move to Done.
            if (offset == pending_.size() && !(headSeen_ && parser_->is_done()))
                break;
            error_code ec;
            std::size_t used = 0;
            // A finished parser is not fed again. Bytes left behind stay in pending_, where
            // LeavesConnectionOpen finds them.
            if (!parser_->is_done())
                used = parser_->put(boost::asio::const_buffer(pending_.data() + offset, pending_.size() - offset), ec);
            offset += used;
            // need_more is not a failure: the remaining bytes are a partial element that a later
            // Feed completes.
            if (ec == http::error::need_more)
                break;
            if (!Check(ec) || !AfterPut())
                break;
            // Keeps the loop from spinning when a put consumed nothing and did not finish.
            if (used == 0 && !parser_->is_done())
                break;
        }
        pending_.erase(0, offset);
    }

    // A close before any byte, or after the parser finished, is left to FeedEof. Otherwise put_eof
    // ends a body read until close normally and reports an error for a truncated one.
    void Eof() {
        error_code ec;
        if (parser_->is_done() || !parser_->got_some())
            return;
        parser_->put_eof(ec);
        if (Check(ec))
            AfterPut();
    }

    // Needs the parser's keep-alive verdict and no byte left over in pending_ or after the reply.
    bool LeavesConnectionOpen() const { return pending_.empty() && !strayBytes_ && parser_->keep_alive(); }

    std::string pending_;
    // Bytes came after the reply was done.
    bool strayBytes_ = false;

private:
    // stopped_ is checked before the error code because a refusing listener surfaces as
    // operation_canceled, which is not a failure of the reply.
    bool Check(const error_code& ec) {
        if (stopped_) {
            owner_.state_ = State::Stopped;
            return false;
        }
        if (ec) {
            owner_.Fail(ec.message());
            return false;
        }
        return true;
    }

    void Cancel(error_code& ec) {
        stopped_ = true;
        ec = make_error_code(boost::system::errc::operation_canceled);
    }

    // cycleOpen_ lets EndCycle close only a cycle that was begun. The first chunk header and the
    // end of a bodiless reply therefore report no OnBodyEnd.
    bool BeginCycle(std::uint64_t announced) {
        cycleOpen_ = true;
        return owner_.listener_.OnBodyBegin(announced);
    }
    bool EndCycle() {
        if (!cycleOpen_)
            return true;
        cycleOpen_ = false;
        return owner_.listener_.OnBodyEnd();
    }

    // What follows a put: a new head, or the end of the reply.
    bool AfterPut() {
        // headSeen_ makes the head be reported once per parser, however many puts follow.
        if (!headSeen_ && parser_->is_header_done()) {
            headSeen_ = true;
            const auto& message = parser_->get();
            ReplyHead head;
            head.status = static_cast<int>(message.result_int());
            head.version = static_cast<int>(message.version());
            head.reason = std::string(message.reason());
            for (const auto& field : message.base())
                head.fields.emplace_back(std::string(field.name_string()), std::string(field.value()));
            // Without a Content-Length, contentLength stays empty, and BeginCycle then announces
            // 0, as for a body read until close.
            if (const auto length = parser_->content_length())
                head.contentLength = *length;
            head.chunked = parser_->chunked();
            if (!owner_.listener_.OnHead(head)) {
                owner_.state_ = State::Stopped;
                return false;
            }
            // The 100 head is reported and then dropped together with its parser. Returning true
            // keeps Run feeding the remaining pending_ bytes into the new parser.
            if (head.status == 100) {
                NewParser();
                return true;
            }
            // A chunked body opens no cycle here; the chunk-header callback opens one per chunk.
            if (head.chunked) {
                owner_.state_ = State::ChunkedBody;
            } else {
                owner_.state_ = State::Body;
                if (!HasNoBody(head.status) && !BeginCycle(head.contentLength.value_or(0))) {
                    owner_.state_ = State::Stopped;
                    return false;
                }
            }
        }
        // Returning false with state Done is what ends Run's loop.
        if (headSeen_ && parser_->is_done()) {
            if (!EndCycle()) {
                owner_.state_ = State::Stopped;
                return false;
            }
            owner_.state_ = State::Done;
            return false;
        }
        return true;
    }

    ReplyFramer& owner_;
    std::optional<http::response_parser<StreamedBody>> parser_;
    std::function<void(std::uint64_t, boost::string_view, error_code&)> onChunkHeader_;
    bool headSeen_ = false;
    bool cycleOpen_ = false;
    bool stopped_ = false;
};

ReplyFramer::ReplyFramer(ReplyListener& listener) : impl_(std::make_unique<Impl>(*this)), listener_(listener) {}
ReplyFramer::~ReplyFramer() = default;

void ReplyFramer::Fail(std::string why) {
    state_ = State::Failed;
    error_ = std::move(why);
}

bool ReplyFramer::LeavesConnectionOpen() const {
    return state_ == State::Done && impl_->LeavesConnectionOpen();
}

void ReplyFramer::Feed(std::string_view bytes) {
    if (Finished()) {
        if (state_ == State::Done && !bytes.empty())
            impl_->strayBytes_ = true;
        return;
    }
    impl_->pending_.append(bytes);
    impl_->Run();
}

void ReplyFramer::FeedEof() {
    if (Finished())
        return;
    impl_->Run();
    if (!Finished())
        impl_->Eof();
    if (!Finished())
        Fail("the connection closed before the reply was complete");
}

} // namespace tw
