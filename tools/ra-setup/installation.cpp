// Building the installation plan from the settings: which writer's bytes go
// to which path, in the places the BBS keeps them.
#include "installation.h"

#include "errors.h"
#include "layout.h"

namespace ra_setup {
namespace {

class PlanBuilder {
 public:
  explicit PlanBuilder(Plan& plan) : plan_(plan) {}

  // The file at `path` when `wanted`, else none there; `elsewhere` is where
  // the file would be under the other setting of a location option.
  template <typename MakeBytes>
  void File(bool wanted, const std::string& path, MakeBytes make,
            const std::string& elsewhere = std::string()) {
    if (wanted) {
      plan_.files.push_back({path, make()});
    } else {
      plan_.removed.push_back(path);
    }
    if (!elsewhere.empty() && elsewhere != path) plan_.removed.push_back(elsewhere);
  }

 private:
  Plan& plan_;
};

void PlanSystemFiles(const Settings& s, const Layout& l, PlanBuilder& add) {
  const std::string config = l.configDir + "/CONFIG.RA";
  const std::string otherConfig = (s.configInStartDir ? l.systemDir : l.nodeDir) + "/CONFIG.RA";
  add.File(s.writeConfig, config, [&] { return BytesOf(BuildConfig(s, l)); }, otherConfig);
  add.File(s.writeModem, l.systemDir + "/MODEM.RA", [&] { return BytesOf(BuildModem(s)); });
  add.File(s.writeUserOn, l.systemDir + "/USERON.BBS", [&] { return BuildUserOn(s); });
  add.File(s.writeLanguage, l.systemDir + "/LANGUAGE.RA", [&] { return BuildLanguageList(s, l); });
  add.File(s.writeLanguage, l.systemDir + "/ENGLISH.RAL", [&] { return BuildEnglishRal(s); });
  add.File(s.writeLimits, l.systemDir + "/LIMITS.RA", [&] { return BuildLimits(s); });
  add.File(s.writePageStat, l.systemDir + "/PAGESTAT.RA", [&] { return BuildPageStat(s); });
  add.File(true, l.systemDir + "/FGROUPS.RA", [&] { return BuildGroups(FileGroupsOf(s)); });
  add.File(true, l.systemDir + "/MGROUPS.RA", [&] { return BuildGroups(MsgGroupsOf(s)); });
  add.File(true, l.msgBaseDir + "/MSGINFO.BBS", [&] { return BuildMsgInfo(s); });
  add.File(true, l.msgBaseDir + "/USERS.BBS", [&] { return BuildUsers(s); });
}

// Node messages live in the semaphore directory, or the system directory
// without one; none when the stored directory has no host path.
std::optional<std::string> NodeMessageDir(const Layout& l) {
  if (l.storedSemaphoreDir.empty()) return l.systemDir;
  return l.semaphoreDir;
}

void PlanNodeFiles(const Settings& s, const Layout& l, PlanBuilder& add) {
  const std::string otherDrop = s.multiLine ? l.systemDir : l.nodeDir;
  add.File(s.writeExitInfo, l.dropDir + "/EXITINFO.BBS",
           [&] { return BytesOf(BuildExitInfo(s)); }, otherDrop + "/EXITINFO.BBS");
  add.File(s.writeDorInfo, l.dropDir + "/DORINFO1.DEF", [&] { return BuildDorInfo(s); },
           otherDrop + "/DORINFO1.DEF");
  if (const std::optional<std::string> messageDir = NodeMessageDir(l)) {
    add.File(!s.nodeMessages.empty(), *messageDir + "/NODE" + std::to_string(s.node) + ".RA",
             [&] { return BuildNodeMessages(s); });
  } else if (!s.nodeMessages.empty()) {
    throw UsageError("node messages need a semaphore directory on drive C: or on the host, not " +
                     l.storedSemaphoreDir);
  }
}

std::string EnvironmentOf(const Settings& s, const Layout& l) {
  std::string env = "RA=" + l.raVariable + "\n";
  if (s.dosPaths) env += "RA_DRIVE_C=" + l.driveVariable + "\n";
  return env;
}

}  // namespace

Plan BuildPlan(const Settings& s) {
  const Layout l = MakeLayout(s);
  Plan plan;
  plan.directories = {l.systemDir, l.textDir, l.msgBaseDir, l.nodeDir, l.doorDir};
  if (l.semaphoreDir) plan.directories.push_back(*l.semaphoreDir);

  PlanBuilder add(plan);
  PlanSystemFiles(s, l, add);
  PlanNodeFiles(s, l, add);

  if (!s.doorBinary.empty()) plan.doorLink = PlannedLink{s.doorBinary, l.doorDir + "/tvvantor"};
  if (!s.doorFilesDir.empty()) {
    plan.copyFrom = s.doorFilesDir;
    plan.copyTo = l.doorDir;
  }
  if (s.printEnv) plan.environment = EnvironmentOf(s, l);
  return plan;
}

}  // namespace ra_setup
