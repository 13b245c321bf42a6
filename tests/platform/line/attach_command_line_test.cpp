// The viewer's command line: tvvantor --attach NODE, alone, with a node
// number the BBS could have.
#include <gtest/gtest.h>

#include "platform/line/command_line.h"

namespace {

TEST(AttachCommandLineTest, NodeNumberIsTaken) {
  for (const auto& [text, node] : {std::pair{"1", 1}, std::pair{"12", 12}, std::pair{"255", 255}}) {
    const CommandLine parsed = ParseCommandLine({"--attach", text});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.attachNode, node);
  }
  EXPECT_EQ(ParseCommandLine({"--stdio"}).options.attachNode, 0);  // a door, not a viewer
}

struct RejectedAttach {
  std::vector<std::string_view> args;
  const char* complaint;
};
void PrintTo(const RejectedAttach& c, std::ostream* os) { *os << testing::PrintToString(c.args); }

class AttachCommandLineRejectedTest : public ::testing::TestWithParam<RejectedAttach> {};

TEST_P(AttachCommandLineRejectedTest, GivesTheReasonAndTheUsage) {
  const CommandLine parsed = ParseCommandLine(GetParam().args);
  EXPECT_FALSE(parsed.ok());
  EXPECT_NE(parsed.error.find(GetParam().complaint), std::string::npos) << parsed.error;
  EXPECT_NE(parsed.error.find("--attach NODE"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AttachCommandLineRejectedTest,
    ::testing::Values(RejectedAttach{{"--attach"}, "needs a value"},
                      RejectedAttach{{"--attach", "0"}, "from 1 to 255"},
                      RejectedAttach{{"--attach", "256"}, "from 1 to 255"},
                      RejectedAttach{{"--attach", "-1"}, "from 1 to 255"},
                      RejectedAttach{{"--attach", "2x"}, "from 1 to 255"},
                      RejectedAttach{{"--attach", "1", "--stdio"}, "--attach goes alone"},
                      RejectedAttach{{"--socket", "3", "--attach", "1"}, "--attach goes alone"}));

}  // namespace
