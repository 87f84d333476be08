/*
 * Reads files directly and replaces them whole through a temporary file. A replacement runs from
 * dos_replace_begin through the dos_replace_write calls to dos_replace_commit, which closes the
 * descriptor and frees the object whether it succeeds or not. The dos_replace object carries the
 * descriptor, both paths and the next offset between the calls. A failed write marks it, and the
 * commit then deletes the temporary instead of renaming it. A service_guard in the public calls
 * keeps a tick from switching processes halfway.
 */
#include "platform/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cpu.h"

struct dos_file {
  int fd;
};

struct dos_replace {
  int fd;
  std::string target;
  std::string temp;
  off_t pos;
  bool failed;
};

namespace {

// Copy buffer for keep_rest. Host calls never switch processes, so one
// buffer serves every replacement.
char copy_buffer[16384];
unsigned temp_serial = 0;

// Writes at an explicit offset and leaves the descriptor's own position alone. A short write goes
// on with the remainder; a write of 0 bytes counts as a failure, or the loop might never end.
bool write_all(int fd, const char* data, size_t bytes, off_t pos) {
  while (bytes > 0) {
    const ssize_t n = pwrite(fd, data, bytes, pos);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    bytes -= static_cast<size_t>(n);
    pos += n;
  }
  return true;
}

// Fills the temporary from offset 0 while the replacement's pos stays 0, so later writes land on
// top of the copied bytes and whatever lies beyond them survives.
bool copy_contents(const std::string& from, int to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  off_t pos = 0;
  bool ok = true;
  for (;;) {
    const ssize_t n = read(in, copy_buffer, sizeof copy_buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!write_all(to, copy_buffer, static_cast<size_t>(n), pos)) {
      ok = false;
      break;
    }
    pos += n;
  }
  close(in);
  return ok;
}

// "a/b.dat" gives "a", "/b.dat" gives "/" and "b.dat" gives ".".
std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A data file that is a symbolic link stays one: the file it names is
// replaced, as an in-place write would have changed it.
bool resolve_target(const char* path, std::string* target) {
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = realpath(path, nullptr);
    // A link whose target does not exist ends here, and the replacement is not started.
    if (real == nullptr) return false;
    *target = real;
    std::free(real);
  } else {
    *target = path;
  }
  return true;
}

// Created with 0666 so that a new data file gets the permissions the umask
// would give it from "wb".
int create_temp(const std::string& target, std::string* temp) {
  // The temporary sits beside the target because rename works only within one file system.
  const std::string dir = directory_of(target);
  const size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp = dir + "/." + base + "." + std::to_string(getpid()) + "-" +
            std::to_string(temp_serial++) + ".tmp";
    const int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL refuses a name already taken, and only that error is worth another serial number; any
    // other is returned at once as a negative descriptor.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void sync_directory(const std::string& target) {
  const int fd = open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The rename is done; a file system that cannot sync a directory still
  // holds the new file.
  (void)fsync(fd);
  close(fd);
}

}  // namespace

dos_file* dos_open_read(const char* path) {
  service_guard in_service;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return new dos_file{fd};
}

// One host read may return less than asked, so it repeats until bytes are in. An error after some
// data still returns the count so far.
int32_t dos_file_read(dos_file* file, void* buffer, int32_t bytes) {
  service_guard in_service;
  char* out = static_cast<char*>(buffer);
  int32_t total = 0;
  while (total < bytes) {
    const ssize_t n = read(file->fd, out + total, static_cast<size_t>(bytes - total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<int32_t>(n);
  }
  return total;
}

int32_t dos_file_length(dos_file* file) {
  service_guard in_service;
  struct stat st;
  if (fstat(file->fd, &st) != 0) return 0;
  // A length beyond int32_t is reported as INT32_MAX.
  return st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
}

int dos_close(dos_file* file) {
  service_guard in_service;
  const int result = close(file->fd);
  delete file;
  return result == 0 ? 0 : -1;
}

dos_replace* dos_replace_begin(const char* path, replace_kind kind) {
  service_guard in_service;
  std::string target;
  if (!resolve_target(path, &target)) return nullptr;
  struct stat old;
  const bool exists = stat(target.c_str(), &old) == 0;
  // Renaming over a device or other special file would put a plain file in its place, so only
  // regular files are accepted.
  if (exists && !S_ISREG(old.st_mode)) return nullptr;
  if (kind == replace_kind::keep_rest && !exists) return nullptr;

  std::string temp;
  const int fd = create_temp(target, &temp);
  if (fd < 0) return nullptr;
  bool ok = true;
  if (exists) {
    // The new file keeps the old one's permissions and, where we may, owner.
    ok = fchmod(fd, old.st_mode & 07777) == 0;
    (void)!fchown(fd, old.st_uid, old.st_gid);
  }
  if (ok && kind == replace_kind::keep_rest) ok = copy_contents(target, fd);
  if (!ok) {
    close(fd);
    unlink(temp.c_str());
    return nullptr;
  }
  return new dos_replace{fd, std::move(target), std::move(temp), 0, false};
}

int dos_replace_write(dos_replace* replace, const void* data, int32_t bytes) {
  if (replace == nullptr) return -1;
  service_guard in_service;
  if (replace->failed || bytes < 0 ||
      !write_all(replace->fd, static_cast<const char*>(data), static_cast<size_t>(bytes),
                 replace->pos)) {
    replace->failed = true;
    return -1;
  }
  replace->pos += bytes;
  return 0;
}

int dos_replace_commit(dos_replace* replace) {
  if (replace == nullptr) return -1;
  service_guard in_service;
  bool ok = !replace->failed;
  // The data must reach the disk before the rename; otherwise a crash could leave the target's
  // name on an incomplete file.
  ok = ok && fsync(replace->fd) == 0;
  // The close stands first in the expression so that it runs after an earlier failure too.
  ok = (close(replace->fd) == 0) && ok;
  ok = ok && rename(replace->temp.c_str(), replace->target.c_str()) == 0;
  if (ok) {
    sync_directory(replace->target);
  } else {
    unlink(replace->temp.c_str());
  }
  delete replace;
  return ok ? 0 : -1;
}
