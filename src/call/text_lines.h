// Reading the first lines of a text file written by the BBS: lines end in
// CR LF (a lone CR or LF is taken as a line end too), Ctrl-Z (1Ah) ends the
// file as it does for DOS text files.
#pragma once

#include <cstddef>
#include <source_location>
#include <vector>

#include "platform/files/files.h"
#include "util/text.h"

// Up to maxLines lines, each cut to maxLength characters (the rest of a long
// line is skipped, as a read into a short string does). Fewer lines come back
// when the file ends first. A read error is a run-time error.
std::vector<Text> ReadTextLines(FileHandle& file, std::size_t maxLines, std::size_t maxLength,
                                std::source_location where = std::source_location::current());
