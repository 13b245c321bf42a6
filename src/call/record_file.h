// Opening and reading the BBS's record files: the open's result is tested at
// once by the caller; a failed read after a successful open is a run-time
// error with the DOS error number, raised at the reader's own place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <source_location>
#include <span>

#include "platform/files/files.h"
#include "util/text.h"

class DoorCall;

// Opens the first of the paths that opens for reading with the given sharing
// mode; the DOS error of the last attempt when none does (0 on success).
int OpenFirstForReading(DoorCall& door, std::initializer_list<Text> paths, Share share,
                        std::unique_ptr<FileHandle>& out);

// Reads until `into` is full or the file ends; returns how many bytes came.
// Bytes of `into` beyond that keep what they held.
std::size_t ReadBlock(FileHandle& file, std::span<std::uint8_t> into,
                      std::source_location where = std::source_location::current());

// Writes all of `from` at the given offset; a failure is a run-time error.
void WriteBlockAt(FileHandle& file, std::uint64_t offset, std::span<const std::uint8_t> from,
                  std::source_location where = std::source_location::current());
