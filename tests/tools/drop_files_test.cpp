// The caller's drop files ra-setup writes: every EXITINFO.BBS option at its
// field, DORINFO1.DEF's lines, and USERON.BBS's records.
#include <functional>

#include <gtest/gtest.h>

#include "call/bbs_files.h"
#include "call/exit_info.h"
#include "ra_setup_run.h"

namespace {

namespace x = exitinfo;
namespace u = exitinfo::user;

struct ExitInfoCase {
  const char* name;
  std::vector<std::string> options;
  std::function<void(const ExitInfoRecord&)> check;
};
void PrintTo(const ExitInfoCase& c, std::ostream* os) { *os << c.name; }

class ExitInfoOptionTest : public ::testing::TestWithParam<ExitInfoCase>, protected Installation {};

TEST_P(ExitInfoOptionTest, LandsAtItsField) {
  InstallOk(GetParam().options);
  ASSERT_EQ(Read("NODE1/EXITINFO.BBS").size(), ExitInfoRecord::kSize);
  GetParam().check(Record<ExitInfoRecord::kSize>("NODE1/EXITINFO.BBS"));
}

const ExitInfoCase kExitInfoCases[] = {
    {"Defaults", {}, [](const ExitInfoRecord& r) {
       EXPECT_EQ(r.get(u::name).str(), "Joe Caller");
       EXPECT_EQ(r.get(x::baudRate), 0);
       EXPECT_EQ(r.get(u::security), 100);
       EXPECT_EQ(r.get(x::timeLimit), 60);
       EXPECT_EQ(r.get(u::elapsed), 0);
       EXPECT_EQ(r.get(u::attribute), 0x08 | 0x02);  // ANSI and clear screen
       EXPECT_EQ(r.get(u::attribute2), 0);
       EXPECT_FALSE(r.get(x::ripMode));
       EXPECT_EQ(r.get(u::language), 1);
       EXPECT_EQ(r.get(u::dateFormat), 1);
       EXPECT_EQ(r.get(u::screenLength), 24);
       EXPECT_EQ(r.get(x::statusLine), 1);
     }},
    {"Name", {"--name", "Ann Other"}, [](const ExitInfoRecord& r) {
       EXPECT_EQ(r.get(u::name).str(), "Ann Other");
     }},
    {"Alias", {"--alias", "Zed"}, [](const ExitInfoRecord& r) { EXPECT_EQ(r.get(u::handle).str(), "Zed"); }},
    {"Location", {"--location", "York"}, [](const ExitInfoRecord& r) {
       EXPECT_EQ(r.get(u::location).str(), "York");
     }},
    {"Baud", {"--baud", "19200"}, [](const ExitInfoRecord& r) { EXPECT_EQ(r.get(x::baudRate), 19200); }},
    {"Security", {"--security", "65535"}, [](const ExitInfoRecord& r) {
       EXPECT_EQ(r.get(u::security), 65535);
     }},
    {"TimeLeft", {"--time-left", "0"}, [](const ExitInfoRecord& r) { EXPECT_EQ(r.get(x::timeLimit), 0); }},
    {"ElapsedNegative", {"--elapsed", "-5"}, [](const ExitInfoRecord& r) {
       EXPECT_EQ(r.get(u::elapsed), -5);
     }},
    {"NoAnsi", {"--no-ansi"}, [](const ExitInfoRecord& r) { EXPECT_EQ(r.get(u::attribute), 0x02); }},
    {"NoClearScreen", {"--no-clear-screen"}, [](const ExitInfoRecord& r) {
       EXPECT_EQ(r.get(u::attribute), 0x08);
     }},
    {"NeitherAnsiNorClear", {"--no-ansi", "--no-clear-screen"}, [](const ExitInfoRecord& r) {
       EXPECT_EQ(r.get(u::attribute), 0);
     }},
    {"Avatar", {"--avatar"}, [](const ExitInfoRecord& r) { EXPECT_EQ(r.get(u::attribute2), 0x02); }},
    {"Rip", {"--rip"}, [](const ExitInfoRecord& r) { EXPECT_TRUE(r.get(x::ripMode)); }},
    {"Language", {"--language", "0"}, [](const ExitInfoRecord& r) { EXPECT_EQ(r.get(u::language), 0); }},
    {"DateFormat", {"--date-format", "4"}, [](const ExitInfoRecord& r) {
       EXPECT_EQ(r.get(u::dateFormat), 4);
     }},
    {"ScreenLength", {"--screen-length", "50"}, [](const ExitInfoRecord& r) {
       EXPECT_EQ(r.get(u::screenLength), 50);
     }},
    {"StatusPage", {"--status-page", "10"}, [](const ExitInfoRecord& r) {
       EXPECT_EQ(r.get(x::statusLine), 10);
     }},
    {"BirthDate", {"--birth-date", "12-25-69"}, [](const ExitInfoRecord& r) {
       EXPECT_EQ(r.get(u::birthDate).str(), "12-25-69");
     }},
    {"ErrorFreeAndChat", {"--error-free", "--want-chat"}, [](const ExitInfoRecord& r) {
       EXPECT_TRUE(r.get(x::errorFreeConnect));
       EXPECT_TRUE(r.get(x::wantChat));
     }},
    {"LongNameCutToField", {"--name", std::string(50, 'N')}, [](const ExitInfoRecord& r) {
       EXPECT_EQ(r.get(u::name).str(), std::string(35, 'N'));
       EXPECT_EQ(r.bytes()[241], 35);
       // The cut must not spill into the next field.
       EXPECT_EQ(r.get(u::location).str(), "Leeds, UK");
     }},
    {"SetNumberFields", {"--set", "user.credit=-500", "--set", "user.flagsA=129", "--set=numberPages=7"},
     [](const ExitInfoRecord& r) {
       EXPECT_EQ(r.get(u::credit), -500);
       EXPECT_EQ(r.get(u::flagsA), 129);
       EXPECT_EQ(r.get(x::numberPages), 7);
     }},
    {"SetTextAndCharacter", {"--set", "user.comment=a=b", "--set", "user.defaultProtocol=X"},
     [](const ExitInfoRecord& r) {
       EXPECT_EQ(r.get(u::comment).str(), "a=b");
       EXPECT_EQ(r.get(u::defaultProtocol), 'X');
     }},
    {"SetOverridesOption", {"--security", "10", "--set", "user.security=20"}, [](const ExitInfoRecord& r) {
       EXPECT_EQ(r.get(u::security), 20);
     }},
    {"SetBoolean", {"--set", "sysopNext=1"}, [](const ExitInfoRecord& r) { EXPECT_TRUE(r.get(x::sysopNext)); }},
};

INSTANTIATE_TEST_SUITE_P(Options, ExitInfoOptionTest, ::testing::ValuesIn(kExitInfoCases),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

class DropFilesTest : public ::testing::Test, protected Installation {};

// The fields the door shows that have no option still hold plausible values.
TEST_F(DropFilesTest, FieldsWithoutOptionHoldSampleValues) {
  InstallOk();
  ExitInfoRecord r = Record<ExitInfoRecord::kSize>("NODE1/EXITINFO.BBS");
  for (StringField f : {u::dataPhone, u::voicePhone, u::lastDate, u::firstDate, u::lastTime,
                        u::address1, x::lastCallerName}) {
    EXPECT_FALSE(r.get(f).empty()) << "field at " << f.offset;
  }
  EXPECT_EQ(r.get(u::lastDate).length(), 8u);
  EXPECT_EQ(r.get(x::userRecord), 1);  // record 1 of USERS.BBS, after the sysop
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
    lines.push_back(text.substr(start, at - start));
  }
  EXPECT_EQ(start, text.size()) << "text after the last CR LF";
  return lines;
}

struct ComCase {
  const char* com;
  const char* line4;
};
void PrintTo(const ComCase& c, std::ostream* os) { *os << "--com " << c.com; }

class DorInfoComTest : public ::testing::TestWithParam<ComCase>, protected Installation {};

TEST_P(DorInfoComTest, LineFourNamesThePort) {
  InstallOk({"--com", GetParam().com});
  std::string text = Read("NODE1/DORINFO1.DEF");
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "a line end without CR";
  std::vector<std::string> lines = LinesOf(text);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3], GetParam().line4);
}

