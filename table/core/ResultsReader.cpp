#include "table/core/ResultsReader.h"

#include "base/Ascii.h"
#include "table/core/Bytes.h"
#include "table/core/CsvExtras.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace tw {

namespace {
constexpr int kColumns = KeywordTable::kColumnCount;

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}
} // namespace

long long LineAt(std::string_view text, std::size_t offset) {
    const char* const to = text.data() + std::min(offset, text.size());
    const char* const end = text.data() + text.size();
    long long n = 1;
    for (const char* p = text.data(); p < to; ++p) {
        if (*p == '\n')
            ++n;
        else if (*p == '\r' && (p + 1 == end || p[1] != '\n'))
            ++n;
    }
    return n;
}

class ResultsPieceReader::Impl {
public:
    explicit Impl(std::size_t expectedBytes) {
        // The records hold the cells without their quotes and commas, and a
        // header of a few bytes: the text's size is about enough. A rough
        // guess of the rows keeps the slots from growing many times.
        rows_.Reserve(expectedBytes / 48 + 1, expectedBytes + expectedBytes / 8 + 64);
    }

    std::size_t Feed(std::string_view text, bool final) {
        if (failed_ || done_)
            return 0;
        begin_ = p_ = text.data();
        end_ = text.data() + text.size();
        final_ = final;
        if (atStart_) {
            constexpr std::string_view bom = "\xEF\xBB\xBF";
            if (text.size() < bom.size() && !final && bom.substr(0, text.size()) == text)
                return 0;
            if (text.substr(0, bom.size()) == bom)
                p_ += bom.size();
            atStart_ = false;
        }
        StartQuotes(p_);
        // p_ stays at a record's start whenever the loop ends: what lies
        // before it is taken.
        while (p_ < end_) {
            if (IsLineEnd(*p_)) {
                SkipLineEnd();
                continue;
            }
            const char* const recordStart = p_;
            if (!first_ && (fields_ == kColumns ? ReadPlainRecord<false>() : ReadPlainRecord<true>())) {
                rows_.AddRead(cells_, end_);
                if (reading_)
                    NoteExtras();
                continue;
            }
            p_ = recordStart;
            ranOut_ = false;
            const bool read = ReadRecord();
            if (ranOut_ && !final_) {
                // The record may go on in the next piece.
                p_ = recordStart;
                break;
            }
            if (!read) {
                failed_ = true;
                failedAt_ = fed_ + static_cast<std::size_t>(recordStart - begin_);
                rows_ = {};
                extras_.clear();
                return 0;
            }
            StartQuotes(p_);
            if (first_) {
                first_ = false;
                if (IsHeading()) {
                    if (!headingMore_.empty())
                        TakeHeadings();
                    continue;
                }
            }
            rows_.Add(cells_);
            if (reading_)
                NoteExtras();
        }
        if (final_)
            done_ = true;
        const auto took = static_cast<std::size_t>(p_ - begin_);
        fed_ += took;
        return took;
    }

    bool failed_ = false;
    std::size_t failedAt_ = 0;
    std::string problem_;
    KeywordRows rows_;
    std::vector<RowVolumeRead> extras_;
    std::vector<ExtraColumn> columns_;

private:
    // A heading with more than the six: every record has as many fields,
    // and those the program knows are read beside the row.
    void TakeHeadings() {
        fields_ = kColumns + static_cast<int>(headingMore_.size());
        more_.resize(headingMore_.size());
        moreScratch_.resize(headingMore_.size());
        headings_.emplace(headingMore_);
        reading_ = headings_->AnyRead();
        columns_ = headings_->Columns();
    }

    void NoteExtras() {
        if (auto volume = headings_->Read(more_.data()))
            extras_.push_back({rows_.size() - 1, std::move(*volume)});
    }

