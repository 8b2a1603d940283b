/*
 * Frames and parses the messages one copy of the program sends another to hand over a file, and
 * answers them on the receiving side. encode writes a type byte, a four-byte little-endian length
 * and the payload; decode reverses this and reports input that is incomplete or foreign. The
 * builder functions make the Raise, Initiate, Poke and Terminate messages. ServerSession::handle
 * turns each incoming message into reply bytes plus an Event, and it remembers only whether an
 * Initiate opened the conversation, which a Poke needs before decidePoke accepts it.
 */
#include "shell/HandOver.h"

#include "shell/files/PathText.h"

#include "platform/Sjis.h"

#include <cctype>

namespace nephow::shell::handover {

std::string encode(const Message& m) {
    std::string out;
    out.reserve(5 + m.payload.size());
    out += static_cast<char>(m.type);
    // The size is cut to 32 bits, and only decode enforces kMaxPayload.
    const auto n = static_cast<std::uint32_t>(m.payload.size());
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((n >> (8 * i)) & 0xFF);
    out += m.payload;
    return out;
}

long decode(std::string_view buffer, Message& out) {
    // The type byte is checked before the length, so a foreign first byte is rejected without
    // waiting for more bytes.
    if (buffer.empty()) return 0;
    switch (static_cast<Type>(buffer[0])) {
    case Type::Raise:
    case Type::Initiate:
    case Type::Poke:
    case Type::Terminate:
    case Type::Ack:
    case Type::Nack:
    case Type::Busy:
    case Type::Done:
        break;
    default:
        return -1;
    }
    if (buffer.size() < 5) return 0;
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<std::uint32_t>(static_cast<unsigned char>(buffer[1 + i])) << (8 * i);
    // An oversized length is refused at once rather than waiting for bytes that may never come.
    if (n > kMaxPayload) return -1;
    if (buffer.size() < 5 + static_cast<std::size_t>(n)) return 0;
    out.type = static_cast<Type>(buffer[0]);
    out.payload.assign(buffer.data() + 5, n);
    // The caller drops this many bytes from its buffer; a Terminate frame returns 5.
    return static_cast<long>(5 + n);
}

Message raiseMessage(bool playSound) {
    return {Type::Raise, std::string(1, playSound ? '\1' : '\0')};
}

Message initiateMessage(std::string_view application, std::string_view topic) {
    std::string p(application);
    p += '\0';
    p += topic;
    return {Type::Initiate, std::move(p)};
}

Message pokeMessage(std::uint16_t format, std::string_view item, std::string_view data) {
    std::string p;
    // The format is stored low byte first, so 7 becomes 07 00.
    p += static_cast<char>(format & 0xFF);
    p += static_cast<char>(format >> 8);
    p += item;
    p += '\0';
    p += data;
    return {Type::Poke, std::move(p)};
}

Message pokeFileName(std::string_view fileName) {
    std::string data(fileName);
    // The two NULs end the list, so the receiver's firstNameOfList sees a single name.
    data.append(2, '\0');
    return pokeMessage(kFormatOemText, kItemFileName, data);
}

Message terminateMessage() {
    return {Type::Terminate, {}};
}

PokeAnswer decidePoke(bool conversationOpen, const PokeContext& ctx, bool dataSent, std::string_view item) {
    // Refused without an open conversation, during a load, with no data, or for any item other
    // than "FileName" compared ignoring case.
    if (!conversationOpen || ctx.registrationRunning || !dataSent ||
        !platform::equalsIgnoringCase(item, kItemFileName))
        return PokeAnswer::Negative;
    // An open data window answers Busy rather than accepting the file.
    return ctx.dataWindowOpen ? PokeAnswer::Busy : PokeAnswer::Positive;
}

std::string firstNameOfList(std::string_view data) {
    std::string copy(data.substr(0, kListCapacity));
    // When the copy hits the cap, its last two bytes are overwritten with NUL, so both find calls
    // below always stop inside the copy.
    if (copy.size() == kListCapacity) {
        copy[kListCapacity - 2] = '\0';
        copy[kListCapacity - 1] = '\0';
    } else {
        copy.append(2, '\0');
    }
    const std::size_t firstEnd = copy.find('\0');
    std::string first = copy.substr(0, firstEnd);
    if (first.empty()) return first;
    const std::size_t secondEnd = copy.find('\0', firstEnd + 1);
    // For example, "C:/d\0a.dat\0\0" gives "C:/d" and "a.dat", joined as "C:/d/a.dat". For
    // "x.dat\0\0" the second word is empty, so the result is "x.dat". Any third name is ignored.
    const std::string second = copy.substr(firstEnd + 1, secondEnd - firstEnd - 1);
    if (second.empty()) return first;
    if (!shell::files::endsWithSeparator(first)) first += '/';
    return first + second;
}

std::string ServerSession::handle(const Message& m, const PokeContext& ctx, Event& event) {
    // The reset keeps the kind and file name of a previous message from reaching the caller.
    event = Event{};
    switch (m.type) {
    case Type::Raise:
        event.kind = Event::Raise;
        event.playSound = !m.payload.empty() && m.payload[0] != '\0';
        return encode({Type::Ack, {}});
    case Type::Initiate: {
        // The application name ends at the first NUL, or at the end of the payload when there is
        // none.
        const std::string_view app = std::string_view(m.payload).substr(0, m.payload.find('\0'));
        // The topic is not compared.
        if (!platform::equalsIgnoringCase(app, kService)) return encode({Type::Nack, {}});
        open_ = true;
        // The reply carries this copy's own service and topic names.
        return encode({Type::Ack, initiateMessage(kService, kTopic).payload});
    }
    case Type::Terminate:
        // Terminate is acknowledged even when no conversation was open.
        open_ = false;
        return encode({Type::Ack, {}});
    case Type::Poke: {
        // Fewer than two bytes cannot hold the format.
        if (m.payload.size() < 2) return encode({Type::Nack, {}});
        const std::uint16_t format = static_cast<std::uint16_t>(
            static_cast<unsigned char>(m.payload[0]) | (static_cast<unsigned char>(m.payload[1]) << 8));
        const std::string_view rest = std::string_view(m.payload).substr(2);
        const std::size_t itemEnd = rest.find('\0');
        const std::string_view item = rest.substr(0, itemEnd);
        const std::string_view data =
            itemEnd == std::string_view::npos ? std::string_view{} : rest.substr(itemEnd + 1);
        switch (decidePoke(open_, ctx, !data.empty(), item)) {
        case PokeAnswer::Negative:
            return encode({Type::Nack, {}});
        case PokeAnswer::Busy:
            return encode({Type::Busy, {}});
        case PokeAnswer::Positive:
            break;
        }
        // Other formats are still answered Done but raise no event.
        if (format == kFormatOemText) {
            std::string name = firstNameOfList(data);
            if (!name.empty()) {
                event.kind = Event::OpenFile;
                event.fileName = std::move(name);
            }
        }
        return encode({Type::Done, {}});
    }
    case Type::Ack:
    case Type::Nack:
    case Type::Busy:
    case Type::Done:
        break;
    }
    // Answer types received here produce no reply, so the caller sends nothing.
    return {};
}

} // namespace nephow::shell::handover
