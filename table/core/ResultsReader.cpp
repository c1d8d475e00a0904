#include "table/core/ResultsReader.h"

#include "base/Ascii.h"
#include "table/core/Bytes.h"

#include <array>
#include <cstring>

namespace tw {

namespace {

constexpr int kColumns = KeywordTable::kColumnCount;

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Line breaks inside [from, to): CR LF counts once, a lone CR or LF once each.
long long CountLineBreaks(const char* from, const char* to) {
    long long n = 0;
    for (const char* p = from; p < to; ++p) {
        if (*p == '\n')
            ++n;
        else if (*p == '\r' && (p + 1 == to || p[1] != '\n'))
            ++n;
    }
    return n;
}

class Reader {
public:
    explicit Reader(std::string_view bytes)
        : begin_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    ResultsReading Read() {
        ResultsReading result;
        constexpr std::string_view bom = "\xEF\xBB\xBF";
        if (static_cast<std::size_t>(end_ - p_) >= bom.size() && std::memcmp(p_, bom.data(), bom.size()) == 0)
            p_ += bom.size();
        // The records hold the cells without their quotes and commas, and a
        // header of a few bytes: the text's size is about enough. A rough
        // guess of the rows keeps the slots from growing many times.
        const auto size = static_cast<std::size_t>(end_ - p_);
        result.rows.Reserve(size / 48 + 1, size + size / 8 + 64);
        bool first = true;
        while (p_ < end_) {
            if (IsLineEnd(*p_)) {
                SkipLineEnd();
                continue;
            }
            const char* const recordStart = p_;
            if (!ReadRecord()) {
                result.rows = {};
                // Lines are counted only here, so that a good file is read
                // without looking at every byte of every field.
                result.badLine = CountLineBreaks(begin_, recordStart) + 1;
                result.problem = problem_;
                return result;
            }
            if (first && IsHeading()) {
                first = false;
                continue;
            }
            first = false;
            result.rows.Add(cells_);
        }
        return result;
    }

private:
    void SkipLineEnd() {
        if (*p_ == '\r' && p_ + 1 < end_ && p_[1] == '\n')
            ++p_;
        ++p_;
    }

    bool Fail(std::string problem) {
        problem_ = std::move(problem);
        return false;
    }

    // One record into cells_, up to and including its line break.
    bool ReadRecord() {
        int count = 0;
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
            ++count;
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            break;
        }
        if (p_ < end_)
            SkipLineEnd();
        if (count != kColumns)
            return Fail("has " + std::to_string(count) + (count == 1 ? " field" : " fields") + ", not " +
                        std::to_string(kColumns));
        return true;
    }

    // A quoted field starting at p_; doubled quotes become one.
    bool ReadQuoted(int index, std::string_view& field) {
        const char* start = ++p_;
        std::string* unescaped = nullptr;
        for (;;) {
            const char* quote = FindAnyOf<'"'>(p_, end_);
            if (quote == end_)
                return Fail("has a double quote that is never closed");
            if (quote + 1 < end_ && quote[1] == '"') {
                if (!unescaped && index < kColumns) {
                    unescaped = &scratch_[index];
                    unescaped->assign(start, quote);
                } else if (unescaped) {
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

    const char* const begin_;
    const char* p_;
    const char* const end_;
    std::array<std::string_view, kColumns> cells_{};
    std::array<std::string, kColumns> scratch_;
    std::string problem_;
};

} // namespace

ResultsReading ReadResults(std::string_view bytes) {
    return Reader(bytes).Read();
}

} // namespace tw
