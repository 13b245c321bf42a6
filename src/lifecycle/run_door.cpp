// RunDoor: the top of the program. Every way out of the kit and the
// application unwinds to here, and the exit handler runs exactly once.
#include "lifecycle/run_door.h"

#include <exception>
#include <new>
#include <source_location>

#include "control/multitasker_support.h"
#include "lifecycle/door.h"
#include "lifecycle/exit_handler.h"
#include "lifecycle/kit_init.h"
#include "util/unwind_to_exit.h"

namespace {
// Failures the kit never raises itself, reported as run-time errors so the
// caller's record still goes back: the run time's numbers for a heap
// overflow and for any other unexpected failure.
constexpr int kHeapOverflow = 203;
constexpr int kUnexpectedFailure = 217;

DoorEnded RunTimeEnding(int errorNumber, std::source_location where = std::source_location::current()) {
  return DoorEnded{errorNumber, true, ErrorPlace::Of(where)};
}

template <typename Body>
DoorEnded RunUntilEnded(Body body) {
  try {
    body();
    return DoorEnded{};
  } catch (const DoorEnded& ending) {
    return ending;
  } catch (const std::bad_alloc&) {
    return RunTimeEnding(kHeapOverflow);
  } catch (...) {
    return RunTimeEnding(kUnexpectedFailure);
  }
}
}  // namespace

int RunDoor(Door& door, MainBlockRoutine mainBlock) {
  const DoorEnded ending = RunUntilEnded([&] {
    DetectMultitasker(door);
    KitInitialise(door);
    mainBlock(door);
  });
  int exitCode = ending.exitCode;
  // The handler ends its own run-time errors; only a failure it could not
  // catch itself arrives here, and the handler is not run again for it.
  const DoorEnded inHandler = RunUntilEnded([&] { exitCode = DoorExitHandler(door, ending); });
  return inHandler.isRunTimeError ? inHandler.exitCode : exitCode;
}
