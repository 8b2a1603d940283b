// The single-instance hand-over between two copies of NEPHOW, without sockets: the messages a second
// copy sends (raise, initiate, poke of "FileName", terminate), how they are framed, and how the first
// copy answers them.
//
// Frame: one type byte, the payload length as four little-endian bytes, the payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nephow::shell::handover {

inline constexpr const char* kService = "NEPHOW";
inline constexpr const char* kTopic = "NEPHOW";
inline constexpr const char* kItemFileName = "FileName";
inline constexpr std::uint16_t kFormatOemText = 7;
inline constexpr std::size_t kListCapacity = 10240; // bytes copied from a poked list
inline constexpr int kTimeoutMs = 10000;
inline constexpr std::size_t kMaxPayload = 1 << 20; // anything longer is not ours

enum class Type : char {
    Raise = 'R',     // payload: one byte, 1 = play the start-up sound
    Initiate = 'I',  // payload: application NUL topic
    Poke = 'P',      // payload: format (2 bytes LE), item, NUL, data
    Terminate = 'T', // no payload
    Ack = 'A',       // answer to Raise, Initiate (payload: application NUL topic) and Terminate
    Nack = 'N',      // refused initiate or poke
    Busy = 'B',      // poke answered "busy"
    Done = 'D',      // poke answered positively
};

struct Message {
    Type type = Type::Raise;
    std::string payload;
};

std::string encode(const Message& m);
// Takes one message off the front of `buffer`: returns the bytes used, 0 when the message is not complete
// yet, -1 when the bytes are not a message of ours.
long decode(std::string_view buffer, Message& out);

Message raiseMessage(bool playSound);
Message initiateMessage(std::string_view application, std::string_view topic);
// The data of the poke is the file name followed by two NUL bytes.
Message pokeFileName(std::string_view fileName);
Message pokeMessage(std::uint16_t format, std::string_view item, std::string_view data);
Message terminateMessage();

enum class PokeAnswer { Positive, Busy, Negative };

// What the first copy knows when a poke arrives.
struct PokeContext {
    bool registrationRunning = false; // a load is under way
    bool dataWindowOpen = false;      // the data window of the command "簡易表示"
};

PokeAnswer decidePoke(bool conversationOpen, const PokeContext& ctx, bool dataSent, std::string_view item);

// The first name of a double-NUL-ended list, after copying at most kListCapacity bytes of it (the copy
// always ends with two NULs). When the list has further words, the second is joined to the first as
// folder plus file name (a multiple selection: folder, then names). Empty when the list is empty.
std::string firstNameOfList(std::string_view data);

// What the first copy must do after answering a message.
struct Event {
    enum Kind { None, Raise, OpenFile } kind = None;
    bool playSound = false;
    std::string fileName;
};

// The first copy's side of one connection.
class ServerSession {
public:
    // Answers `m`; the reply bytes to send (maybe empty) are returned and `event` says what to do next.
    std::string handle(const Message& m, const PokeContext& ctx, Event& event);
    bool conversationOpen() const { return open_; }

private:
    bool open_ = false;
};

} // namespace nephow::shell::handover
