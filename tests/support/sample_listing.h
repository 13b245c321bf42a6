// The nine sample entries shipped in data/door/, newest first, as the
// listing shows them.
#pragma once

#include <vector>

struct SampleEntry {
  const char* title;
  const char* channel;
  const char* time;
  const char* day;
};

inline const std::vector<SampleEntry>& SampleEntries() {
  static const std::vector<SampleEntry> entries = {
      {"Coronation Street", "iTV", "19:30", "Monday"},
      {"Match of the Day", "BBc 1", "22:30", "Saturday"},
      {"Star Trek: The Next Generation", "BBc 2", "18:00", "Wed"},
      {"The X-Files", "Sky 1", "21:00", "Friday"},
      {"Brookside", "Channel 4", "20:00", "Tuesday"},
      {"Monday Night Football", "S Sport 1", "01:00", "Tuesday"},
      {"Top Gear", "BBc 2", "20:30", "Thursday"},
      {"The Simpsons", "Sky 1", "18:00", "Sunday"},
      {"Wildlife Special: Big Cats", "Discovery", "19:00", "Wed"},
  };
  return entries;
}
