#include "web/ReplyText.h"

#include "web/core/ContentType.h"

#include <QStringDecoder>

namespace tw {

ReplyText DecodeReplyText(std::string_view bytes, std::string_view contentType) {
    std::string charset = CharsetOf(contentType);
    const bool named = !charset.empty();
    if (!named)
        charset = "utf-8";
    QStringDecoder decoder(charset.c_str(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return {{}, "the reply's charset \"" + charset + "\" cannot be decoded"};
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        return {{},
                named ? "the reply holds bytes that are not " + charset
                      : "the reply names no charset and holds bytes that are not UTF-8"};
    const QByteArray utf8 = text.toUtf8();
    return {std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())), {}};
}

} // namespace tw
