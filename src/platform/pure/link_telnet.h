// TelnetCodec: the telnet protocol on the caller's socket, through libtelnet.
// The door offers binary transmission, echo and suppress-go-ahead; option
// negotiation is answered and stripped from what the caller sends (a
// compression start marker too: the door never agrees to compression); the
// caller's line ends CR LF and CR NUL arrive as a lone CR; byte FFh going out
// is doubled.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

struct telnet_t;
union telnet_event_t;

// Turns CR LF and CR NUL into CR. The state survives between calls, so a CR
// at the end of one read and its LF at the start of the next still make one CR.
class CarriageReturnFilter {
 public:
  void Feed(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out);

 private:
  bool afterCr_ = false;
};

// The door's bytes as telnet puts them on the wire, each FFh doubled (the
// door never agrees to compress what it sends, so nothing else changes):
// the sink gets them in as few pieces as the FFhs allow, a span with none
// whole. A template, so that a sink the compiler can see is called directly.
template <class Sink>
void EncodeTelnetData(std::span<const std::uint8_t> data, Sink&& toWire) {
  constexpr std::uint8_t kIac = 0xFF;
  std::size_t start = 0;  // where the next piece begins
  std::size_t from = 0;   // where the search for its end begins
  while (start < data.size()) {
    const void* iac = std::memchr(data.data() + from, kIac, data.size() - from);
    const std::size_t end = iac ? static_cast<const std::uint8_t*>(iac) - data.data() + 1 : data.size();
    toWire(data.subspan(start, end - start));
    // An FFh ends one piece and begins the next, so it goes out twice.
    start = iac ? end - 1 : end;
    from = end;
  }
}

// Keeps a caller's subnegotiation (IAC SB ... IAC SE) to kLongest bytes:
// what the door takes from one (a window size) is a few bytes, and one left
// unterminated would otherwise grow libtelnet's buffer, which past its limit
// reports an error for every further byte. Past the bound the bytes are
// dropped here, one test a byte, until IAC SE (or a command that ends the
// subnegotiation as libtelnet sees it) comes; the piece kept goes on whole.
class SubnegotiationBound {
 public:
  static constexpr std::size_t kLongest = 512;
  enum class Verdict {
    Pass,           // the byte goes to libtelnet
    Drop,           // the byte goes nowhere
    PassWithItsIac  // an IAC held back while dropping goes first, then the byte
  };
  Verdict Step(std::uint8_t byte);
  // Plain data: every byte up to the next IAC passes.
  bool InData() const { return state_ == State::Data; }
  // Past the bound: every byte up to the next IAC is dropped.
  bool Dropping() const { return state_ == State::Sub && length_ >= kLongest; }

 private:
  enum class State { Data, Iac, Option, SubOption, Sub, SubIac };
  // Where a byte after IAC leads outside a subnegotiation.
  void AfterIac(std::uint8_t byte);

  State state_ = State::Data;
  std::size_t length_ = 0;  // bytes of the subnegotiation passed on
  bool heldIac_ = false;    // an IAC past the bound, not yet known as IAC SE
};

class TelnetCodec {
 public:
  using Sink = std::function<void(std::span<const std::uint8_t>)>;

  // toWire receives the bytes to write to the socket, toDoor the caller's data.
  TelnetCodec(Sink toWire, Sink toDoor);
  ~TelnetCodec();
  TelnetCodec(const TelnetCodec&) = delete;
  TelnetCodec& operator=(const TelnetCodec&) = delete;

  // Sends the door's offers: WILL ECHO, WILL SGA, DO SGA, WILL BINARY, DO BINARY.
  void Offer();
  void Receive(std::span<const std::uint8_t> wire);
  void Send(std::span<const std::uint8_t> data) { EncodeTelnetData(data, toWire_); }

 private:
  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void ReceivePiece(std::span<const std::uint8_t> piece);

  Sink toWire_;
  Sink toDoor_;
  CarriageReturnFilter lineEnds_;
  std::vector<std::uint8_t> decoded_;
  telnet_t* telnet_ = nullptr;
  SubnegotiationBound bound_;
  bool afterIac_ = false;   // the last byte received was FFh
  bool inflating_ = false;  // libtelnet took a compression marker just now
};
