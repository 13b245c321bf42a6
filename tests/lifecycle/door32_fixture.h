// Test support for DOOR32.SYS calls: the file's eleven lines built from
// named values, and a door started on the virtual platform in a node
// directory that holds no Remote Access installation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lifecycle/door_fixture.h"
#include "platform/line/line_choice.h"
#include "platform/virtual/virtual_link.h"

namespace door32_test {

// One DOOR32.SYS as a BBS writes it; lineEnd "\n" for BBS packages that
// write Unix line ends.
struct Door32File {
  std::string commType = "2", handle = "5", speed = "38400", bbsName = "Sample BBS v1.0", userRecord = "3";
  std::string realName = "Joe Caller", alias = "Joe", security = "100", minutesLeft = "45";
  std::string emulation = "1", node = "2";
  std::string lineEnd = "\r\n";

  std::string Text() const {
    std::string text;
    for (const std::string* line : {&commType, &handle, &speed, &bbsName, &userRecord, &realName, &alias,
                                    &security, &minutesLeft, &emulation, &node})
      text += *line + lineEnd;
    return text;
  }
};

// The platform's late-built line as the kit sees it: it records the line a
// drop file offers and answers whether a caller is on it.
class OfferedLink : public VirtualLink, public LineChoice {
 public:
  bool TakeDropFileLine(const DropFileLine& line) override {
    offered = line;
    return callerOnLine;
  }
  bool UsesDropFileLine() const override { return offered.has_value() && !commandLineNamesTheLine; }
  std::optional<DropFileLine> offered;
  bool callerOnLine = true;
  bool commandLineNamesTheLine = false;  // --socket, --stdio or --connect given
};

}  // namespace door32_test