    // Where a quoted field's text goes when a doubled quote must become one.
    std::string* ScratchFor(int index) {
        if (index < kColumns)
            return &scratch_[static_cast<std::size_t>(index)];
        if (first_)
            return &headingScratch_;
        return index < fields_ ? &moreScratch_[static_cast<std::size_t>(index - kColumns)] : nullptr;
    }

    // The quotes of the text are walked 64 bytes at a time, as bits, for the
    // records that "Save Results" writes: six quoted fields without quotes
    // inside. Anything else goes to ReadRecord, which reads every form.
    void StartQuotes(const char* from) {
        window_ = windowEnd_ = from;
        quotes_ = 0;
        if (end_ - from >= 64) {
            quotes_ = ByteBits64<'"'>(from);
            windowEnd_ = from + 64;
        }
    }

    // The next quote after the last one taken, or null where fewer than 64
    // bytes are left.
    const char* NextQuote() {
        while (quotes_ == 0) {
            if (window_ == windowEnd_ || end_ - windowEnd_ < 64)
                return nullptr;
            window_ = windowEnd_;
            windowEnd_ += 64;
            quotes_ = ByteBits64<'"'>(window_);
        }
        const char* quote = window_ + std::countr_zero(quotes_);
        quotes_ &= quotes_ - 1;
        return quote;
    }

    // A record of six quoted fields (or as many as the heading has: kMore)
    // with no quote inside them, up to and including its line break. False
    // for anything else, with the quote walk left at an unknown place.
    template <bool kMore> bool ReadPlainRecord() {
        const char* open = NextQuote();
        if (open != p_)
            return false;
        const int fields = kMore ? fields_ : kColumns;
        for (int c = 0;; ++c) {
            const char* close = NextQuote();
            if (!close || end_ - close < 3)
                return false;
            const std::string_view cell(open + 1, static_cast<std::size_t>(close - open - 1));
            if (!kMore || c < kColumns)
                cells_[c] = cell;
            else
                more_[static_cast<std::size_t>(c - kColumns)] = cell;
            if (c + 1 == fields) {
                if (close[1] == '\n') {
                    p_ = close + 2;
                    return true;
                }
                if (close[1] == '\r' && close[2] == '\n') {
                    p_ = close + 3;
                    return true;
                }
                return false;
            }
            if (close[1] != ',' || close[2] != '"')
                return false;
            // The next quote is the one just checked: the comma is not one.
            open = NextQuote();
            if (!open)
                return false;
        }
    }

    void SkipLineEnd() {
        if (*p_ == '\r' && p_ + 1 < end_ && p_[1] == '\n')
            ++p_;
        ++p_;
    }

    bool Fail(std::string problem) {
        problem_ = std::move(problem);
        return false;
    }

    // One record into cells_, up to and including its line break. Notes in
    // ranOut_ when the text ended before the record did.
    bool ReadRecord() {
        int count = 0;
        if (first_)
            headingMore_.clear();
        for (;;) {
            std::string_view field;
            if (p_ < end_ && *p_ == '"') {
                if (!ReadQuoted(count, field))
                    return false;
            } else {
                const char* q = FindAnyOf<',', '"', '\r', '\n'>(p_, end_);
                if (q < end_ && *q == '"')
                    return Fail("has a double quote inside a field that does not start with one");
                field = std::string_view(p_, static_cast<std::size_t>(q - p_));
                p_ = q;
            }
            if (count < kColumns)
                cells_[count] = field;
            else if (first_)
                headingMore_.emplace_back(field);
            else if (count < fields_)
                more_[static_cast<std::size_t>(count - kColumns)] = field;
            ++count;
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            break;
        }
        if (p_ < end_)
            SkipLineEnd();
        else
            ranOut_ = true;
        // A first record with more than six fields is a heading, or wrong.
        const int expected = first_ && count > kColumns && IsHeading() ? count : fields_;
        if (count != expected)
            return Fail("has " + std::to_string(count) + (count == 1 ? " field" : " fields") + ", not " +
                        std::to_string(expected));
        return true;
    }

