// Whether a name can stand for an extra slot ("識別"). The name begins the keys of the slot's range
// ("<name>max", "<name>min") and enhancement ("<name>ext0r", ...), so it must read back as the same key:
// no control character (a carriage return or line feed would split or end the line), no '=' (it would
// end the key), and no blank, '[' or ';' at its start (a blank would be trimmed away, the others would
// make the line a header or a comment). Double-byte characters are whole characters, whatever their
// trail bytes look like. An empty name leaves the slot unnamed.
#pragma once

#include "platform/Sjis.h"

#include <string_view>

namespace nephow::imagedata {

inline bool isUsableSlotName(std::string_view name) {
    if (name.empty()) return true;
    const char first = name.front();
    if (first == ' ' || first == '[' || first == ';') return false;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = platform::charLength(name.data() + i, name.data() + name.size());
        if (n == 1) {
            const auto c = static_cast<unsigned char>(name[i]);
            if (c < 0x20 || c == 0x7F || c == '=') return false;
        }
        i += n;
    }
    return true;
}

} // namespace nephow::imagedata
