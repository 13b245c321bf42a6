// The display-file search: each try closes what an earlier one opened, so a
// preferred form that is missing leaves the search going on as though the
// directory held nothing.
#include "display/display_search.h"

#include "display/door_display.h"
#include "texts/language.h"
#include "util/pad_trim.h"

namespace {

class Search {
 public:
  Search(DoorDisplay& door, const Text& name) : door_(door), name_(name) {}

  bool Found() const { return file_ != nullptr; }
  std::unique_ptr<FileHandle> Take() { return std::move(file_); }

  // Replaces whatever an earlier try had opened; a failing try leaves none.
  void Try(const Text& path) {
    file_.reset();
    door_.platform.files.Open(path.view(), Access::Read, Share::DenyWrite, Disposition::OpenExisting, file_);
  }
  void TryForm(const Text& dir, const char* extension) { Try(dir + name_ + extension); }

 private:
  DoorDisplay& door_;
  Text name_;
  std::unique_ptr<FileHandle> file_;
};

// The language's display directory: RIP only here, and a caller with neither
// ANSI nor AVATAR prefers the plain form to the kit's own.
void SearchLanguageDir(Search& search, const Text& dir, const DisplayCaller& caller) {
  search.TryForm(dir, ".KMO");
  if (caller.rip) search.TryForm(dir, ".RIP");
  if (caller.avatar && !search.Found()) search.TryForm(dir, ".AVT");
  if (caller.ansi && !search.Found()) search.TryForm(dir, ".ANS");
  if (!search.Found() || (!caller.ansi && !caller.avatar)) search.TryForm(dir, ".ASC");
}

void SearchDir(Search& search, const Text& dir, const DisplayCaller& caller) {
  if (!search.Found()) search.TryForm(dir, ".KMO");
  if (!search.Found() && caller.avatar) search.TryForm(dir, ".AVT");
  if (!search.Found() && caller.ansi) search.TryForm(dir, ".ANS");
  if (!search.Found()) search.TryForm(dir, ".ASC");
}

}  // namespace

DisplayCaller DisplayCallerOf(const DoorDisplay& door) {
  return {door.call.exitInfo.get(exitinfo::ripMode), door.call.avatarOn, door.call.ansiOn};
}

bool NamesOwnFile(const Text& name) { return name.contains('\\') || name.contains('/') || name.contains('.'); }

std::unique_ptr<FileHandle> OpenDisplayFile(DoorDisplay& door, const Text& name) {
  Search search(door, name);
  if (NamesOwnFile(name)) {
    search.Try(name);
    return search.Take();
  }
  const DisplayCaller caller = DisplayCallerOf(door);
  // An empty directory is the current one.
  SearchLanguageDir(search, AddBackslash(LanguageInUse(door).get(languagera::textDir)), caller);
  for (const Text& dir : {door.call.programDir, Text(), AddBackslash(door.call.bbsConfig.get(config::textFilesDir))}) {
    SearchDir(search, dir, caller);
  }
  if (!search.Found()) search.Try(name);
  return search.Take();
}
