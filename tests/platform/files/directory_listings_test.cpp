// Directory listings kept between look-ups: read once while the directory
// stays as it was, read again as soon as anything in it was made, renamed or
// removed, and never kept for a directory changed too lately to tell.
#include "platform/files/directory_listings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "platform/files/dos_path.h"
#include "platform/virtual/virtual_process.h"
#include "support/temp_dir.h"

namespace {

// A clock an hour ahead: every directory the test made counts as settled,
// so the listings are kept and only the directory's times can say a kept
// listing is out of date.
timespec AnHourAhead() {
  timespec now = DirectoryListings::RealTime();
  now.tv_sec += 3600;
  return now;
}

bool Later(const timespec& a, const timespec& b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

class DirectoryListingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DirectoryListings::KeepsListingsOn(dir.path()))
      GTEST_SKIP() << "the temporary directory lies on a file system whose listings are never kept";
  }
  DirectoryListingsTest() {
    dir.Write("RA/CONFIG.RA");
    dir.Write("RA/USERON.BBS");
    dir.Write("RA/Language.Ra");
  }
  std::string Resolved(std::string_view relative, DirectoryListings& used) {
    HostPath host = ResolveDosPath(dir / relative, process, &used);
    EXPECT_EQ(host.error, 0) << relative;
    return host.path;
  }
  // What another node does next stamps RA with times later than the ones
  // its kept listing has, however coarse the file system's clock.
  void LetTheClockPassRa() {
    struct stat ra;
    ASSERT_EQ(::stat((dir / "RA").c_str(), &ra), 0);
    const std::string probe = dir / "probe";
    for (int tries = 0; tries < 3000; ++tries) {
      const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      struct stat stamped;
      ASSERT_EQ(::fstat(fd, &stamped), 0);
      ::close(fd);
      if (Later(stamped.st_ctim, ra.st_ctim) && Later(stamped.st_mtim, ra.st_mtim)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "the file system's clock did not move";
  }

  TempDir dir;
  VirtualProcess process;
  DirectoryListings settled{AnHourAhead};
};

TEST_F(DirectoryListingsTest, ManyNamesInOneDirectoryReadItOnce) {
  EXPECT_EQ(Resolved("RA/Config.Ra", settled), dir / "RA/CONFIG.RA");
  EXPECT_EQ(Resolved("RA/UserOn.Bbs", settled), dir / "RA/USERON.BBS");
  EXPECT_EQ(Resolved("RA/LANGUAGE.RA", settled), dir / "RA/Language.Ra");
  EXPECT_EQ(Resolved("RA/Modem.Ra", settled), dir / "RA/Modem.Ra");  // in no spelling: kept as written
  EXPECT_EQ(settled.reads(), 1u);
  EXPECT_EQ(Resolved("RA/CONFIG.RA", settled), dir / "RA/CONFIG.RA");  // as written: no listing asked
  EXPECT_EQ(settled.reads(), 1u);
}

TEST_F(DirectoryListingsTest, WhatAnotherNodeMakesRenamesOrRemovesIsFoundAtTheNextLookUp) {
  EXPECT_EQ(Resolved("RA/New.Dat", settled), dir / "RA/New.Dat");
  LetTheClockPassRa();
  dir.Write("RA/NEW.DAT");
  EXPECT_EQ(Resolved("RA/New.Dat", settled), dir / "RA/NEW.DAT");

  LetTheClockPassRa();
  ASSERT_EQ(std::rename((dir / "RA/CONFIG.RA").c_str(), (dir / "RA/Config.ra").c_str()), 0);
  EXPECT_EQ(Resolved("RA/CONFIG.Ra", settled), dir / "RA/Config.ra");

  LetTheClockPassRa();
  ASSERT_EQ(std::remove((dir / "RA/NEW.DAT").c_str()), 0);
  EXPECT_EQ(Resolved("RA/New.Dat", settled), dir / "RA/New.Dat");
  EXPECT_EQ(settled.reads(), 4u);  // each change read the directory anew
}

TEST_F(DirectoryListingsTest, ADirectoryPutInAnothersPlaceIsReadAnew) {
  EXPECT_EQ(Resolved("RA/Config.Ra", settled), dir / "RA/CONFIG.RA");
  LetTheClockPassRa();
  ASSERT_EQ(std::rename((dir / "RA").c_str(), (dir / "Old").c_str()), 0);
  dir.Write("RA/config.ra");
  EXPECT_EQ(Resolved("RA/Config.Ra", settled), dir / "RA/config.ra");
  EXPECT_EQ(settled.reads(), 2u);
}

// A directory whose last change lies within the coarsest timestamp a file
// system keeps could change again without its times showing it: its listing
// serves the one look-up that read it.
TEST_F(DirectoryListingsTest, ADirectoryChangedLatelyIsReadAtEveryLookUp) {
  DirectoryListings now;
  EXPECT_EQ(Resolved("RA/Config.Ra", now), dir / "RA/CONFIG.RA");
  EXPECT_EQ(Resolved("RA/UserOn.Bbs", now), dir / "RA/USERON.BBS");
  EXPECT_EQ(now.reads(), 2u);
}

TEST_F(DirectoryListingsTest, KeptListingsResolveAsReadingEveryTimeDoes) {
  dir.Write("RA/config.ra");  // two spellings besides the asked one
  DirectoryListings now;
  for (const char* path : {"RA/Config.Ra", "RA/config.ra", "RA/CONFIG.RA", "RA/language.ra", "RA/Gone.Dat",
                           "ra/useron.bbs", "RA/Sub/File.Txt", "RA/CONFIG.RA/X"}) {
    const HostPath plain = ResolveDosPath(dir / path, process);
    EXPECT_EQ(Resolved(path, settled), plain.path) << path;
    EXPECT_EQ(Resolved(path, now), plain.path) << path;
  }
}

}  // namespace
