// SerialLink: the caller's line on a serial device, COM n being /dev/ttyS<n-1>
// or the device named in RA_COM<n>. Carrier comes from DCD; a line without
// modem lines (a pseudo-terminal) has carrier until its other side hangs up.
#pragma once

#include <cstdint>
#include <string>

#include "platform/line/link_line_mode.h"
#include "platform/line/link_stream.h"

class SerialLink : public StreamLink {
 public:
  SerialLink(WaitSet& waitSet, Process& process);
  ~SerialLink() override;

  // The device for a FOSSIL port (0 = COM1); empty for a port that names no
  // line (COM 0 arrives here as port FFFFh).
  static std::string DevicePath(std::uint16_t fossilPort, Process& process);

  bool Init(std::uint16_t fossilPort) override;
  // Closes the device with the BBS's settings back, DTR left as it is:
  // while the door holds the line HUPCL is clear, and it comes back only
  // while another descriptor (the BBS's own) keeps the line open, since on
  // the last close it would lower DTR and the modem would hang up.
  void Deinit() override;
  void SetBreak(bool on) override;
  // Drops or raises DTR. A line without modem lines cannot drop DTR, so
  // lowering it hangs up by closing the device: the other side sees the
  // hang-up as it would a dropped modem line.
  void SetDtr(bool raise) override;
  // DCD can drop with nothing to read.
  bool CarrierShownOnlyWhenAsked() override { return hasModemLines_; }

 protected:
  std::optional<bool> ModemCarrier() override;
  std::size_t KernelOutputQueued() override;
  void PurgeKernelOutput() override;
  long ReadSome(std::uint8_t* data, std::size_t count) override;

 private:
  enum class Closing { LettingGo, HangingUp };
  void CloseDevice(Closing closing);

  Process& process_;
  int fd_ = -1;
  bool hasModemLines_ = false;
  LineMode mode_;
};
