// File access through the standard library, as DOS programs have it: files
// opened for reading, and files replaced whole. A replacement is written to a
// temporary file in the same directory, flushed to disk and renamed over the
// old file, so a crash, a kill or a full disk in the middle leaves the old
// file as it was.
#pragma once
#include <cstdint>

// An open file, read only.
struct dos_file;

// nullptr when the file does not exist or cannot be read.
dos_file* dos_open_read(const char* path);
// Reads up to bytes; returns how many were read (fewer only at the end of the
// file or on an error).
int32_t dos_file_read(dos_file* file, void* buffer, int32_t bytes);
// The file's length in bytes.
int32_t dos_file_length(dos_file* file);
// 0 on success.
int dos_close(dos_file* file);

enum class replace_kind : uint8_t {
  whole,      // the new file holds only what is written (as "wb")
  keep_rest,  // writes go over the old bytes from offset 0 and the rest of
              // the old file stays (as "r+b"); the old file must exist
};

// A replacement in progress.
struct dos_replace;

// nullptr when the replacement cannot be started (for keep_rest also when the
// file does not exist); the other two calls take that as a failure.
dos_replace* dos_replace_begin(const char* path, replace_kind kind);
// Writes the bytes at the next position. 0 on success; after a failure every
// later write and the commit fail too.
int dos_replace_write(dos_replace* replace, const void* data, int32_t bytes);
// Puts the new file in place of the old one and ends the replacement. 0 on
// success; on failure the old file is left whole and the temporary removed.
int dos_replace_commit(dos_replace* replace);