INSTANTIATE_TEST_SUITE_P(Ports, DorInfoComTest,
                         ::testing::Values(ComCase{"0", "COM0"}, ComCase{"1", "COM1"},
                                           ComCase{"2", "COM2"}, ComCase{"9", "COM9"}));

TEST_F(DropFilesTest, DorInfoDescribesTheCaller) {
  InstallOk({"--name", "Ann Other", "--baud", "2400", "--security", "50", "--time-left", "33"});
  std::string text = Read("NODE1/DORINFO1.DEF");
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
    }
  }
  std::vector<std::string> lines = LinesOf(text);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[3], "COM1");
  EXPECT_EQ(lines[4], "2400 BAUD,N,8,1");
  EXPECT_EQ(lines[6], "Ann");
  EXPECT_EQ(lines[7], "Other");
  EXPECT_EQ(lines[10], "50");
  EXPECT_EQ(lines[11], "33");
}

TEST_F(DropFilesTest, DropFilesFollowTheMultiLineFlag) {
  InstallOk();
  EXPECT_TRUE(Exists("NODE1/EXITINFO.BBS"));
  EXPECT_TRUE(Exists("NODE1/DORINFO1.DEF"));
  EXPECT_FALSE(Exists("RA/EXITINFO.BBS"));

  // The same directory made single-line: the drop files move to the system
  // directory and no stale copy stays where the door would look first.
  InstallOk({"--single-line", "--node", "1"});
  EXPECT_TRUE(Exists("RA/EXITINFO.BBS"));
  EXPECT_TRUE(Exists("RA/DORINFO1.DEF"));
  EXPECT_FALSE(Exists("NODE1/EXITINFO.BBS"));
  EXPECT_FALSE(Exists("NODE1/DORINFO1.DEF"));
  EXPECT_TRUE(Exists("NODE1")) << "the start directory exists all the same";
  EXPECT_FALSE(Record<ConfigImage::kSize>("RA/CONFIG.RA").get(config::multiLine));
}

