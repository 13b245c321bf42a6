// Multitasker: idle release. There is no multitasker to detect on Linux; giving
// up the time slice means sleeping until input may be waiting or the next tick.
#pragma once

class Multitasker {
 public:
  virtual ~Multitasker() = default;
  // Whether a multitasker that wants to be told about idle time is present.
  virtual bool Present() const = 0;
  // Returns when a key or a caller byte may be waiting, a signal arrived, or
  // the next timer tick is due; never spins.
  virtual void GiveTimeSlice() = 0;
};
