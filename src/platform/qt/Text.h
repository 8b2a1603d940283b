// The one crossing between file text (CP932 bytes) and what widgets show.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace nephow::platform {

// CP932 bytes -> QString; bytes without a mapping show as U+FFFD.
QString fromCp932(std::string_view cp932);

// QString -> CP932 bytes; characters CP932 cannot hold become '?'.
std::string toCp932(const QString& text);

} // namespace nephow::platform
