// The hand-over frames a second copy sends: every message is taken off the front of the received bytes
// without reading past them, encodes back to the very bytes it came from, and is answered by the first
// copy's side of the connection (a poke's file-name list gives its first name).
#include "FuzzSupport.h"

#include "shell/HandOver.h"

using namespace nephow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view buffer(reinterpret_cast<const char*>(data), size);
    shell::handover::ServerSession session;
    shell::handover::PokeContext context;
    context.registrationRunning = size % 3 == 1;
    context.dataWindowOpen = size % 3 == 2;
    while (!buffer.empty()) {
        shell::handover::Message m;
        const long used = shell::handover::decode(buffer, m);
        if (used <= 0) break;
        if (static_cast<std::size_t>(used) > buffer.size())
            fuzz::fail("message longer than the bytes received");
        if (shell::handover::encode(m) != buffer.substr(0, static_cast<std::size_t>(used)))
            fuzz::fail("a message does not encode back to its bytes");
        shell::handover::firstNameOfList(m.payload);
        shell::handover::Event event;
        const std::string reply = session.handle(m, context, event);
        if (!reply.empty()) {
            shell::handover::Message answer;
            if (shell::handover::decode(reply, answer) != static_cast<long>(reply.size()))
                fuzz::fail("the reply is not one whole message");
        }
        buffer.remove_prefix(static_cast<std::size_t>(used));
    }
    return 0;
}
