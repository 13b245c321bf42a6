// Utf8Link around a scripted line: what the kit sends goes out as UTF-8 in
// the same Send calls, what the caller types comes in as code page 437 one
// whole character at a time, and the line's own status and controls pass.
#include <gtest/gtest.h>

#include <memory>

#include "platform/link_test_support.h"
#include "platform/pure/utf8_link.h"
#include "platform/virtual/virtual_link.h"

namespace {

class Utf8LinkTest : public ::testing::Test {
 protected:
  Utf8LinkTest() {
    auto inner = std::make_unique<VirtualLink>();
    line = inner.get();
    link = std::make_unique<Utf8Link>(std::move(inner));
    link->Init(0);
  }
  std::string ReceiveAll() {
    std::string got;
    while (link->LineStatus() & Link::kByteWaiting) got += static_cast<char>(link->ReceiveByte());
    return got;
  }

  VirtualLink* line;
  std::unique_ptr<Utf8Link> link;
};

TEST_F(Utf8LinkTest, SendsUtf8AndHoldsARepeatCutBetweenSends) {
  link->Send(Bytes("\x16\x01\x0e\xe1 "));
  link->Send(Bytes("\x19\xdb"));
  link->Send(Bytes("\x02\r\n"));
  link->Flush();
  EXPECT_EQ(line->TakeSent(), "\x16\x01\x0e\xc3\x9f \xe2\x96\x88\xe2\x96\x88\r\n");
}

TEST_F(Utf8LinkTest, ReceivesWholeCharactersOnly) {
  line->QueueInput("\xc3\xa9x");
  EXPECT_EQ(ReceiveAll(), "\x82x");

  // Half a character is not a key yet; the rest makes it one.
  line->QueueInput("\xe2\x96");
  EXPECT_EQ(link->LineStatus() & Link::kByteWaiting, 0);
  line->QueueInput("\x88");
  EXPECT_EQ(ReceiveAll(), "\xdb");
}

TEST_F(Utf8LinkTest, InvalidBytesAreNeverKeys) {
  line->QueueInput("\xff\x80\xc0\xaf");
  EXPECT_EQ(link->LineStatus() & Link::kByteWaiting, 0);
  EXPECT_EQ(line->InputWaiting(), 0u);  // taken from the line and dropped
  EXPECT_EQ(link->ReceiveByte(), 0);
}

TEST_F(Utf8LinkTest, CarrierAndControlsPass) {
  EXPECT_NE(link->LineStatus() & Link::kCarrierDetect, 0);
  EXPECT_TRUE(link->CarrierSeen());
  line->ClearLog();
  link->SetBreak(true);
  link->SetDtr(false);
  link->Deinit();
  EXPECT_EQ(line->Log(), (std::vector<std::string>{"break 1", "dtr 0", "deinit"}));
  EXPECT_EQ(link->LineStatus() & Link::kCarrierDetect, 0);
  EXPECT_FALSE(link->CarrierSeen());
}

// A reopened line or purged output starts clean: the rest of a character or
// sequence from before cannot join what comes after.
TEST_F(Utf8LinkTest, InitAndPurgeForgetPartSequences) {
  line->QueueInput("\xe2\x96");
  EXPECT_EQ(link->LineStatus() & Link::kByteWaiting, 0);
  link->Init(0);
  line->QueueInput("\x88q");
  EXPECT_EQ(ReceiveAll(), "q");

  link->Send(Bytes("\x19\xdb"));
  link->PurgeOutput();
  link->Send(Bytes("\x05ok"));
  link->Flush();
  EXPECT_EQ(line->TakeSent(), "\x05ok");
}

// --utf8-keys: the BBS converts the door's output itself, so only what the
// caller types is decoded; every byte the kit sends leaves as it was. Keys
// come in either encoding: FFh and 80h are no UTF-8, so they are the code
// page 437 characters they are.
TEST(Utf8KeysOnlyLink, DecodesKeysAndSendsCodePage437Unchanged) {
  auto inner = std::make_unique<VirtualLink>();
  VirtualLink* line = inner.get();
  Utf8Link link(std::move(inner), Utf8Link::Coded::KeysOnly);
  link.Init(0);

  const std::string cp437 = "\x16\x01\x0e\xe1 \x19\xdb\x02\x7f\x82\r\n";
  link.Send(Bytes(cp437));
  link.Flush();
  EXPECT_EQ(line->TakeSent(), cp437);

  line->QueueInput("\xc3\xa9\xff\x80x\xe2\x96\x88");
  std::string got;
  while (link.LineStatus() & Link::kByteWaiting) got += static_cast<char>(link.ReceiveByte());
  EXPECT_EQ(got, "\x82\xff\x80x\xdb");
}

// --charset auto: code page 437 out and keys in either encoding until the
// kit tells the line what the terminal showed; UTF-8 then turns the output
// to UTF-8, keys stay in either encoding, and a reopened line keeps it.
class AskTheTerminalLink : public ::testing::Test {
 protected:
  AskTheTerminalLink() {
    auto inner = std::make_unique<VirtualLink>();
    line = inner.get();
    link = std::make_unique<Utf8Link>(std::move(inner), Utf8Link::Coded::AskTheTerminal);
    link->Init(0);
  }
  std::string SendAndTake(const std::string& bytes) {
    link->Send(Bytes(bytes));
    link->Flush();
    return line->TakeSent();
  }
  std::string Typed(const std::string& bytes) {
    line->QueueInput(bytes);
    std::string got;
    while (link->LineStatus() & Link::kByteWaiting) got += static_cast<char>(link->ReceiveByte());
    return got;
  }

