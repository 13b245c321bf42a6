// Inter-node messages shown by a clear screen: where the file is looked for,
// the wait for Enter at 01h, the file deleted afterwards, and a file that
// cannot be deleted shown only once.
#include <gtest/gtest.h>

#include <memory>

#include "lifecycle/door.h"
#include "control/key_input.h"
#include "output_fixture.h"

namespace output_test {
namespace {

// Files that refuse every delete, as a read-only share would.
class UndeletableFiles : public Files {
 public:
  explicit UndeletableFiles(Files& inner) : inner_(inner) {}
  std::string Resolve(std::string_view path) override { return inner_.Resolve(path); }
  std::string BesideFinalTarget(std::string_view path, std::string_view name) override {
    return inner_.BesideFinalTarget(path, name);
  }
  int Open(std::string_view path, Access access, Share share, Disposition disposition,
           std::unique_ptr<FileHandle>& out) override {
    return inner_.Open(path, access, share, disposition, out);
  }
  int Delete(std::string_view) override { return dos_error::kAccessDenied; }
  int Rename(std::string_view from, std::string_view to) override { return inner_.Rename(from, to); }
  int CreateReplacement(std::string_view path, std::string_view temporaryName, Missing missing,
                        ReplacementFile& replacement, std::unique_ptr<FileHandle>& out) override {
    return inner_.CreateReplacement(path, temporaryName, missing, replacement, out);
  }
  int CheckReplaceable(std::string_view path, std::string& refused) override {
    return inner_.CheckReplaceable(path, refused);
  }
  bool DirectoryWritable(std::string_view path) override { return inner_.DirectoryWritable(path); }
  int FindFirst(std::string_view pattern, std::uint8_t mask, DirEntry& found) override {
    return inner_.FindFirst(pattern, mask, found);
  }
  int LockExclusive(std::string_view path, std::unique_ptr<FileHandle>& lock) override {
    return inner_.LockExclusive(path, lock);
  }

 private:
  Files& inner_;
};

// Node 3 of a multi-line system whose semaphore directory is RA/SEMA.
inline StartedDoorBuilder Node3() {
  return StartedDoorBuilder().Node(3).BbsDir("RA").MultiLine("RA/SEMA");
}

class NodeMessagesTest : public ::testing::Test {
 protected:
  NodeMessagesTest() : NodeMessagesTest(Node3().Emulation(Emulation::Ansi)) {}
  explicit NodeMessagesTest(const StartedDoorBuilder& options) : d(options) {}

  std::string WriteMessages(std::string_view contents, std::string_view where = "RA/SEMA") {
    return dir.Write(std::string(where) + "/NODE3.RA", contents);
  }

