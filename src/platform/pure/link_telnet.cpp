// TelnetCodec: libtelnet's state tracker joined to the door's byte streams.
#include "platform/pure/link_telnet.h"

#include <libtelnet.h>

#include <cstring>
#include <utility>

namespace {
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kNul = 0x00;
constexpr std::uint8_t kIac = 0xFF;
constexpr std::uint8_t kSb = 250, kSe = 240, kWill = 251, kDont = 254;
// Two bytes that no zlib stream starts with (their header check fails): fed to
// libtelnet's inflater, they make it give up and go back to plain input.
constexpr char kBrokenZlibHeader[] = {'\xFF', '\xFF'};

// What the door agrees to: it echoes (the caller's terminal must not), both
// sides suppress go-ahead, and both send 8-bit bytes unchanged (code page 437
// art uses the whole byte range). Anything else the caller asks for is refused.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};
}  // namespace

void SubnegotiationBound::AfterIac(std::uint8_t byte) {
  if (byte == kSb) {
    state_ = State::SubOption;
    length_ = 0;
  } else if (byte >= kWill && byte <= kDont) {
    state_ = State::Option;
  } else {
    state_ = State::Data;  // IAC IAC (a data byte FFh) or a command
  }
}

SubnegotiationBound::Verdict SubnegotiationBound::Step(std::uint8_t byte) {
  switch (state_) {
    case State::Data:
      if (byte == kIac) state_ = State::Iac;
      return Verdict::Pass;
    case State::Iac:
      AfterIac(byte);
      return Verdict::Pass;
    case State::Option:
      state_ = State::Data;
      return Verdict::Pass;
    case State::SubOption:  // whatever it is, libtelnet takes it as the option
      state_ = State::Sub;
      ++length_;
      return Verdict::Pass;
    case State::Sub:
      if (byte == kIac) {
        state_ = State::SubIac;
        heldIac_ = length_ >= kLongest;
        return heldIac_ ? Verdict::Drop : Verdict::Pass;
      }
      if (length_ >= kLongest) return Verdict::Drop;
      ++length_;
      return Verdict::Pass;
    case State::SubIac: {
      const bool held = std::exchange(heldIac_, false);
      if (byte == kIac) {  // a data byte FFh inside the subnegotiation
        state_ = State::Sub;
        if (held) return Verdict::Drop;
        ++length_;
        return Verdict::Pass;
      }
      // IAC SE ends it; any other command ends it too, as libtelnet sees it.
      if (byte == kSe) {
        state_ = State::Data;
      } else {
        AfterIac(byte);
      }
      return held ? Verdict::PassWithItsIac : Verdict::Pass;
    }
  }
  return Verdict::Pass;
}

void CarriageReturnFilter::Feed(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
  for (std::uint8_t byte : in) {
    bool follower = afterCr_ && (byte == kLf || byte == kNul);
    afterCr_ = byte == kCr;
    if (!follower) out.push_back(byte);
  }
}

TelnetCodec::TelnetCodec(Sink toWire, Sink toDoor)
    : toWire_(std::move(toWire)), toDoor_(std::move(toDoor)), telnet_(telnet_init(kOptions, &OnEvent, 0, this)) {}

TelnetCodec::~TelnetCodec() {
  if (telnet_) telnet_free(telnet_);
}

void TelnetCodec::Offer() {
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
}

// libtelnet starts inflating everything after a COMPRESS2 start marker from
// the caller, although the door never agreed to the option: the caller's keys
// would be taken for a compressed stream and dropped when it fails to inflate,
// how many depending on where the reads happened to end. A marker ends on the
// byte after an IAC, so the wire goes to libtelnet in pieces that end after
// every such byte; when a piece switched inflation on, nothing after the
// marker has reached the inflater yet, and it is shut before the next piece.
void TelnetCodec::Receive(std::span<const std::uint8_t> wire) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < wire.size(); ++i) {
    // Runs without an IAC are passed, or dropped, whole.
    if (!afterIac_ && (bound_.InData() || bound_.Dropping())) {
      const void* iac = std::memchr(wire.data() + i, kIac, wire.size() - i);
      const std::size_t next = iac ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(iac) - wire.data())
                                   : wire.size();
      if (bound_.Dropping()) {
        if (start < i) ReceivePiece(wire.subspan(start, i - start));
        start = next;
      }
      i = next;
      if (i == wire.size()) break;
    }
    const SubnegotiationBound::Verdict verdict = bound_.Step(wire[i]);
    if (verdict != SubnegotiationBound::Verdict::Pass) {
      if (start < i) ReceivePiece(wire.subspan(start, i - start));
      start = i + 1;
      if (verdict == SubnegotiationBound::Verdict::PassWithItsIac) {
        // A piece of its own, ending on the byte after the IAC as every
        // piece that holds an IAC does.
        const std::uint8_t pair[] = {kIac, wire[i]};
        ReceivePiece(pair);
      }
      afterIac_ = false;
      continue;
    }
    const bool endsPiece = afterIac_;
    afterIac_ = wire[i] == kIac;
    if (endsPiece) {
      ReceivePiece(wire.subspan(start, i + 1 - start));
      start = i + 1;
    }
  }
  if (start < wire.size()) ReceivePiece(wire.subspan(start));
}

void TelnetCodec::ReceivePiece(std::span<const std::uint8_t> piece) {
  telnet_recv(telnet_, reinterpret_cast<const char*>(piece.data()), piece.size());
  if (inflating_) {
    telnet_recv(telnet_, kBrokenZlibHeader, sizeof kBrokenZlibHeader);
    inflating_ = false;
  }
}

void TelnetCodec::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto& codec = *static_cast<TelnetCodec*>(self);
  auto bytes = [&] {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(event->data.buffer), event->data.size);
  };
  switch (event->type) {
    case TELNET_EV_SEND:
      codec.toWire_(bytes());
      break;
    case TELNET_EV_DATA:
      codec.decoded_.clear();
      codec.lineEnds_.Feed(bytes(), codec.decoded_);
      if (!codec.decoded_.empty()) codec.toDoor_(codec.decoded_);
      break;
    case TELNET_EV_COMPRESS:
      if (event->compress.state == 1) codec.inflating_ = true;
      break;
    default:
      // Negotiation is answered by libtelnet from the option table; commands
      // such as AYT or BREAK, and protocol errors, mean nothing to a door.
      break;
  }
}