constexpr std::size_t kUserOnSize = UserOnRecord::kSize;

TEST_F(DropFilesTest, UserOnHasOneRecordPerLineWithTheCallerOnTheNode) {
  InstallOk({"--node", "3", "--alias", "Jo", "--location", "Hull"});
  std::string bytes = Read("RA/USERON.BBS");
  ASSERT_EQ(bytes.size(), 3 * kUserOnSize);
  for (std::size_t i = 0; i < 3; ++i) {
    UserOnRecord rec = LoadRecord<kUserOnSize>(bytes, i);
    EXPECT_EQ(rec.get(useron::line), i + 1);
    EXPECT_EQ(rec.get(useron::name).str(), i == 2 ? "Joe Caller" : "");
  }
  UserOnRecord caller = LoadRecord<kUserOnSize>(bytes, 2);
  EXPECT_EQ(caller.get(useron::handle).str(), "Jo");
  EXPECT_EQ(caller.get(useron::location).str(), "Hull");
  EXPECT_TRUE(Exists("NODE3/EXITINFO.BBS"));
}

TEST_F(DropFilesTest, UserOnHoldsOtherCallersOnTheirLines) {
  InstallOk({"--caller-useron-line", "5", "--other-caller", "3=Joe Caller", "--other-caller",
             "2=joe caller"});
  std::string bytes = Read("RA/USERON.BBS");
  ASSERT_EQ(bytes.size(), 5 * kUserOnSize);
  EXPECT_EQ(LoadRecord<kUserOnSize>(bytes, 1).get(useron::name).str(), "joe caller");
  EXPECT_EQ(LoadRecord<kUserOnSize>(bytes, 2).get(useron::name).str(), "Joe Caller");
  EXPECT_EQ(LoadRecord<kUserOnSize>(bytes, 4).get(useron::name).str(), "Joe Caller");
  EXPECT_EQ(LoadRecord<kUserOnSize>(bytes, 4).get(useron::line), 5);
  EXPECT_EQ(LoadRecord<kUserOnSize>(bytes, 0).get(useron::name).str(), "");
}

TEST_F(DropFilesTest, UserOnWithoutTheCaller) {
  InstallOk({"--caller-useron-line", "0", "--other-caller", "2=Someone Else"});
  std::string bytes = Read("RA/USERON.BBS");
  ASSERT_EQ(bytes.size(), 2 * kUserOnSize);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NE(LoadRecord<kUserOnSize>(bytes, i).get(useron::name).str(), "Joe Caller");
  }
}

TEST_F(DropFilesTest, UserOnLineGivenTwiceIsRefused) {
  RunResult r = Install({"--caller-useron-line", "2", "--other-caller", "2=Someone Else"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
}

}  // namespace
