// The message dialogs and the progress gauge without windows: which title, buttons, icon and beep each
// question has, what closing it answers, and the label and gauge texts the windows show.
#pragma once

#include "platform/UserInterface.h"

#include <string>
#include <string_view>

namespace nephow::platform {

enum class MessageKind { Error, YesNo, YesNoCancel, OkCancel, AbortRetryIgnore };
enum class MessageIcon { Warning, Question };

struct MessageButton {
    const char* label = nullptr; // UTF-8; the access letter sits between 0x1E and 0x1F
    platform::Answer answer = platform::Answer::Ok;
};

struct MessageSpec {
    const char* title = nullptr;
    MessageButton buttons[3];
    int buttonCount = 0;
    platform::Answer closeAnswer = platform::Answer::Ok; // what the close box (and Esc) gives
    bool beep = false;
    MessageIcon icon = MessageIcon::Question;
};

const MessageSpec& messageSpec(MessageKind kind);

// The text a dialog shows: the error table's text for Error and AbortRetryIgnore, the text of code -15
// for OkCancel, `text` for the yes/no questions.
std::string messageText(MessageKind kind, int code, std::string_view text);

// Turns a stored label into a toolkit label: the letter between 0x1E and 0x1F becomes "&letter", a literal
// '&' is doubled so that it is not taken for a mnemonic.
std::string mnemonicLabel(std::string_view stored);
// The label as the user reads it (the control characters removed).
std::string plainLabel(std::string_view stored);

// The gauge: the centred text "%3d%%" and the width of the bar inside an inner width of `innerWidth`.
std::string gaugeText(int percent);
int gaugeBarWidth(int percent, int innerWidth);

} // namespace nephow::platform
