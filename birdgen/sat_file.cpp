/*
 * Checks for and carries out the replacement of a whole file. Both entry points first resolve a
 * symbolic link, so they judge and change the same target and directory. Nothing is remembered
 * between them: can_write's answer may be stale by the time replace_file runs, which reports its
 * own failures.
 */
#include "birdgen/sat_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A sat.dat that is a symbolic link stays one: the file it names is replaced.
bool resolve_target(const char* path, std::string* target) {
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = realpath(path, nullptr);
    if (real == nullptr) return false;
    *target = real;
    std::free(real);
  } else {
    *target = path;
  }
  return true;
}

bool write_all(int fd, const char* data, size_t bytes) {
  while (bytes > 0) {
    const ssize_t n = write(fd, data, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // write may take fewer bytes than asked; go on with the rest.
    data += n;
    bytes -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool can_write(const char* path) {
  std::string target;
  if (!resolve_target(path, &target)) return false;
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) return false;
  } else if (errno != ENOENT) {
    // Only a missing file goes on to the directory check; any other stat error counts as not
    // writable.
    return false;
  }
  return access(directory_of(target).c_str(), W_OK | X_OK) == 0;
}

bool replace_file(const char* path, const void* data, size_t bytes) {
  std::string target;
  if (!resolve_target(path, &target)) return false;
  // Beside the resolved target, because rename cannot cross file systems: process 812 writes
  // sat.dat.812.tmp.
  const std::string temp = target + "." + std::to_string(getpid()) + ".tmp";
  // A leftover of a run that was killed is ours to replace. 0666 so that a
  // new file gets the permissions the umask gives it.
  unlink(temp.c_str());
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat old;
  bool ok = true;
  if (stat(target.c_str(), &old) == 0) {
    ok = fchmod(fd, old.st_mode & 07777) == 0;
    (void)!fchown(fd, old.st_uid, old.st_gid);
  }
  ok = ok && write_all(fd, static_cast<const char*>(data), bytes);
  ok = ok && fsync(fd) == 0;
  // Closes even after an earlier failure, and a close error also prevents the rename.
  ok = (close(fd) == 0) && ok;
  ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // The rename changes the directory, so that is flushed too; a failure here is ignored, as the
  // new file is already in place.
  const int dir = open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)fsync(dir);
    close(dir);
  }
  return true;
}
