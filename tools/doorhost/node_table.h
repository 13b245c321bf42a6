// NodeTable: which of the host's nodes carry a caller. A new caller always
// gets the lowest free node, as a BBS hands out its lines. Nodes count from 1.
#pragma once

#include <optional>
#include <vector>

class NodeTable {
 public:
  explicit NodeTable(int nodes);

  // The lowest free node, now taken; nothing when every node is busy.
  std::optional<int> Take();
  // Gives a node back; freeing a node that is free or out of range does nothing.
  void Free(int node);
  bool Busy(int node) const;
  int BusyCount() const;
  int size() const { return static_cast<int>(busy_.size()); }

 private:
  std::vector<bool> busy_;  // index node - 1
};
