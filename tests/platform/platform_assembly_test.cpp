// The platform bundles: the virtual one wired for tests, the Linux one built
// from the command line's options.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "child_process.h"
#include "platform/linux_platform.h"
#include "platform/virtual/virtual_platform.h"
#include "support/temp_dir.h"

namespace {

TEST(VirtualPlatform, BundleReachesTheTypedServices) {
  TempDir dir;
  dir.Write("NODE1/EXITINFO.BBS", "record");
  VirtualPlatform virtualPlatform(dir / "NODE1");
  Platform& platform = virtualPlatform.platform();
  EXPECT_EQ(&platform.clock, &virtualPlatform.clock());
  EXPECT_EQ(&platform.process, &virtualPlatform.process());
  EXPECT_EQ(&platform.console, &virtualPlatform.console());
  EXPECT_EQ(&platform.link, &virtualPlatform.link());
  EXPECT_EQ(&platform.multitasker, &virtualPlatform.multitasker());
  EXPECT_EQ(&platform.files, &virtualPlatform.files());
}

TEST(VirtualPlatform, FilesFollowTheVirtualCurrentDirectory) {
  TempDir dir;
  dir.Write("NODE1/EXITINFO.BBS", "node one");
  dir.Write("NODE2/EXITINFO.BBS", "node two");
  VirtualPlatform virtualPlatform(dir / "NODE1");
  Platform& platform = virtualPlatform.platform();
  EXPECT_EQ(platform.files.Resolve("exitinfo.bbs"), dir / "NODE1/EXITINFO.BBS");
  ASSERT_EQ(platform.process.ChangeDir("..\\node2"), 0);
  std::unique_ptr<FileHandle> handle;
  ASSERT_EQ(platform.files.Open("ExitInfo.Bbs", Access::Read, Share::DenyWrite, Disposition::OpenExisting, handle), 0);
  std::vector<std::uint8_t> buffer(16);
  std::size_t got = 0;
  ASSERT_EQ(handle->Read(buffer, got), 0);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(got)), "node two");
}

TEST(VirtualPlatform, IdleWaitsMoveTheClockUntilSwitchedOff) {
  VirtualPlatform virtualPlatform;
  Platform& platform = virtualPlatform.platform();
  const std::int32_t start = platform.clock.Ticks();
  for (int i = 0; i < 18; ++i) platform.multitasker.WaitUntilNextTick();
  EXPECT_EQ(platform.clock.Ticks(), start + 18);
  virtualPlatform.multitasker().SetAdvancedClock(nullptr);
  platform.multitasker.WaitUntilNextTick();
  EXPECT_EQ(platform.clock.Ticks(), start + 18);
  EXPECT_EQ(virtualPlatform.multitasker().calls(), 19u);
}

TEST(LinuxPlatform, AssemblesTheHostServicesForACallerOnStandardInputAndOutput) {
  EXPECT_EQ(RunInChild([] {
              // The caller's line takes standard input and output: keep the
              // test's own out of it.
              const int devNull = ::open("/dev/null", O_RDWR);
              ::dup2(devNull, 0);
              ::dup2(devNull, 1);
              LineOptions options;
              options.kind = LineKind::Stdio;
              LinuxPlatform linuxPlatform(options, "./doors/tvvantor");
              Platform& platform = linuxPlatform.platform();
              if (&platform.process != &linuxPlatform.process()) return 1;
              if (platform.process.ProgramPath() != platform.process.CurrentDir() + "/doors/tvvantor") return 2;
              if (platform.multitasker.WantsIdleTime()) return 3;
              if (!platform.console.Headless()) return 4;  // --stdio: never a local terminal
              if (platform.clock.Ticks() <= 0) return 5;
              return platform.files.Resolve("/") == "/" ? 0 : 6;
            }),
            0);
}

}  // namespace
