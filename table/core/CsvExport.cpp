#include "table/core/CsvExport.h"

#include "base/Ascii.h"
#include "table/core/Bytes.h"
#include "table/core/CsvExtras.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace tw {

void AppendCsvField(std::string& out, std::string_view text) {
    out.push_back('"');
    for (;;) {
        const auto quote = text.find('"');
        if (quote == std::string_view::npos)
            break;
        out.append(text.substr(0, quote + 1));
        out.push_back('"');
        text.remove_prefix(quote + 1);
    }
    out.append(text);
    out.push_back('"');
}

void AppendCsvHeader(std::string& out, const KeywordTable& table) {
    for (int c = 0; c < table.ColumnCount(); ++c) {
        if (c > 0)
            out.push_back(',');
        AppendCsvField(out, KeywordTable::ColumnCaption(c));
    }
    out.append("\r\n");
}

namespace {
using Cells = std::array<std::string_view, KeywordRow::kColumns>;

// The bytes from the first text's start to the last one's end: a row's six
// texts lie back to back.
std::string_view AllText(const Cells& cells) {
    return std::string_view(cells.front().data(),
                            static_cast<std::size_t>(cells.back().data() + cells.back().size() - cells.front().data()));
}

// Appends one row's line at p, which has room for it. One search over all
// six texts tells whether any holds a quote; most rows have none, and their
// fields are plain copies.
char* PutCsvRow(char* p, const Cells& cells) {
    const std::string_view all = AllText(cells);
    const bool quotes = FindAnyOf<'"'>(all.data(), all.data() + all.size()) != all.data() + all.size();
    for (int c = 0; c < KeywordRow::kColumns; ++c) {
        if (c > 0)
            *p++ = ',';
        *p++ = '"';
        std::string_view text = cells[c];
        if (quotes) {
            for (auto quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
                std::memcpy(p, text.data(), quote + 1);
                p += quote + 1;
                *p++ = '"';
                text.remove_prefix(quote + 1);
            }
        }
        MoveBytes(p, text.data(), text.size());
        p += text.size();
        *p++ = '"';
    }
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

// The most bytes a row's line can take: every text byte a doubled quote.
std::size_t MostCsvRowBytes(const Cells& cells) {
    return 2 * AllText(cells).size() + 3 * KeywordRow::kColumns + 2;
}
} // namespace

void AppendCsvRow(std::string& out, const KeywordTable& table, int row) {
    const Cells cells = table.GetCells(row);
    const std::size_t at = out.size();
    out.resize(at + MostCsvRowBytes(cells));
    out.resize(static_cast<std::size_t>(PutCsvRow(out.data() + at, cells) - out.data()));
}

bool WriteCsv(const KeywordTable& table, const std::function<bool(std::string_view)>& sink, std::size_t chunkBytes) {
    std::string header;
    AppendCsvHeader(header, table);
    // One buffer written straight into, handed on whenever it holds a chunk.
    std::vector<char> chunk(std::max(chunkBytes, header.size()) + 4096);
    std::memcpy(chunk.data(), header.data(), header.size());
    char* p = chunk.data() + header.size();
    for (int r = 0; r < table.RowCount(); ++r) {
        const Cells cells = table.GetCells(r);
        const std::size_t most = MostCsvRowBytes(cells);
        const auto used = static_cast<std::size_t>(p - chunk.data());
        if (used + most > chunk.size()) {
            if (used > 0 && !sink(std::string_view(chunk.data(), used)))
                return false;
            p = chunk.data();
            if (most > chunk.size()) {
                chunk.resize(most);
                p = chunk.data();
            }
        }
        p = PutCsvRow(p, cells);
        if (static_cast<std::size_t>(p - chunk.data()) >= chunkBytes) {
            if (!sink(std::string_view(chunk.data(), static_cast<std::size_t>(p - chunk.data()))))
                return false;
            p = chunk.data();
        }
    }
    const auto left = static_cast<std::size_t>(p - chunk.data());
    return left == 0 || sink(std::string_view(chunk.data(), left));
}

bool WriteCsv(const KeywordTable& table, const std::vector<ExtraColumn>& extras, const ExtraOptions& options,
              const std::function<bool(std::string_view)>& sink, std::size_t chunkBytes) {
    if (extras.empty())
        return WriteCsv(table, sink, chunkBytes);
    // Plain appends: the extra columns' cells are worked out a row at a
    // time, and a save with them is not the one a million rows wait on.
    const CsvExtraPlan plan = PlanCsvExtras(table, extras);
    std::string chunk;
    chunk.reserve(chunkBytes + 4096);
    AppendCsvHeader(chunk, table);
    chunk.resize(chunk.size() - 2);
    AppendCsvExtraHeadings(chunk, plan);
    chunk.append("\r\n");
    for (int r = 0; r < table.RowCount(); ++r) {
        AppendCsvRow(chunk, table, r);
        chunk.resize(chunk.size() - 2);
        AppendCsvExtraCells(chunk, table, r, plan, options);
        chunk.append("\r\n");
        if (chunk.size() >= chunkBytes) {
            if (!sink(chunk))
                return false;
            chunk.clear();
        }
    }
    return chunk.empty() || sink(chunk);
}

std::string CsvText(const KeywordTable& table, const std::vector<ExtraColumn>& extras, const ExtraOptions& options) {
    std::string all;
    WriteCsv(table, extras, options, [&all](std::string_view piece) {
        all.append(piece);
        return true;
    });
    return all;
}

std::string WithCsvExtension(std::string_view path) {
    std::string result(path);
    if (!EndsWithNoCase(path, ".csv"))
        result.append(".csv");
    return result;
}

} // namespace tw
