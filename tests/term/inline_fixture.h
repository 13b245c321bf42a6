// Test support for the inline codes: a started door on the virtual platform
// whose start (NODE1), system (RA) and message base (RA/MSGBASE) directories
// lie in a temporary directory, with the output device installed and a
// caller on the line. Columns and rows count from 1.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "lifecycle/door.h"
#include "support/started_door.h"
#include "term/door_device.h"
#include "term/door_output.h"
#include "term/output_fixture.h"
#include "term/screen_control.h"
#include "util/pad_trim.h"

namespace inline_test {

using namespace std::string_literals;

using output_test::EmulationName;

struct InlineDoor : output_test::OutputDoor {
  // The options every inline test's door has, for a test to add its own to.
  static StartedDoorBuilder Options(Emulation emulation = Emulation::Ansi) {
    return StartedDoorBuilder().Emulation(emulation).StartIn("NODE1").BbsDir("RA").MessageBaseDir("RA/MSGBASE");
  }
  explicit InlineDoor(Emulation emulation = Emulation::Ansi) : OutputDoor(Options(emulation)) {}
  explicit InlineDoor(const StartedDoorBuilder& options) : OutputDoor(options) {}
};

class InlineTest : public ::testing::Test {
 protected:
  InlineTest() : InlineTest(InlineDoor::Options()) {}
  explicit InlineTest(const StartedDoorBuilder& options) : d(options) {}

  InlineDoor d;
  Door& door = d.door;
};

}  // namespace inline_test
