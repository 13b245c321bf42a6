// LANGUAGE.RA of the sample installation: record 1 is English, using the
// written ENGLISH.RAL; further records come from --add-language.
#include "call/language_record.h"
#include "record_put.h"
#include "writers.h"

namespace ra_setup {
namespace {

LanguageRecord RecordFor(const std::string& name, const std::string& ralFile,
                              const Layout& layout) {
  LanguageRecord record;
  PutText(record, languagera::name, name);
  PutPath(record, languagera::ralFile, ralFile, ".RAL file");
  PutPath(record, languagera::textDir, layout.storedTextDir, "language display-file directory");
  return record;
}

}  // namespace

Bytes BuildLanguageList(const Settings& s, const Layout& layout) {
  std::vector<LanguageRecord> records{RecordFor("English", layout.storedRalFile, layout)};
  for (const LanguageEntry& extra : s.extraLanguages) {
    records.push_back(RecordFor(extra.name, extra.ralFile, layout));
  }
  return BytesOf(records);
}

}  // namespace ra_setup
