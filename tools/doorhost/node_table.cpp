// The lowest-free-node table behind doorhost's connections.
#include "node_table.h"

#include <algorithm>

NodeTable::NodeTable(int nodes) : busy_(static_cast<std::size_t>(std::max(nodes, 0)), false) {}

std::optional<int> NodeTable::Take() {
  const auto free = std::find(busy_.begin(), busy_.end(), false);
  if (free == busy_.end()) return std::nullopt;
  *free = true;
  return static_cast<int>(free - busy_.begin()) + 1;
}

void NodeTable::Free(int node) {
  if (node >= 1 && node <= size()) busy_[static_cast<std::size_t>(node - 1)] = false;
}

bool NodeTable::Busy(int node) const {
  return node >= 1 && node <= size() && busy_[static_cast<std::size_t>(node - 1)];
}

int NodeTable::BusyCount() const { return static_cast<int>(std::count(busy_.begin(), busy_.end(), true)); }
