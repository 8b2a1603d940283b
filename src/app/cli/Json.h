// The JSON text nephow-cli prints: strings are UTF-8 with quotes, backslashes and control characters escaped.
#pragma once

#include "platform/ErrorCodes.h"

#include <cstdio>
#include <string>

namespace nephow::cli {

inline std::string jsonString(const std::string& utf8) {
    std::string out = "\"";
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

// A subcommand's failure on `subject` (a file): the error code and its text, as JSON on stdout or as a line
// on stderr. Returns the exit status of a failure.
inline int reportFailure(const char* command, bool json, int code, const std::string& subject) {
    if (json)
        std::printf("{\"error\":%d,\"message\":%s}\n", code, jsonString(platform::errorText(code)).c_str());
    else
        std::fprintf(stderr, "nephow-cli %s: %s: %s (%d)\n", command, subject.c_str(),
                     platform::errorText(code), code);
    return 2;
}

} // namespace nephow::cli
