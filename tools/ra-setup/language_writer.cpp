// LANGUAGE.RA of the sample installation: record 1 is English, using the
// written ENGLISH.RAL; further records come from --add-language.
#include "record_put.h"
#include "ra_files.h"
#include "writers.h"

namespace ra_setup {
namespace {

LanguageRecordImage RecordFor(const std::string& name, const std::string& ralFile,
                              const Layout& layout) {
  LanguageRecordImage record;
  PutText(record, language::name, name);
  PutPath(record, language::ralFile, ralFile, ".RAL file");
  PutPath(record, language::textDir, layout.storedTextDir, "language display-file directory");
  return record;
}

}  // namespace

Bytes BuildLanguageList(const Settings& s, const Layout& layout) {
  std::vector<LanguageRecordImage> records{RecordFor("English", layout.storedRalFile, layout)};
  for (const LanguageEntry& extra : s.extraLanguages) {
    records.push_back(RecordFor(extra.name, extra.ralFile, layout));
  }
  return BytesOf(records);
}

}  // namespace ra_setup
