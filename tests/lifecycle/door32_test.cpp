// The DOOR32.SYS detector: the caller's record from each line, bad values
// read sensibly, the line the drop file names, and the start-up around it:
// Remote Access still first, the kit's defaults instead of CONFIG.RA's,
// nothing written back at the end.
#include <gtest/gtest.h>

#include <filesystem>

#include "lifecycle/door.h"
#include "call/bbs_detection.h"
#include "call/call_start.h"
#include "control/activity_log.h"
#include "call/door32_record.h"
#include "lifecycle/door32_detect.h"
#include "lifecycle/door32_fixture.h"
#include "lifecycle/kit_init.h"
#include "lifecycle/run_door.h"
#include "lifecycle/start_door.h"
#include "texts/language.h"

namespace door32_test {
namespace {

using door_test::DoorFixture;

void StartOnly(Door& door) { StartDoor(door); }
// The log line (beside the program: no CONFIG.RA names another) is tagged
// with the node the call is on.
void StartThenLogOneLine(Door& door) {
  StartDoor(door);
  // Comes after StartDoor because the node is known only once the drop file has been read. The tag
  // on this line is how the tests see which node the call got.
  WriteLogLine(door, "x");
}

// Base for the tests that put a DOOR32.SYS in the node directory. The installation's other files
// are not written unless a test calls inst.WriteAll(), so Remote Access is normally not found.
class Door32Test : public DoorFixture {
 protected:
  void WriteDoor32(const Door32File& file) { inst.dir.Write("NODE1/DOOR32.SYS", file.Text()); }
  const ExitInfoRecord& Record() const { return door.call.exitInfo; }
  // Pads with a fixed "RA0", so it fits nodes 1 to 9; the tables use 1 and 2. The time is the
  // fixture's kCallTime.
  std::string LogLine(std::uint8_t node) const {
    return "> 25-Dec 14:05:09 RA0" + std::to_string(node) + " x\r\n";
  }
};

// What the record holds after start-up for one file.
struct RecordRow {
  const char* name;
  Door32File file;
  std::string userName, handle;
  std::uint16_t baud, security, minutes;
  bool ansi, avatar, rip;
  std::uint8_t node;
};
void PrintTo(const RecordRow& c, std::ostream* os) { *os << c.name; }

// Applies one change to a default file, so a row states just what differs from the usual caller.
// The parameter is a plain function pointer, so the lambdas passed to it cannot capture anything.
Door32File With(void (*change)(Door32File&)) {
  Door32File file;
  change(file);
  return file;
}

// Uses WithParamInterface because the fixture already derives from ::testing::Test; TestWithParam
// would bring in that base a second time.
class RecordTable : public Door32Test, public ::testing::WithParamInterface<RecordRow> {};

TEST_P(RecordTable, FillsTheCallersRecord) {
  const RecordRow& row = GetParam();
  WriteDoor32(row.file);
  ASSERT_EQ(Run(StartThenLogOneLine), 0) << Messages();
  // Detector 1 is the DOOR32.SYS one. The record checks that follow mean nothing if another
  // detector, or none, found the call, so the test stops here in that case.
  ASSERT_EQ(FindingDetector(door), 1) << Messages();
  EXPECT_EQ(Record().get(exitinfo::user::name).str(), row.userName);
  EXPECT_EQ(Record().get(exitinfo::user::handle).str(), row.handle);
  EXPECT_EQ(Record().get(exitinfo::baudRate), row.baud);
  EXPECT_EQ(Record().get(exitinfo::user::security), row.security);
  EXPECT_EQ(Record().get(exitinfo::timeLimit), row.minutes);
  EXPECT_EQ(door.call.ansiOn, row.ansi);
  EXPECT_EQ(door.call.avatarOn, row.avatar);
  EXPECT_EQ(Record().get(exitinfo::ripMode), row.rip);
  const std::string log = inst.dir.Read("DOOR/KEMO.LOG");
  // Looks at the end of the log because other lines may come first: the row with unlimited minutes
  // also gets the note about more minutes than a day has.
  EXPECT_TRUE(log.ends_with(LogLine(row.node))) << log;
}

// Numbers are brought into their field's range rather than wrapped. Security 70000 becomes 65535,
// where cutting it to 16 bits would give 4464. Speed 115200 becomes 65535, and so does speed 0,
// which telnet callers may have. Minutes of 0 or -12 become 1, and twenty nines become 1440.
INSTANTIATE_TEST_SUITE_P(
    Door32, RecordTable,
    ::testing::Values(
        RecordRow{"AnsiCaller", Door32File{}, "Joe Caller", "Joe", 38400, 100, 45, true, false, false, 2},
        RecordRow{"AvatarCallerWithUnixLineEnds", With([](Door32File& f) { f.emulation = "2"; f.lineEnd = "\n"; }),
                  "Joe Caller", "Joe", 38400, 100, 45, true, true, false, 2},
        RecordRow{"AsciiCaller", With([](Door32File& f) { f.emulation = "0"; }), "Joe Caller", "Joe", 38400, 100,
                  45, false, false, false, 2},
        RecordRow{"RipCaller", With([](Door32File& f) { f.emulation = "3"; }), "Joe Caller", "Joe", 38400, 100,
                  45, true, false, true, 2},
        RecordRow{"MaxGraphicsIsAnsi", With([](Door32File& f) { f.emulation = "4"; }), "Joe Caller", "Joe", 38400,
                  100, 45, true, false, false, 2},
        RecordRow{"UnknownEmulationIsPlainText", With([](Door32File& f) { f.emulation = "7"; }), "Joe Caller",
                  "Joe", 38400, 100, 45, false, false, false, 2},
        RecordRow{"NoMinutesLeftGivesOne", With([](Door32File& f) { f.minutesLeft = "0"; }), "Joe Caller", "Joe",
                  38400, 100, 1, true, false, false, 2},
        RecordRow{"NegativeMinutesGiveOne", With([](Door32File& f) { f.minutesLeft = "-12"; }), "Joe Caller",
                  "Joe", 38400, 100, 1, true, false, false, 2},
        RecordRow{"UnlimitedMinutesAreADay", With([](Door32File& f) { f.minutesLeft = "99999999999999999999"; }),
                  "Joe Caller", "Joe", 38400, 100, 1440, true, false, false, 2},
        RecordRow{"TelnetWithoutSpeedAndAFastLine", With([](Door32File& f) { f.speed = "0"; }), "Joe Caller",
                  "Joe", 65535, 100, 45, true, false, false, 2},
        RecordRow{"SpeedAboveTheFieldIsItsTop", With([](Door32File& f) { f.speed = "115200"; }), "Joe Caller",
                  "Joe", 65535, 100, 45, true, false, false, 2},
        RecordRow{"SecurityClampedToTheField", With([](Door32File& f) { f.security = "70000"; }), "Joe Caller",
                  "Joe", 38400, 65535, 45, true, false, false, 2},
        RecordRow{"GarbledNumbersTakeTheDefaults",
                  With([](Door32File& f) {
                    f.security = "lots";
                    // The second character is a capital letter O, not a zero. The value is refused
                    // as a whole and gives the default of 1 minute, not the 4 that a reader
                    // stopping at the first bad character would get.
                    f.minutesLeft = "4O";
                    f.node = "x";
                  }),
                  "Joe Caller", "Joe", 38400, 0, 1, true, false, false, 1},
        RecordRow{"NodeOutOfRangeKeepsNodeOne", With([](Door32File& f) { f.node = "300"; }), "Joe Caller", "Joe",
                  38400, 100, 45, true, false, false, 1},
        RecordRow{"BlanksAroundValues",
                  With([](Door32File& f) {
                    f.minutesLeft = "  30 ";
                    // The outer blanks go and the one between the names stays, giving "Ann Other".
                    f.realName = " Ann Other  ";
                  }),
                  "Ann Other", "Joe", 38400, 100, 30, true, false, false, 2},
        RecordRow{"AliasStandsInForAMissingName", With([](Door32File& f) { f.realName = ""; }), "Joe", "Joe",
                  38400, 100, 45, true, false, false, 2},
        RecordRow{"NameStandsInForAMissingAlias", With([](Door32File& f) { f.alias = ""; }), "Joe Caller",
                  "Joe Caller", 38400, 100, 45, true, false, false, 2},
        RecordRow{"LongNameCutToTheField", With([](Door32File& f) { f.realName = std::string(50, 'N'); }),
                  std::string(35, 'N'), "Joe", 38400, 100, 45, true, false, false, 2}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// A file cut short after the names: the values it lacks are the defaults.
TEST_F(Door32Test, ShortFileTakesDefaultsForWhatIsMissing) {
  inst.dir.Write("NODE1/DOOR32.SYS", "2\n5\n19200\nShort BBS\n1\nJoe Caller\nJoe\n");
  ASSERT_EQ(Run(StartThenLogOneLine), 0);
  ASSERT_EQ(FindingDetector(door), 1);
  EXPECT_EQ(Record().get(exitinfo::timeLimit), 1);
  EXPECT_EQ(Record().get(exitinfo::user::security), 0);
  EXPECT_FALSE(door.call.ansiOn);
  EXPECT_EQ(inst.dir.Read("DOOR/KEMO.LOG"), LogLine(1));
}

TEST_F(Door32Test, StartsAsTheFurtherDetectorWithTheKitsDefaults) {
  WriteDoor32({});
  EXPECT_EQ(Run([](Door& d) {
              StartDoor(d);
              WriteLogLine(d, "in the door");
            }),
            0);
  // Remote Access is detector 0 and is not counted here, so a count of 1 means that index 1 is the
  // last valid one.
  EXPECT_EQ(door.lifecycle.detectorCount, 1);
  EXPECT_EQ(FoundBbs(door), BbsKind::Other);
  EXPECT_EQ(FindingDetector(door), 1);
  EXPECT_EQ(door.lifecycle.bbsDetectors[1].name.str(), "Sample BBS v1.0");
  EXPECT_EQ(door.lifecycle.bbsDetectors[1].exitRoutine, nullptr);
  EXPECT_EQ(door.call.bbsDir.str(), inst.NodeDir() + "/");
  EXPECT_FALSE(LocalCall(door));
  // DOOR32.SYS has no line for the screen length; 24 is the kit's own default.
  EXPECT_EQ(Record().get(exitinfo::user::screenLength), 24);
  // The line is opened; which one the platform decides.
  EXPECT_EQ(vp.link().Log().front(), "init 65535");
  // The log beside the program, tagged with the drop file's node.
  EXPECT_EQ(inst.dir.Read("DOOR/KEMO.LOG"), "> 25-Dec 14:05:09 RA02 in the door\r\n");
  // No language files and no warnings about them, nor a pause for them.
  EXPECT_EQ(Messages().find("Unable"), std::string::npos) << Messages();
  // Nothing written back and no activity file: DOOR32.SYS has no write-back.
  EXPECT_FALSE(inst.dir.Exists("NODE1/EXITINFO.BBS"));
  // Compares the file with a freshly built copy of what the test wrote, so a change to a line end
  // would show as well.
  EXPECT_EQ(inst.dir.Read("NODE1/DOOR32.SYS"), Door32File{}.Text());
  // The suffix is the node, 2 in the default file, so this is the name an activity file for this
  // call would have.
  EXPECT_FALSE(inst.dir.Exists("NODE1/UserDoes.2"));
}

// The default log keeps the whole door directory: cut to the configuration
// field's 60 characters it would name a file in the directory above.
TEST_F(Door32Test, DefaultLogInALongDoorDirectory) {
  const std::string deep = "DOOR/a-door-directory-deep-enough-that-its-path-passes-sixty-characters";
  // Guards the test itself. The temporary directory's length differs between machines, and with a
  // path that fits the configuration field the test would pass without proving anything.
  ASSERT_GT((inst.dir / deep).size() + std::string("/KEMO.LOG").size(), config::logPath.width);
  inst.dir.MakeDir(deep);
  // Must be set before Run, since start-up derives the default log's place from the program's
  // path.
  vp.process().SetProgramPath(inst.dir / deep + "/tvvantor");
  WriteDoor32({});
  EXPECT_EQ(Run([](Door& d) {
              StartDoor(d);
              WriteLogLine(d, "in the door");
            }),
            0);
  EXPECT_EQ(inst.dir.Read(deep + "/KEMO.LOG"), "> 25-Dec 14:05:09 RA02 in the door\r\n");
  // The one entry allowed in DOOR is the deep directory itself. A log name cut short would leave a
  // second entry here.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(inst.DoorDir()), {}), 1);
}

TEST_F(Door32Test, RemoteAccessIsStillTriedFirst) {
  // Both kinds of drop file now lie in the node directory, so the outcome depends on the order of
  // the detectors alone.
  inst.WriteAll();
  WriteDoor32({});
  ASSERT_EQ(Run(StartOnly), 0);
  EXPECT_EQ(FoundBbs(door), BbsKind::RemoteAccess);
  // Detector 0 is also the answer when no BBS was found, as FileWithoutACallerIsNotRecognised
  // shows, so this check needs the BbsKind check before it.
  EXPECT_EQ(FindingDetector(door), 0);
  // 60 minutes come from EXITINFO.BBS. DOOR32.SYS says 45, so a mix of the two sources would show
  // here.
  EXPECT_EQ(Record().get(exitinfo::timeLimit), 60);
  // The record goes back to the BBS as usual.
  EXPECT_EQ(inst.dir.Read("NODE1/EXITINFO.BBS").substr(1307, 6), std::string("\x05" "14:05"));
}

// A file that names nobody is no call: the door halts as without a BBS.
TEST_F(Door32Test, FileWithoutACallerIsNotRecognised) {
  WriteDoor32(With([](Door32File& f) {
    // Both names have to be missing, since either one stands in for the other. Blanks count as
    // missing because values are trimmed.
    f.realName = "   ";
    f.alias = "";
  }));
  // Halting without a BBS also ends with exit code 0, so the code does not tell a refusal from a
  // good run; the checks below do.
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_FALSE(CallStarted(door));
  EXPECT_EQ(FindingDetector(door), 0);
  EXPECT_NE(Messages().find(" \xfe No BBS system detected, halting !"), std::string::npos);
}

// The English texts beside the program serve, wherever the program lies: a
// door's directory under a Linux BBS may be far deeper than a DOS path.
struct ProgramDirRow {
  const char* name;
  std::string programDir;  // inside the installation
};
void PrintTo(const ProgramDirRow& c, std::ostream* os) { *os << c.name; }

class EnglishTextsTable : public Door32Test, public ::testing::WithParamInterface<ProgramDirRow> {};

TEST_P(EnglishTextsTable, EnglishTextsBesideTheProgramAreUsed) {
  // Static so that the lambda below can assign to it without a capture. The rows share it, and
  // each successful start overwrites it.
  static Text firstText;
  std::string ral(6, '\0');
  ral[0] = 1;           // one text
  ral[2] = 4;           // at position 4
  ral[4] = 0;           // without colour
  // Replaces the last of the six bytes with four characters, so the file is nine bytes long: the
  // colour byte at position 4, the text in bytes 5 to 8. The text ends with the file, without an
  // end mark.
  ral.replace(5, 1, "J Ja");
  const std::string ralPath = inst.dir.Write(GetParam().programDir + "/ENGLISH.RAL", ral);
  vp.process().SetProgramPath(inst.dir / (GetParam().programDir + "/tvvantor"));
  WriteDoor32({});
  ASSERT_EQ(Run([](Door& d) {
              StartDoor(d);
              firstText = GetText(d, 1);
            }),
            0);
  EXPECT_EQ(firstText.str(), "J Ja");
  EXPECT_EQ(door.call.exitInfo.get(exitinfo::user::language), 0);
  // Write returned the full path of the file, so this proves that the path was kept whole, also in
  // the deep row, where two directory names of 60 characters lie inside the installation.
  EXPECT_EQ(DefaultLanguageFile(door).str(), ralPath);
}

INSTANTIATE_TEST_SUITE_P(
    Door32, EnglishTextsTable,
    ::testing::Values(ProgramDirRow{"BesideTheNode", "DOOR"},
                      ProgramDirRow{"DeepDirectory", "doors/" + std::string(60, 'l') + "/" + std::string(60, 'm')}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// The platform's answer decides whether the call has a line at all.
class OfferedLineTest : public Door32Test {
 protected:
  // Has to come before the door built with it. The fixture's own door is constructed too but is
  // not run in these tests.
  OfferedLink link;
  StartedDoor offered{inst.DoorBuilder().Now(door_test::kCallTime).Link(link)};
  Door& offeredDoor = offered.door;
};

TEST_F(OfferedLineTest, CallerOnTheLineOpensIt) {
  WriteDoor32({});
  // Calls RunDoor directly because the fixture's Run would start the other door, which does not
  // have this link.
  ASSERT_EQ(RunDoor(offeredDoor, StartOnly), 0);
  ASSERT_TRUE(link.offered);
  // Comm type 2 with handle 5, the defaults of Door32File, is offered as a socket on descriptor 5.
  EXPECT_EQ(link.offered->kind, DropFileLine::Kind::Socket);
  EXPECT_EQ(link.offered->fd, 5);
  EXPECT_FALSE(LocalCall(offeredDoor));
  // The link is opened with 65535 although the file gives 38400; the file's speed goes into the
  // caller's record instead.
  EXPECT_EQ(link.Log().front(), "init 65535");
}

TEST_F(OfferedLineTest, NoCallerOnStandardStreamsIsALocalCall) {
  // Set before the start, because the link gives this answer while start-up is offering it the
  // drop file's line.
  link.callerOnLine = false;
  WriteDoor32(With([](Door32File& f) { f.commType = "0"; }));
  ASSERT_EQ(RunDoor(offeredDoor, StartOnly), 0);
  ASSERT_TRUE(link.offered);
  EXPECT_EQ(link.offered->kind, DropFileLine::Kind::Stdio);
  EXPECT_TRUE(LocalCall(offeredDoor));
  EXPECT_EQ(offeredDoor.call.exitInfo.get(exitinfo::baudRate), 0);
  EXPECT_TRUE(link.Log().empty());
}

// A drop file that names no call the door can serve (a comm type it does
// not know, or a remote call with no line the platform can open) ends the
// door before the call, as the other start-up failures do: exit code 0, the
// reason on standard error and in the door's log, never a silent local call.
struct UnusableRow {
  const char* name;
  std::string commType, handle;
  // The link's answer when the line is offered to it.
  bool callerOnLine;
  // The reason alone; the test puts the drop file's path and the common wording in front of it.
  const char* why;
};
void PrintTo(const UnusableRow& c, std::ostream* os) { *os << c.name; }

class UnusableCallTest : public OfferedLineTest, public ::testing::WithParamInterface<UnusableRow> {};

TEST_P(UnusableCallTest, EndsAtStartAndSaysWhy) {
  const UnusableRow& row = GetParam();
  link.callerOnLine = row.callerOnLine;
  Door32File file;
  file.commType = row.commType;
  file.handle = row.handle;
  WriteDoor32(file);
  // A refused call still returns 0, so the failure has to be read from the start failures below.
  EXPECT_EQ(RunDoor(offeredDoor, StartOnly), 0);
  // Holds if the record was not loaded or the call did not start. The order matters: CallStarted
  // is asked only when a record has been loaded.
  EXPECT_FALSE(offeredDoor.call.exitInfoLoaded && CallStarted(offeredDoor));
  const auto& told = offered.vp.process().startFailures();
  // Has to stop the test on a mismatch, as the next line reads the first element.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], inst.NodeDir() + "/DOOR32.SYS describes no usable call: " + row.why);
  EXPECT_TRUE(link.Log().empty()) << "no line was opened";
}

// The first two rows have a caller on the line and are refused all the same: an unknown comm type
// is not rescued by a working line. The third shows the difference from comm type 0, where no
// caller on the streams simply means a local call.
INSTANTIATE_TEST_SUITE_P(
    Door32, UnusableCallTest,
    ::testing::Values(UnusableRow{"CommTypeNine", "9", "3", true,
                                  "its comm type (line 1) is \"9\", not 0 (local), 1 (serial) or 2 (telnet)"},
                      UnusableRow{"CommTypeAWord", "telnet", "3", true,
                                  "its comm type (line 1) is \"telnet\", not 0 (local), 1 (serial) or 2 (telnet)"},
                      UnusableRow{"TelnetWithoutAHandleOrACallerOnTheStreams", "2", "-1", false,
                                  "it names a remote call (comm type 2) on handle -1, and neither that nor standard "
                                  "input and output is the caller's line"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

struct LineRow {
  const char* name;
  std::string commType, handle;
  DropFileLine::Kind kind;
  // -1 for standard input and output, which have no single descriptor.
  int fd;
};
void PrintTo(const LineRow& c, std::ostream* os) { *os << c.name; }

class LineTable : public ::testing::TestWithParam<LineRow> {};

TEST_P(LineTable, NamesTheLine) {
  Door32File file;
  file.commType = GetParam().commType;
  file.handle = GetParam().handle;
  // Two lines are enough, because the choice of line rests on the comm type and the handle.
  std::vector<Text> lines;
  lines.emplace_back(file.commType);
  lines.emplace_back(file.handle);
  const DropFileLine line = Door32Line(ParseDoor32(lines));
  EXPECT_EQ(line.kind, GetParam().kind);
  EXPECT_EQ(line.fd, GetParam().fd);
}

// Comm type 0 ignores handle 5 although that number is usable. A handle that is negative, garbled
// or too large falls back to the standard streams. So does the unknown comm type 9, though
// start-up refuses such a call, as UnusableCallTest shows; Door32Line by itself does not report
// it.
INSTANTIATE_TEST_SUITE_P(
    Door32, LineTable,
    ::testing::Values(LineRow{"TelnetSocket", "2", "5", DropFileLine::Kind::Socket, 5},
                      LineRow{"SerialHandle", "1", "7", DropFileLine::Kind::Descriptor, 7},
                      LineRow{"LocalIsStandardStreams", "0", "5", DropFileLine::Kind::Stdio, -1},
                      LineRow{"NoHandleIsStandardStreams", "2", "-1", DropFileLine::Kind::Stdio, -1},
                      LineRow{"GarbledHandleIsStandardStreams", "2", "five", DropFileLine::Kind::Stdio, -1},
                      LineRow{"HandleBeyondDescriptorsIsStandardStreams", "2", "99999999999",
                              DropFileLine::Kind::Stdio, -1},
                      LineRow{"UnknownCommTypeIsStandardStreams", "9", "3", DropFileLine::Kind::Stdio, -1}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(Door32Number, ReadsSignedDecimalsAndNothingElse) {
  EXPECT_EQ(ParseDoor32Number(" 42 "), 42);
  EXPECT_EQ(ParseDoor32Number("+7"), 7);
  EXPECT_EQ(ParseDoor32Number("-1"), -1);
  // Two different numbers that are both too long give the same value: the result stops at a top
  // instead of wrapping round or being refused.
  EXPECT_EQ(ParseDoor32Number("99999999999999999999999"), ParseDoor32Number("99999999999999999999"));
  // That top lies above the 32-bit range, so clamping to a smaller field afterwards still yields
  // the field's highest value.
  EXPECT_GT(*ParseDoor32Number("99999999999999999999999"), 0xFFFFFFFFLL);
  // A sign without digits, a hex prefix or a blank between digits makes the whole value invalid.
  // "12a" is not read as 12, so callers can tell a garbled line from a number.
  for (const char* bad : {"", "-", "12a", "0x10", "1 2"}) EXPECT_FALSE(ParseDoor32Number(bad)) << bad;
}

}  // namespace
}  // namespace door32_test
