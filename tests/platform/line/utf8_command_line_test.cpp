// --utf8 on the door's command line: it goes with every way of handing
// over the line and changes nothing else about it.
#include <gtest/gtest.h>

#include "platform/line/command_line.h"

namespace {

TEST(Utf8Option, GoesWithEveryLine) {
  const CommandLine alone = ParseCommandLine({"--utf8"});
  ASSERT_TRUE(alone.ok()) << alone.error;
  EXPECT_TRUE(alone.options.utf8);
  EXPECT_EQ(alone.options.kind, LineKind::Serial);

  const CommandLine socket = ParseCommandLine({"--socket", "5", "--utf8", "--raw"});
  ASSERT_TRUE(socket.ok()) << socket.error;
  EXPECT_TRUE(socket.options.utf8);
  EXPECT_EQ(socket.options.kind, LineKind::Socket);
  EXPECT_EQ(socket.options.socketFd, 5);
  EXPECT_TRUE(socket.options.raw);

  const CommandLine stdio = ParseCommandLine({"--utf8", "--stdio"});
  ASSERT_TRUE(stdio.ok()) << stdio.error;
  EXPECT_TRUE(stdio.options.utf8);
  EXPECT_EQ(stdio.options.kind, LineKind::Stdio);

  EXPECT_FALSE(ParseCommandLine({"--stdio"}).options.utf8);
}

TEST(Utf8Option, RefusedTwiceOrWithTheViewer) {
  for (const std::vector<std::string_view>& args :
       {std::vector<std::string_view>{"--utf8", "--utf8"}, std::vector<std::string_view>{"--attach", "2", "--utf8"},
        std::vector<std::string_view>{"--utf8=1"}}) {
    const CommandLine parsed = ParseCommandLine(args);
    EXPECT_FALSE(parsed.ok()) << args.size();
    EXPECT_FALSE(parsed.options.utf8);
  }
  EXPECT_NE(UsageText().find("--utf8"), std::string::npos);
}

}  // namespace
