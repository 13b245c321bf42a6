// The start-up check that the door may save into its listing: a listings
// file or a door directory the door's user may not write is named, with the
// user, in the BBS's log and on standard error before the caller is served;
// a listing the door may save into, or one still to be made, says nothing.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "lifecycle/door.h"
#include "app/listings_access_check.h"
#include "lifecycle/door_fixture.h"
#include "lifecycle/start_door.h"

namespace door_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr const char* kListingsFiles[] = {"TvProg.Dat", "Tvchan.Dat", "TvTime.Dat", "TvDay.Dat"};

class ListingsAccessCheckTest : public DoorFixture {
 protected:
  void SetUp() override {
    inst.WriteAll();
    for (const char* name : kListingsFiles) inst.dir.Write(std::string("DOOR/") + name);
    vp.process().SetUserName("bbsnode");
  }
  // Start-up as the main block does it, then the check.
  void StartAndCheck() {
    ASSERT_EQ(Run([](Door& d) {
                StartDoor(d);
                CheckListingsWritable(d);
              }),
              0);
  }
  std::string DoorDir() const { return inst.dir.path() + "/DOOR/"; }
  const std::vector<std::string>& Warnings() { return vp.process().startWarnings(); }
};

TEST_F(ListingsAccessCheckTest, AWritableListingSaysNothing) {
  StartAndCheck();
  EXPECT_THAT(Warnings(), IsEmpty());
  EXPECT_THAT(inst.Log(), ::testing::Not(HasSubstr("cannot be saved")));
}

// Read-only for everyone refuses a save even to root, so this runs as any user.
TEST_F(ListingsAccessCheckTest, AReadOnlyListingsFileIsNamedWithTheUser) {
  ASSERT_EQ(::chmod((DoorDir() + "TvTime.Dat").c_str(), 0444), 0);
  StartAndCheck();
  const std::string message = "New programmes cannot be saved: user bbsnode may not write " + DoorDir() + "TvTime.Dat";
  EXPECT_THAT(Warnings(), ElementsAre(message));
  EXPECT_THAT(inst.Log(), HasSubstr("RA01 " + message + "\r\n"));
}

// A listing shared through links is checked where it lies.
TEST_F(ListingsAccessCheckTest, ALinkedListingIsCheckedAtItsTarget) {
  inst.dir.Write("SHARED/TvProg.Dat");
  std::filesystem::remove(DoorDir() + "TvProg.Dat");
  std::filesystem::create_symlink(inst.dir.path() + "/SHARED/TvProg.Dat", DoorDir() + "TvProg.Dat");
  ASSERT_EQ(::chmod((inst.dir.path() + "/SHARED/TvProg.Dat").c_str(), 0444), 0);
  StartAndCheck();
  EXPECT_THAT(Warnings(), ElementsAre(HasSubstr("may not write " + inst.dir.path() + "/SHARED/TvProg.Dat")));
}

// A missing file is the load's run-time error, not a question of rights.
TEST_F(ListingsAccessCheckTest, AMissingListingsFileIsLeftToTheLoad) {
  std::filesystem::remove(DoorDir() + "TvDay.Dat");
  StartAndCheck();
  EXPECT_THAT(Warnings(), IsEmpty());
}

// Root may write in any directory, so only another user meets this.
TEST_F(ListingsAccessCheckTest, ADoorDirectoryClosedToTheUserIsNamedOnce) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes in every directory";
  ASSERT_EQ(::chmod(DoorDir().c_str(), 0555), 0);
  StartAndCheck();
  ::chmod(DoorDir().c_str(), 0755);
  EXPECT_THAT(Warnings(), ElementsAre("New programmes cannot be saved: user bbsnode may not write " + DoorDir()));
}

}  // namespace
}  // namespace door_test