    // A quoted field starting at p_; doubled quotes become one.
    bool ReadQuoted(int index, std::string_view& field) {
        const char* start = ++p_;
        std::string* unescaped = nullptr;
        for (;;) {
            const char* quote = FindAnyOf<'"'>(p_, end_);
            if (quote == end_) {
                ranOut_ = true;
                return Fail("has a double quote that is never closed");
            }
            if (quote + 1 == end_)
                ranOut_ = true; // a doubled quote may follow
            if (quote + 1 < end_ && quote[1] == '"') {
                if (!unescaped) {
                    unescaped = ScratchFor(index);
                    if (unescaped)
                        unescaped->assign(start, quote);
                } else {
                    unescaped->append(p_, quote);
                }
                if (unescaped)
                    unescaped->push_back('"');
                p_ = quote + 2;
                continue;
            }
            if (unescaped) {
                unescaped->append(p_, quote);
                field = *unescaped;
            } else {
                field = std::string_view(start, static_cast<std::size_t>(quote - start));
            }
            p_ = quote + 1;
            if (p_ < end_ && *p_ != ',' && !IsLineEnd(*p_))
                return Fail("has text after the closing double quote of a field");
            return true;
        }
    }

    bool IsHeading() const {
        for (int c = 0; c < kColumns; ++c)
            if (!EqualsNoCase(cells_[c], KeywordTable::ColumnCaption(c)))
                return false;
        return true;
    }

    const char* begin_ = nullptr;
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    bool final_ = false;
    bool atStart_ = true;
    bool first_ = true;
    bool done_ = false;
    bool ranOut_ = false;
    std::size_t fed_ = 0; // bytes taken from earlier pieces
    const char* window_ = nullptr;
    const char* windowEnd_ = nullptr;
    std::uint64_t quotes_ = 0; // in [window_, windowEnd_), those taken cleared
    std::array<std::string_view, kColumns> cells_{};
    std::array<std::string, kColumns> scratch_;
    // The fields after the six: as many as the heading names.
    int fields_ = kColumns;
    std::vector<std::string_view> more_;
    std::vector<std::string> moreScratch_;
    // The first record's fields after the six, while it may be a heading.
    std::vector<std::string> headingMore_;
    std::string headingScratch_;
    std::optional<CsvExtraHeadings> headings_;
    bool reading_ = false; // some column after the six is read
};

ResultsPieceReader::ResultsPieceReader(std::size_t expectedBytes) : impl_(std::make_unique<Impl>(expectedBytes)) {}

ResultsPieceReader::~ResultsPieceReader() = default;

std::size_t ResultsPieceReader::Feed(std::string_view text, bool final) {
    return impl_->Feed(text, final);
}

bool ResultsPieceReader::Failed() const {
    return impl_->failed_;
}

std::size_t ResultsPieceReader::FailedAt() const {
    return impl_->failedAt_;
}

const std::string& ResultsPieceReader::Problem() const {
    return impl_->problem_;
}

KeywordRows ResultsPieceReader::TakeRows() {
    return std::move(impl_->rows_);
}

std::vector<RowVolumeRead> ResultsPieceReader::TakeExtras() {
    return std::move(impl_->extras_);
}

const std::vector<ExtraColumn>& ResultsPieceReader::Columns() const {
    return impl_->columns_;
}

ResultsReading ReadResults(std::string_view bytes) {
    ResultsPieceReader reader(bytes.size());
    reader.Feed(bytes, true);
    ResultsReading result;
    if (reader.Failed()) {
        // Lines are counted only here, so that a good file is read without
        // looking at every byte of every field.
        result.badLine = LineAt(bytes, reader.FailedAt());
        result.problem = reader.Problem();
        return result;
    }
    result.rows = reader.TakeRows();
    result.extras = reader.TakeExtras();
    result.columns = reader.Columns();
    return result;
}

} // namespace tw