  OutputDoor d;
  Door& door = d.door;
  const TempDir& dir = d.dir;
};

// The same node, for a caller who wants the screen cleared.
class ClearingNodeMessagesTest : public NodeMessagesTest {
 protected:
  ClearingNodeMessagesTest() : NodeMessagesTest(Node3().Emulation(Emulation::Ansi).ClearScreens()) {}
};

TEST_F(NodeMessagesTest, ShownThroughTheDeviceThenDeleted) {
  WriteMessages("Message from node 1\r\nSecond line\r\n");
  ClearScreen(door);
  EXPECT_EQ(d.Sent(), "Message from node 1\r\nSecond line\r\n");
  EXPECT_EQ(d.RowTrimmed(1), "Message from node 1");
  EXPECT_EQ(d.RowTrimmed(2), "Second line");
  EXPECT_FALSE(dir.Exists("RA/SEMA/NODE3.RA"));
}

TEST_F(ClearingNodeMessagesTest, TheSecondClearScreenClearsAgainAfterTheMessages) {
  WriteMessages("Hi\r\n");
  ClearScreen(door);
  const std::string clear = ":\b \b\x1b[0;36m\x1b[2J\x1b[H";
  EXPECT_EQ(d.Sent(), clear + "Hi\r\n" + clear);
  EXPECT_EQ(d.RowTrimmed(1), "");
}

// A multi-line system whose configuration names no semaphore directory.
class NoSemaphoreDirTest : public NodeMessagesTest {
 protected:
  NoSemaphoreDirTest()
      : NodeMessagesTest(Node3().Emulation(Emulation::Ansi).Configuration([](ConfigImage& c) {
          c.set(config::semaphoreDir, Text());
        })) {}
};

TEST_F(NoSemaphoreDirTest, WithoutTheSemaphoreDirectoryTheSystemDirectoryIsUsed) {
  WriteMessages("From the system directory\r\n", "RA");
  ClearScreen(door);
  EXPECT_EQ(d.Sent(), "From the system directory\r\n");
  EXPECT_FALSE(dir.Exists("RA/NODE3.RA"));
}

// The same semaphore directory on a system of one line.
class SingleLineTest : public NodeMessagesTest {
 protected:
  SingleLineTest()
      : NodeMessagesTest(Node3().Emulation(Emulation::Ansi).Configuration([](ConfigImage& c) {
          c.set(config::multiLine, false);
        })) {}
};

TEST_F(SingleLineTest, OnlyOnAMultiLineSystem) {
  WriteMessages("Not for a single line\r\n");
  ClearScreen(door);
  EXPECT_EQ(d.Sent(), "");
  EXPECT_TRUE(dir.Exists("RA/SEMA/NODE3.RA"));
}

TEST_F(NodeMessagesTest, AnotherNodesFileIsLeftAlone) {
  dir.Write("RA/SEMA/NODE2.RA", "For node 2\r\n");
  ClearScreen(door);
  EXPECT_EQ(d.Sent(), "");
  EXPECT_TRUE(dir.Exists("RA/SEMA/NODE2.RA"));
}

// 01h is not shown, and another node's message makes this caller wait for
// nothing: the keys typed meanwhile are still there for the door to read.
TEST_F(NodeMessagesTest, Character01IsLeftOutWithoutAWait) {
  WriteMessages("Page\x01" "Done\x01\r\n");
  d.vp.link().QueueInput("xy\r");
  ShowNodeMessages(door);
  EXPECT_EQ(d.Sent(), "PageDone\r\n");
  EXPECT_EQ(GetKey(door), 'x');
  EXPECT_EQ(GetKey(door), 'y');
  EXPECT_EQ(GetKey(door), '\r');
}

// Another node's caller wrote the message: it may change what is shown, but
// whatever acts on this call does nothing in it.
struct ForeignCodeCase {
  const char* name;
  std::string message;
  std::string sent;
};
void PrintTo(const ForeignCodeCase& c, std::ostream* os) { *os << c.name; }

class ForeignCodesTest : public NodeMessagesTest, public ::testing::WithParamInterface<ForeignCodeCase> {};

TEST_P(ForeignCodesTest, DoNothingToTheCall) {
  const ForeignCodeCase& c = GetParam();
  WriteMessages(c.message);
  const std::int32_t ticks = d.vp.clock().Ticks();
  ClearScreen(door);
  EXPECT_EQ(d.Sent(), c.sent);
  EXPECT_TRUE(d.vp.link().Carrier()) << "hung up";
  EXPECT_EQ(d.vp.clock().Ticks(), ticks) << "waited";
  EXPECT_FALSE(dir.Exists("RA/SEMA/NODE3.RA"));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ForeignCodesTest,
    ::testing::Values(ForeignCodeCase{"HangUp", "bye\x0bX now\r\n", "bye now\r\n"},
                      ForeignCodeCase{"Pause", "wait\x17 no\r\n", "wait no\r\n"},
                      // The repeat writes 0Bh through the output, and X would follow it.
                      ForeignCodeCase{"HangUpByRepeat", "`D11,1:X\r\n", "\r\n"},
                      ForeignCodeCase{"PauseByRepeat", "`D23,1:z\r\n", "z\r\n"},
                      ForeignCodeCase{"WaitForEnterByRepeat", "`D1,1:z\r\n", "z\r\n"},
                      ForeignCodeCase{"ColoursStillShow", "`F14:hi\r\n", "\x1b[1;33mhi\r\n"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// Clearing is what a message may do; the clear shows no messages again, so a
// message that clears is shown once, not again from inside itself.
TEST_F(ClearingNodeMessagesTest, AMessageThatClearsTheScreenIsShownOnce) {
  WriteMessages("`S:one\r\n\x0ctwo\r\n");
  ClearScreen(door);
  const std::string clear = ":\b \b\x1b[0;36m\x1b[2J\x1b[H";
  EXPECT_EQ(d.Sent(), clear + clear + "one\r\n" + clear + "two\r\n" + clear);
  EXPECT_FALSE(dir.Exists("RA/SEMA/NODE3.RA"));
}

TEST_F(NodeMessagesTest, AnUndeletableFileIsShownOnce) {
  UndeletableFiles files(d.vp.files());
  StartedDoor stuck(Node3().BbsDir(dir / "RA").MultiLine(dir / "RA/SEMA").Files(files));
  // After the start-up, whose first clear screen would show it.
  WriteMessages("Stuck message\r\n");
  ClearScreen(stuck.door);
  ClearScreen(stuck.door);
  EXPECT_EQ(stuck.Sent(), "Stuck message\r\n");
  EXPECT_TRUE(dir.Exists("RA/SEMA/NODE3.RA"));
}

}  // namespace
}  // namespace output_test
