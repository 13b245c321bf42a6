// CONFIG.RA of the sample installation: version, directories, log, node
// options, status-line colours, sysop commands and paging hours.
#include "record_put.h"
#include "writers.h"

namespace ra_setup {
namespace {

// Paging hours: seven start times, then seven end times, Sunday first.
constexpr StringField PagingStart(int day) { return {595 + 6 * static_cast<std::size_t>(day), 5}; }
constexpr StringField PagingEnd(int day) { return {637 + 6 * static_cast<std::size_t>(day), 5}; }

void PutDirectories(ConfigImage& image, const Layout& layout) {
  PutPath(image, config::textFilesDir, layout.storedTextDir, "display-file directory");
  PutPath(image, config::msgBaseDir, layout.storedMsgBaseDir, "message base directory");
  PutPath(image, config::systemDir, layout.storedSystemDir, "system directory");
  PutPath(image, config::logPath, layout.storedLogPath, "log");
  PutPath(image, config::semaphoreDir, layout.storedSemaphoreDir, "semaphore directory");
}

void PutOptions(ConfigImage& image, const Settings& s) {
  image.set(config::directScreenWrites, s.directScreenWrites);
  image.set(config::snowCheck, s.snowCheck);
  image.set(config::inlineCommandsAllowed, s.inlineCommands);
  image.set(config::multiLine, s.multiLine);
  image.set(config::shortLogStyle, s.shortLog);
  image.set(config::swapForShell, s.swapForShell);
  image.set(config::statusForeground, s.statusForeground);
  image.set(config::statusBackground, s.statusBackground);
  image.set(config::alertForeground, s.alertForeground);
  image.set(config::alertBackground, s.alertBackground);
}

}  // namespace

ConfigImage BuildConfig(const Settings& s, const Layout& layout) {
  ConfigImage image;
  image.set(config::version, s.version);
  PutDirectories(image, layout);
  PutOptions(image, s);
  for (int n = 1; n <= 10; ++n) PutText(image, config::sysopCommand(n), s.sysopCommands[n - 1]);
  for (int day = 0; day < 7; ++day) {
    PutText(image, PagingStart(day), s.pagingStart);
    PutText(image, PagingEnd(day), s.pagingEnd);
  }
  return image;
}

}  // namespace ra_setup
