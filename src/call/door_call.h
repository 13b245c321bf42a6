// DoorCall: the context of the call's record layer, and the base of every
// layer's context above it (DoorTexts, DoorTerminal, DoorControl,
// DoorDisplay, and the Door at the top): the platform the door reaches the
// world through and the call's record. A function of a layer takes its own
// layer's context, so a door passes wherever a lower layer's is asked for.
// Tests run many in one process.
#pragma once

#include "call/call_record.h"
#include "platform/platform.h"

class DoorCall {
 public:
  explicit DoorCall(Platform& host) : platform(host) {}
  DoorCall(const DoorCall&) = delete;
  DoorCall& operator=(const DoorCall&) = delete;

  Platform& platform;
  CallRecord call;
};
