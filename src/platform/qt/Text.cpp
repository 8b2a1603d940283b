/*
 * Both conversions pass through UTF-8: CP932 bytes are turned into UTF-8 before QString reads
 * them, and a QString's UTF-8 is turned back into CP932.
 */
#include "platform/qt/Text.h"

#include "platform/Encoding.h"

namespace nephow::platform {

QString fromCp932(std::string_view cp932) {
    const std::string utf8 = cp932ToUtf8(cp932);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toCp932(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return utf8ToCp932(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

} // namespace nephow::platform