  VirtualLink* line;
  std::unique_ptr<Utf8Link> link;
};

TEST_F(AskTheTerminalLink, SendsCodePage437UntilToldUtf8) {
  EXPECT_TRUE(LineAsksCharset(*link));
  EXPECT_EQ(SendAndTake("\r\xc3\xa9\x1b[6n\xdb"), "\r\xc3\xa9\x1b[6n\xdb");
  EXPECT_EQ(Typed("\xc3\xa9\x82\xe1x"), "\x82\x82\xe1x");

  TellLineCharset(*link, Charset::Utf8);
  EXPECT_EQ(SendAndTake("\xdb\xe1"), "\xe2\x96\x88\xc3\x9f");
  EXPECT_EQ(Typed("\xc3\xa9\x82"), "\x82\x82");
  link->Init(0);
  EXPECT_EQ(SendAndTake("\xdb"), "\xe2\x96\x88");
}

TEST_F(AskTheTerminalLink, Cp437AnswerKeepsTheOutputAsItIs) {
  TellLineCharset(*link, Charset::Cp437);
  EXPECT_EQ(SendAndTake("\x16\x01\x0e\xdb\xe1"), "\x16\x01\x0e\xdb\xe1");
  EXPECT_EQ(Typed("\xc3\xa9\x82"), "\x82\x82");
}

// The start of a UTF-8 character is held until the next byte says what it
// is; given up, it is the code page 437 characters it is. A line reading
// keys in UTF-8 only never holds one for the kit to give up.
TEST_F(AskTheTerminalLink, HoldsAPartCharacterUntilGivenUp) {
  EXPECT_FALSE(LineHoldsPartCharacter(*link));
  EXPECT_EQ(Typed("\xe2\x96"), "");
  EXPECT_TRUE(LineHoldsPartCharacter(*link));
  GiveUpPartCharacter(*link);
  EXPECT_FALSE(LineHoldsPartCharacter(*link));
  EXPECT_EQ(Typed(""), "\xe2\x96");
  EXPECT_EQ(Typed("\xe1"), "");
  EXPECT_EQ(Typed("\xe1"), "\xe1");  // the second ß breaks off the first and is held in turn
  EXPECT_TRUE(LineHoldsPartCharacter(*link));
}

TEST(Utf8LinkPartCharacter, OnlyKeysInEitherEncodingAreHeldForTheKit) {
  auto inner = std::make_unique<VirtualLink>();
  VirtualLink* line = inner.get();
  Utf8Link link(std::move(inner), Utf8Link::Coded::BothWays);
  link.Init(0);
  line->QueueInput("\xe2\x96");
  EXPECT_EQ(link.LineStatus() & Link::kByteWaiting, 0);
  EXPECT_FALSE(LineHoldsPartCharacter(link));
}

// Only the line built for --charset auto asks; the others keep what they send.
TEST(Utf8LinkCharset, OnlyTheAskingLineTakesAnAnswer) {
  for (Utf8Link::Coded coded : {Utf8Link::Coded::BothWays, Utf8Link::Coded::KeysOnly}) {
    auto inner = std::make_unique<VirtualLink>();
    VirtualLink* line = inner.get();
    Utf8Link link(std::move(inner), coded);
    link.Init(0);
    EXPECT_FALSE(LineAsksCharset(link));
    TellLineCharset(link, coded == Utf8Link::Coded::BothWays ? Charset::Cp437 : Charset::Utf8);
    link.Send(Bytes("\xdb"));
    link.Flush();
    EXPECT_EQ(line->TakeSent(), coded == Utf8Link::Coded::BothWays ? "\xe2\x96\x88" : "\xdb");
  }
  VirtualLink plain;
  EXPECT_FALSE(LineAsksCharset(plain));
}

}  // namespace
