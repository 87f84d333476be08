// sat.dat on disk, for the generator.
#pragma once
#include <cstddef>

// Whether a write of path can succeed, found without creating or changing it:
// an existing file must be a regular file we may write, and its directory one
// we may create the replacement in.
bool can_write(const char* path);

// Replaces path whole with the bytes: written to a temporary file in the same
// directory, flushed to disk and renamed over it, so that a failure leaves the
// old table intact. True on success.
bool replace_file(const char* path, const void* data, size_t bytes);
