// The JSON text nephow-cli prints. It is UTF-8 whatever bytes the text it shows holds; text reaches it
// in three forms:
//   jsonString  our own text (literals, error texts, text already converted): UTF-8;
//   jsonCp932   text held as CP932 (header fields, slot names, settings), converted here;
//   jsonPath    a path or file name as the disk or the command line gave it: kept when it is valid UTF-8,
//               else read as CP932 (the data's own names are CP932 bytes).
// Every character is written as itself, except '"' and '\' (as \" and \\) and the control characters
// below 0x20 (as \n, \r, \t or \u00XX). A byte that begins no character of the encoding being read -
// malformed UTF-8, a CP932 lead byte without its trail, a CP932 code without a character (both of its
// bytes) - is written as the escape \u00XX of that byte. So every \u00XX escape in the output stands for
// the single byte XX of the original text, and the bytes can be recovered from the JSON text.
#pragma once

#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "platform/Sjis.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace nephow::cli {
namespace json_detail {

inline void appendByteEscape(std::string& out, unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", c);
    out += buf;
}

// One whole character (UTF-8), with the escapes JSON requires.
inline void appendCharacter(std::string& out, std::string_view utf8) {
    if (utf8.size() != 1) {
        out += utf8;
        return;
    }
    const auto c = static_cast<unsigned char>(utf8[0]);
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
        if (c < 0x20)
            appendByteEscape(out, c);
        else
            out += utf8[0];
    }
}

// Length of the well-formed UTF-8 sequence at `at` (1 to 4), 0 when the bytes there form none (overlong
// forms, surrogates and code points above U+10FFFF are not well formed).
inline std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const auto c = byte(0);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + n > text.size() || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
    return n;
}

} // namespace json_detail

// True when `text` is well-formed UTF-8 throughout.
inline bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = json_detail::utf8Length(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// UTF-8 text as a JSON string.
inline std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = json_detail::utf8Length(utf8, i);
        if (n == 0) {
            json_detail::appendByteEscape(out, static_cast<unsigned char>(utf8[i]));
            ++i;
        } else {
            json_detail::appendCharacter(out, utf8.substr(i, n));
            i += n;
        }
    }
    return out + "\"";
}

// CP932 text as a JSON string, each character converted to Unicode.
inline std::string jsonCp932(std::string_view cp932) {
    std::string out = "\"";
    for (std::size_t i = 0; i < cp932.size();) {
        const auto c = static_cast<unsigned char>(cp932[i]);
        std::size_t n = 1;
        if (platform::isLeadByte(c))
            n = i + 1 < cp932.size() && platform::isTrailByte(static_cast<unsigned char>(cp932[i + 1]))
                    ? 2
                    : 0; // a lead byte without its trail
        bool ok = n != 0;
        if (ok && c >= 0x80) {
            const std::string utf8 = platform::cp932ToUtf8(cp932.substr(i, n), &ok);
            if (ok) json_detail::appendCharacter(out, utf8);
        } else if (ok) {
            json_detail::appendCharacter(out, cp932.substr(i, 1));
        }
        if (!ok) {
            n = n == 0 ? 1 : n;
            for (std::size_t k = 0; k < n; ++k)
                json_detail::appendByteEscape(out, static_cast<unsigned char>(cp932[i + k]));
        }
        i += n;
    }
    return out + "\"";
}

// A path or file name as a JSON string: as UTF-8 when it is well formed, else as CP932.
inline std::string jsonPath(std::string_view path) {
    return isUtf8(path) ? jsonString(path) : jsonCp932(path);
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
