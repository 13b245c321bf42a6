// What a lower layer of the kit does when it must call a layer above it that
// never registered: the kit was put together without that layer. It fails
// there and then, saying which calls are missing, rather than through a null
// pointer.
#pragma once

#include <stdexcept>
#include <string>

[[noreturn]] inline void MissingLayer(const char* calls) {
  throw std::logic_error(std::string("the door kit was started without the layer that provides ") + calls);
}
