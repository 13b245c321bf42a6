// The telnet codec on its own: what the caller sends is stripped of protocol
// and has its line ends folded into CR, split anywhere; what the door sends
// has FFh doubled; negotiation is answered from the door's option table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/link_test_support.h"
#include "platform/pure/link_telnet.h"

namespace {

using namespace std::string_literals;

struct Captured {
  std::string wire;
  std::string door;
  TelnetCodec codec{[this](auto b) { wire.append(b.begin(), b.end()); },
                    [this](auto b) { door.append(b.begin(), b.end()); }};
};

struct ReceiveCase {
  const char* name;
  std::vector<std::string> chunks;  // as separate reads from the socket
  std::string door;                 // what the door receives
  std::string wire;                 // what the codec answers
};
void PrintTo(const ReceiveCase& c, std::ostream* os) { *os << c.name; }

class TelnetReceiveTest : public ::testing::TestWithParam<ReceiveCase> {};

TEST_P(TelnetReceiveTest, InChunksAsGiven) {
  Captured c;
  for (const auto& chunk : GetParam().chunks) c.codec.Receive(Bytes(chunk));
  EXPECT_EQ(c.door, GetParam().door);
  EXPECT_EQ(c.wire, GetParam().wire);
}

TEST_P(TelnetReceiveTest, OneByteAtATime) {
  Captured c;
  for (const auto& chunk : GetParam().chunks) {
    for (char byte : chunk) c.codec.Receive(Bytes(std::string_view(&byte, 1)));
  }
  EXPECT_EQ(c.door, GetParam().door);
  EXPECT_EQ(c.wire, GetParam().wire);
}

// IAC FFh, WILL FBh, WONT FCh, DO FDh, DONT FEh, SB FAh, SE F0h, NOP F1h;
// options BINARY 00h, ECHO 01h, SGA 03h, TTYPE 18h, NAWS 1Fh.
INSTANTIATE_TEST_SUITE_P(
    Caller, TelnetReceiveTest,
    ::testing::Values(
        ReceiveCase{"PlainText", {"hello"}, "hello", ""},
        ReceiveCase{"CrLfBecomesCr", {"a\r\nb"}, "a\rb", ""},
        ReceiveCase{"CrNulBecomesCr", {"a\r\0b"s}, "a\rb", ""},
        ReceiveCase{"CrLfSplitAcrossReads", {"a\r", "\nb"}, "a\rb", ""},
        ReceiveCase{"CrNulSplitAcrossReads", {"a\r", "\0b"s}, "a\rb", ""},
        ReceiveCase{"LoneLfStays", {"a\nb"}, "a\nb", ""},
        ReceiveCase{"TwoCrsThenLf", {"\r\r\n"}, "\r\r", ""},
        ReceiveCase{"LfAfterOtherByteStays", {"\rx\n"}, "\rx\n", ""},
        ReceiveCase{"DoubledFfIsOneFf", {"a\xFF\xFF" "b"}, "a\xFF" "b", ""},
        ReceiveCase{"DoEchoAnsweredAndStripped", {"x\xFF\xFD\x01y"}, "xy", "\xFF\xFB\x01"},
        ReceiveCase{"DoTerminalTypeRefused", {"\xFF\xFD\x18"}, "", "\xFF\xFC\x18"},
        ReceiveCase{"WillWindowSizeRefused", {"\xFF\xFB\x1F"}, "", "\xFF\xFE\x1F"},
        ReceiveCase{"NegotiationSplitAcrossReads", {"x\xFF", "\xFD", "\x18y"}, "xy", "\xFF\xFC\x18"},
        ReceiveCase{"SubnegotiationStripped", {"a\xFF\xFA\x1F\0\x50\0\x19\xFF\xF0" "b"s}, "ab", ""},
        ReceiveCase{"CommandStripped", {"a\xFF\xF1" "b"}, "ab", ""},
        // COMPRESS2 (56h) was never agreed: what follows its start marker is
        // still plain text, not a compressed stream to inflate or drop.
        ReceiveCase{"CompressionMarkerIgnored", {"\xFF\xFA\x56\xFF\xF0" "hello"}, "hello", ""},
        ReceiveCase{"CompressionMarkerBeforeZlibHeader", {"a\xFF\xFA\x56\xFF\xF0" "x\x9C" "bc"}, "ax\x9C" "bc", ""},
        ReceiveCase{"CompressionMarkerSplitAcrossReads", {"\xFF\xFA\x56\xFF", "\xF0" "ab", "\0\0\0" "cd"s},
                    "ab\0\0\0" "cd"s, ""},
        ReceiveCase{"CompressionMarkerTwice", {"\xFF\xFA\x56\xFF\xF0" "a\xFF\xFA\x56\xFF\xF0" "b"}, "ab", ""},
        // A subnegotiation far past any real one is cut short; its end, and
        // everything after it, still come through as ever.
        ReceiveCase{"LongSubnegotiationThenKeys",
                    {"a\xFF\xFA\x1F" + std::string(100000, 'x'), std::string(5000, '\0') + "\xFF\xF0" "b"},
                    "ab", ""},
        ReceiveCase{"LongSubnegotiationWithDoubledFfs",
                    {"\xFF\xFA\x18" + std::string(600, 'x') + "\xFF\xFF" + std::string(20, 'y') + "\xFF\xFF\xFF\xF0" "ok"},
                    "ok", ""},
        ReceiveCase{"LongSubnegotiationEndSplitAcrossReads",
                    {"\xFF\xFA\x1F" + std::string(700, 'x') + "\xFF", "\xF0", "\xFF\xFD\x18z"}, "z", "\xFF\xFC\x18"},
        ReceiveCase{"SubnegotiationJustWithinTheBound",
                    {"\xFF\xFA\x1F" + std::string(510, 'x') + "\xFF\xF0" "k"}, "k", ""}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(TelnetCodecTest, OffersBinaryEchoAndSuppressGoAhead) {
  Captured c;
  c.codec.Offer();
  EXPECT_EQ(c.wire, "\xFF\xFB\x01" "\xFF\xFB\x03" "\xFF\xFD\x03" "\xFF\xFB\x00"s "\xFF\xFD\x00"s);
}

TEST(TelnetCodecTest, AnswersToTheOffersNeedNoFurtherReply) {
  Captured c;
  c.codec.Offer();
  c.wire.clear();
  // A typical client: agrees to echo and SGA both ways, refuses binary.
  c.codec.Receive(Bytes("\xFF\xFD\x01" "\xFF\xFD\x03" "\xFF\xFB\x03" "\xFF\xFE\x00"s "\xFF\xFC\x00"s));
  EXPECT_EQ(c.wire, "");
  EXPECT_EQ(c.door, "");
}

TEST(TelnetCodecTest, SendDoublesFfAndLeavesLineEndsAlone) {
  Captured c;
  c.codec.Send(Bytes("a\xFF" "b\r\n\0"s));
  EXPECT_EQ(c.wire, "a\xFF\xFF" "b\r\n\0"s);
  EXPECT_EQ(c.door, "");
}

// Every FFh doubled wherever it stands in the span, and nothing else added.
struct SendCase {
  const char* name;
  std::string data;
  std::string wire;
};
void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

class TelnetSendTest : public ::testing::TestWithParam<SendCase> {};

TEST_P(TelnetSendTest, DoublesEachFf) {
  Captured c;
  c.codec.Send(Bytes(GetParam().data));
  EXPECT_EQ(c.wire, GetParam().wire);
  EXPECT_EQ(c.door, "");
}

INSTANTIATE_TEST_SUITE_P(
    Spans, TelnetSendTest,
    ::testing::Values(SendCase{"Empty", "", ""}, SendCase{"NoFf", "plain text", "plain text"},
                      SendCase{"OnlyFf", "\xFF", "\xFF\xFF"}, SendCase{"FfFirst", "\xFF" "ab", "\xFF\xFF" "ab"},
                      SendCase{"FfLast", "ab\xFF", "ab\xFF\xFF"},
                      SendCase{"FfsInARow", "a\xFF\xFF\xFF" "b", "a\xFF\xFF\xFF\xFF\xFF\xFF" "b"},
                      SendCase{"FfsApart", "\xFF" "a\xFF" "b\xFF", "\xFF\xFF" "a\xFF\xFF" "b\xFF\xFF"}),
    [](const ::testing::TestParamInfo<SendCase>& rowInfo) { return rowInfo.param.name; });

}  // namespace
