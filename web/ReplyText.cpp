/*
 * Decodes a reply's bytes to UTF-8 by the charset its Content-Type names, taking UTF-8 when it
 * names none. Qt's stateless decoder does the work when it knows the charset. On Windows, a name
 * Qt does not know is looked up in a table of code pages and decoded with MultiByteToWideChar.
 * Every failure comes back as a problem text with the text left empty.
 */
#include "web/ReplyText.h"

#include "web/core/ContentType.h"

#include <QStringDecoder>

#ifdef _WIN32
#include <windows.h>

#include <limits>
#include <optional>
#endif

namespace tw {

namespace {

#ifdef _WIN32
// Qt for Windows is built without ICU, so its decoders know only the UTF
// forms and Latin-1; the code pages of Windows itself decode the rest.
// (CharsetOf gives the name in lower case.)
std::optional<UINT> WindowsCodePage(const std::string& charset) {
    struct Name {
        const char* name;
        UINT page;
    };
    // Names are compared exactly, so the charset must arrive in lower case; several spellings
    // share one code page.
    static const Name names[] = {
        {"us-ascii", 20127},    {"ascii", 20127},       {"windows-1250", 1250}, {"windows-1251", 1251},
        {"windows-1252", 1252}, {"windows-1253", 1253}, {"windows-1254", 1254}, {"windows-1255", 1255},
        {"windows-1256", 1256}, {"windows-1257", 1257}, {"windows-1258", 1258}, {"cp1250", 1250},
        {"cp1251", 1251},       {"cp1252", 1252},       {"cp1253", 1253},       {"cp1254", 1254},
        {"cp1255", 1255},       {"cp1256", 1256},       {"cp1257", 1257},       {"cp1258", 1258},
        {"windows-874", 874},   {"tis-620", 874},       {"ibm866", 866},        {"cp866", 866},
        {"iso-8859-2", 28592},  {"iso-8859-3", 28593},  {"iso-8859-4", 28594},  {"iso-8859-5", 28595},
        {"iso-8859-6", 28596},  {"iso-8859-7", 28597},  {"iso-8859-8", 28598},  {"iso-8859-9", 28599},
        {"iso-8859-13", 28603}, {"iso-8859-15", 28605}, {"koi8-r", 20866},      {"koi8-u", 21866},
        {"shift_jis", 932},     {"shift-jis", 932},     {"sjis", 932},          {"windows-31j", 932},
        {"euc-jp", 20932},      {"gb2312", 936},        {"gbk", 936},           {"cp936", 936},
        {"gb18030", 54936},     {"big5", 950},          {"euc-kr", 949},        {"ks_c_5601-1987", 949},
    };
    // A name not in the table gives nothing, and the caller then reports the charset as one that
    // cannot be decoded.
    for (const Name& n : names)
        if (charset == n.name)
            return n.page;
    return std::nullopt;
}

// The text in UTF-8, or nothing when a byte does not belong to the code page.
std::optional<std::string> DecodeCodePage(UINT page, std::string_view bytes) {
    // Empty input gives empty text without calling Windows, because a 0 from the size query below
    // counts as failure.
    if (bytes.empty())
        return std::string();
    // The call counts in int.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    const int size = static_cast<int>(bytes.size());
    // This first call only measures: with no output buffer it returns how many UTF-16 units are
    // needed. MB_ERR_INVALID_CHARS makes any byte outside the code page fail the call.
    const int wide = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (wide <= 0)
        return std::nullopt;
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(), wide);
    // Goes through QString from UTF-16 to UTF-8, using the count from the first call.
    const QByteArray utf8 = QString::fromWCharArray(text.data(), wide).toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}
#endif

} // namespace

ReplyText DecodeReplyText(std::string_view bytes, std::string_view contentType) {
    std::string charset = CharsetOf(contentType);
    // named lets the problem text tell a wrong charset apart from one that was never named.
    const bool named = !charset.empty();
    if (!named)
        charset = "utf-8";
    QStringDecoder decoder(charset.c_str(), QStringDecoder::Flag::Stateless);
    // Invalid when Qt does not know the charset's name.
    if (!decoder.isValid()) {
#ifdef _WIN32
        if (const std::optional<UINT> page = WindowsCodePage(charset)) {
            if (std::optional<std::string> text = DecodeCodePage(*page, bytes))
                return {std::move(*text), {}};
            // The code page is known but a byte falls outside it, so the problem names the
            // charset.
            return {{}, "the reply holds bytes that are not " + charset};
        }
#endif
        return {{}, "the reply's charset \"" + charset + "\" cannot be decoded"};
    }
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Any byte sequence that is invalid in the charset sets the error, and the partly decoded text
    // is dropped.
    if (decoder.hasError())
        return {{},
                named ? "the reply holds bytes that are not " + charset
                      : "the reply names no charset and holds bytes that are not UTF-8"};
    const QByteArray utf8 = text.toUtf8();
    return {std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())), {}};
}

} // namespace tw
