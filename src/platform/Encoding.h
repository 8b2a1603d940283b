// CP932 <-> UTF-8 conversion. Files are CP932 byte for byte; text becomes Unicode only where a widget
// shows it or a message from our own (UTF-8) sources goes into a file.
#pragma once

#include <string>
#include <string_view>

namespace nephow::platform {

// Converts CP932 bytes to UTF-8. Invalid bytes become U+FFFD; `ok`, when given, reports whether the whole
// input was valid.
std::string cp932ToUtf8(std::string_view cp932, bool* ok = nullptr);

// Converts UTF-8 to CP932. Characters CP932 cannot hold become '?'; `ok` reports whether none were lost.
std::string utf8ToCp932(std::string_view utf8, bool* ok = nullptr);

} // namespace nephow::platform
