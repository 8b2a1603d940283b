/*
 * Holds the fixed dialog table and the text helpers for message windows and the progress gauge.
 * messageSpec indexes kSpecs by the enum's value, so the rows must stay in MessageKind's order:
 * Error, YesNo, YesNoCancel, OkCancel, AbortRetryIgnore. Button labels mark their access letter
 * between 0x1E and 0x1F; mnemonicLabel and plainLabel turn those markers into toolkit or reading
 * form.
 */
#include "platform/MessageKinds.h"

#include "platform/ErrorCodes.h"

#include <cstdio>

namespace nephow::platform {
namespace {

using platform::Answer;

constexpr const char* kYes = "はい(\x1EY\x1Fﾊ)";
constexpr const char* kNo = "いいえ(\x1EN\x1Fｲ)";
constexpr const char* kCancel = "ｷｬﾝｾﾙ";
constexpr const char* kOk = "OK";
// The literal is split so that the escape ends after 1E. Written in one piece, \x1EC would be read
// as a single hex escape, because C is a hex digit.
constexpr const char* kAbort = "中止(\x1E"
                               "C\x1Fﾁ)";
constexpr const char* kRetry = "再試行(\x1ER\x1Fｻ)";
constexpr const char* kIgnore = "無視(\x1EI\x1Fﾑ)";

// Row order must match MessageKind. closeAnswer gives No for both yes/no questions and Retry for
// the abort/retry/ignore dialog.
const MessageSpec kSpecs[] = {
    {"警告メッセージ", {{kOk, Answer::Ok}}, 1, Answer::Ok, true, MessageIcon::Warning},
    {"確認メッセージ", {{kYes, Answer::Yes}, {kNo, Answer::No}}, 2, Answer::No, false, MessageIcon::Question},
    {"確認メッセージ",
     {{kYes, Answer::Yes}, {kNo, Answer::No}, {kCancel, Answer::Cancel}},
     3,
     Answer::No,
     false,
     MessageIcon::Question},
    {"通知メッセージ",
     {{kOk, Answer::Ok}, {kCancel, Answer::Cancel}},
     2,
     Answer::Ok,
     true,
     MessageIcon::Question},
    {"状態メッセージ",
     {{kAbort, Answer::Abort}, {kRetry, Answer::Retry}, {kIgnore, Answer::Ignore}},
     3,
     Answer::Retry,
     true,
     MessageIcon::Question},
};

} // namespace

const MessageSpec& messageSpec(MessageKind kind) {
    return kSpecs[static_cast<int>(kind)];
}

std::string messageText(MessageKind kind, int code, std::string_view text) {
    switch (kind) {
    case MessageKind::Error:
    case MessageKind::AbortRetryIgnore:
        return errorText(code);
    case MessageKind::OkCancel:
        // OkCancel ignores `code` and shows the text of -15.
        return errorText(kErrNoSameTime);
    case MessageKind::YesNo:
    case MessageKind::YesNoCancel:
        break;
    }
    return std::string(text);
}

std::string mnemonicLabel(std::string_view stored) {
    std::string out;
    out.reserve(stored.size() + 2);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        // Example: the stored "中止(\x1EC\x1Fﾁ)" becomes "中止(&Cﾁ)": the 0x1E marker turns into '&'
        // and the 0x1F marker adds nothing.
        if (c == '\x1E') {
            out += '&';
        } else if (c == '\x1F') {
            continue;
        } else if (c == '&') {
            out += "&&";
        } else {
            out += c;
        }
    }
    return out;
}

std::string plainLabel(std::string_view stored) {
    std::string out;
    for (const char c : stored)
        if (c != '\x1E' && c != '\x1F') out += c;
    return out;
}

std::string gaugeText(int percent) {
    char buf[16];
    // %3d pads the number to three characters, so 5 gives "  5%" and the centred text keeps its
    // width.
    std::snprintf(buf, sizeof buf, "%3d%%", percent);
    return buf;
}

int gaugeBarWidth(int percent, int innerWidth) {
    if (percent <= 0 || innerWidth <= 0) return 0;
    // Rounds to the nearest pixel: 50 % of an inner width of 101 gives (5050 + 50) / 100 = 51.
    return (percent * innerWidth + 50) / 100;
}

} // namespace nephow::platform
