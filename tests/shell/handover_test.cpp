/*
 * Tests the hand-over exchange through which another program asks this one to come to the front or
 * open a file. It covers the rule that answers a poke, reading the first name from a NUL-separated
 * list, the byte framing of messages, and a server session fed one message at a time. The Session
 * helper passes each message through ServerSession::handle, decodes the reply and keeps the event
 * that handle fills in. Tests can then check both the answer and what the shell is asked to do.
 */
#include "shell/HandOver.h"
#include "shell/Speech.h"

#include <gtest/gtest.h>

using namespace nephow::shell::handover;
using namespace std::string_literals;

// A closed conversation or a running registration is refused even with a data window open, and so
// is an item other than FileName matched in any case. Unsent data is refused as well. Only a poke
// that passes all of these checks gets Busy from an open data window.
TEST(HandOverPoke, DecisionTable) {
    struct Case {
        bool open, registering, dataWindow, dataSent;
        const char* item;
        PokeAnswer expected;
    } cases[] = {
        {true, false, false, true, "FileName", PokeAnswer::Positive},
        {true, false, false, true, "FILENAME", PokeAnswer::Positive},
        {true, false, false, true, "filename", PokeAnswer::Positive},
        {true, false, true, true, "FileName", PokeAnswer::Busy},
        {false, false, false, true, "FileName", PokeAnswer::Negative},
        {false, false, true, true, "FileName", PokeAnswer::Negative},
        {true, true, false, true, "FileName", PokeAnswer::Negative},
        {true, true, true, true, "FileName", PokeAnswer::Negative},
        {true, false, false, false, "FileName", PokeAnswer::Negative},
        {true, false, false, true, "FileNames", PokeAnswer::Negative},
        {true, false, false, true, "File", PokeAnswer::Negative},
        {true, false, true, true, "Other", PokeAnswer::Negative},
    };
    for (const auto& c : cases) {
        PokeContext ctx;
        ctx.registrationRunning = c.registering;
        ctx.dataWindowOpen = c.dataWindow;
        EXPECT_EQ(decidePoke(c.open, ctx, c.dataSent, c.item), c.expected)
            << c.open << c.registering << c.dataWindow << c.dataSent << " " << c.item;
    }
}

TEST(HandOverList, FirstNameAndFolderJoin) {
    EXPECT_EQ(firstNameOfList("/data/CASE1.ATC\0\0"s), "/data/CASE1.ATC");
    // With more than one word, the first is the folder and the second the file, joined with a '/'.
    EXPECT_EQ(firstNameOfList("/data\0A.DAT\0B.DAT\0\0"s), "/data/A.DAT");
    EXPECT_EQ(firstNameOfList("/data/\0A.DAT\0\0"s), "/data/A.DAT");
    EXPECT_EQ(firstNameOfList("E:\\IMAGEJP\\\0A.DAT\0\0"s), "E:\\IMAGEJP\\A.DAT");
    // A folder ending in a double-byte character whose trail byte is '\\' (0x5C) still needs a separator.
    EXPECT_EQ(firstNameOfList("\x95\x5C\0A.DAT\0\0"s), "\x95\x5C/A.DAT"s);
    EXPECT_EQ(firstNameOfList("\0\0"s), "");
    EXPECT_EQ(firstNameOfList(""), "");
    // Without the terminating NULs the list still ends at the data's end.
    EXPECT_EQ(firstNameOfList("abc"), "abc");
}

TEST(HandOverList, CopyIsLimitedTo10240Bytes) {
    const std::string longName(20000, 'x');
    const std::string got = firstNameOfList(longName + "\0\0"s);
    EXPECT_TRUE(got == std::string(kListCapacity - 2, 'x'));
    // A second word beyond the copied bytes is not seen.
    const std::string folder(kListCapacity - 3, 'f');
    // A folder of kListCapacity - 3 bytes plus its NUL fills the copy, so the file name is cut off
    // and only the folder comes back. Twelve bytes less leaves room for NAME.DAT.
    EXPECT_TRUE(firstNameOfList(folder + '\0' + "NAME.DAT\0\0"s) == folder);
    const std::string shorter(kListCapacity - 12, 'f');
    EXPECT_TRUE(firstNameOfList(shorter + '\0' + "NAME.DAT\0\0"s) == shorter + "/NAME.DAT");
}

TEST(HandOverFrames, RoundTripAndPartialInput) {
    const Message msgs[] = {raiseMessage(true), raiseMessage(false), initiateMessage("NEPHOW", "NEPHOW"),
                            pokeFileName("/a/b c.ATC"), terminateMessage()};
    std::string stream;
    for (const auto& m : msgs)
        stream += encode(m);
    // Every prefix short of a whole message decodes as incomplete.
    Message out;
    const std::string first = encode(msgs[0]);
    for (std::size_t n = 0; n < first.size(); ++n)
        EXPECT_EQ(decode(std::string_view(first).substr(0, n), out), 0) << n;
    std::string_view rest = stream;
    for (const auto& m : msgs) {
        // A positive result is the number of bytes the message took, so removing that many moves
        // to the next message.
        const long used = decode(rest, out);
        ASSERT_GT(used, 0);
        EXPECT_EQ(out.type, m.type);
        EXPECT_EQ(out.payload, m.payload);
        rest.remove_prefix(static_cast<std::size_t>(used));
    }
    EXPECT_TRUE(rest.empty());
    // -1 marks bytes that cannot start a message, unlike 0, which means too few bytes so far.
    EXPECT_EQ(decode("X\0\0\0\0"s, out), -1);
    EXPECT_EQ(decode("P\xff\xff\xff\xff"s, out), -1);
    // The poke data is the name followed by two NULs, in clipboard format 7.
    EXPECT_EQ(pokeFileName("F").payload, "\x07\0FileName\0F\0\0"s);
}

namespace {

struct Session {
    ServerSession s;
    PokeContext ctx;
    Event event;
    // send records a failure when the reply is not one whole message, then returns the reply's
    // type for the test to compare.
    Type send(const Message& m) {
        Message reply;
        const std::string bytes = s.handle(m, ctx, event);
        EXPECT_GT(decode(bytes, reply), 0);
        return reply.type;
    }
};

} // namespace

TEST(HandOverSession, ConversationAndPoke) {
    Session t;
    // A poke before the conversation is refused and opens nothing.
    EXPECT_EQ(t.send(pokeFileName("/x/A.ATC")), Type::Nack);
    EXPECT_EQ(t.event.kind, Event::None);
    // Another service is refused; the service is compared without case, the topic not at all.
    EXPECT_EQ(t.send(initiateMessage("OTHER", "NEPHOW")), Type::Nack);
    EXPECT_FALSE(t.s.conversationOpen());
    EXPECT_EQ(t.send(initiateMessage("nephow", "anything")), Type::Ack);
    EXPECT_TRUE(t.s.conversationOpen());

    // Once the conversation is open, a format-7 poke with a name gives Done and an OpenFile event
    // carrying that name.
    EXPECT_EQ(t.send(pokeFileName("/x/A.ATC")), Type::Done);
    EXPECT_EQ(t.event.kind, Event::OpenFile);
    EXPECT_EQ(t.event.fileName, "/x/A.ATC");

    t.ctx.dataWindowOpen = true;
    EXPECT_EQ(t.send(pokeFileName("/x/A.ATC")), Type::Busy);
    // A Busy answer leaves the event at None, so nothing is opened while the data window is up.
    EXPECT_EQ(t.event.kind, Event::None);
    t.ctx.dataWindowOpen = false;
    t.ctx.registrationRunning = true;
    EXPECT_EQ(t.send(pokeFileName("/x/A.ATC")), Type::Nack);
    t.ctx.registrationRunning = false;

    // Another format is answered positively but opens nothing.
    EXPECT_EQ(t.send(pokeMessage(1, "FileName", "/x/A.ATC\0\0"s)), Type::Done);
    EXPECT_EQ(t.event.kind, Event::None);
    EXPECT_EQ(t.send(pokeMessage(7, "FileName", "")), Type::Nack);

    EXPECT_EQ(t.send(terminateMessage()), Type::Ack);
    EXPECT_FALSE(t.s.conversationOpen());
    // After terminate the conversation is closed again, so the same poke is refused.
    EXPECT_EQ(t.send(pokeFileName("/x/A.ATC")), Type::Nack);
}

TEST(HandOverSession, RaiseCarriesTheSoundFlag) {
    Session t;
    // The raise is accepted without any initiate, unlike a poke.
    EXPECT_EQ(t.send(raiseMessage(true)), Type::Ack);
    EXPECT_EQ(t.event.kind, Event::Raise);
    EXPECT_TRUE(t.event.playSound);
    t.send(raiseMessage(false));
    // Each message rewrites the event, so the second raise's flag replaces the first.
    EXPECT_FALSE(t.event.playSound);
}

TEST(Speech, ReportsItselfUnavailable) {
    nephow::shell::SpeechState s;
    EXPECT_FALSE(nephow::shell::startSpeech(s));
    EXPECT_FALSE(nephow::shell::speechAvailable(s));
    EXPECT_EQ(nephow::shell::speakText(s, "text"), -22);
}
