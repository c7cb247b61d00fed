#include "files_internal.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "hostctl.h"

namespace {

// Test control: bytes each file may take before its writes fail as on a full disk (-1: off).
std::atomic<long long> gWriteLimit{-1};

std::atomic<unsigned> gTemporarySerial{0};

std::string CannotWrite(const std::string& path, int err) {
  return path + ": cannot be written (" + std::strerror(err) + ")";
}

// The file a path finally names: a symbolic link is replaced through, not turned into a file.
std::string Resolve(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string out(real);
  std::free(real);
  return out;
}

// Once the memory cap refused an allocation, what the run made may lack a part; none of it is
// written.
bool OverMemoryCap(const std::string& path, std::string* error) {
  if (hostctl::CapRefusals() == 0) return false;
  if (error) *error = path + ": not written: out of memory (over the memory cap)";
  return true;
}

}  // namespace

namespace hostctl {
void FailFileWritesAfter(LLONG bytes) { gWriteLimit = bytes; }
}  // namespace hostctl

namespace hostfiles {

std::FILE* OpenRegularFile(const std::string& path, bool* notRegular) {
  if (notRegular) *notRegular = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    if (notRegular) *notRegular = stated;
    ::close(fd);
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) ::close(fd);
  return f;
}

bool Sink::Write(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0 && !error_) {
    if (used_ == sizeof buffer_ && !Flush()) break;
    const size_t n = std::min(size, sizeof buffer_ - used_);
    std::memcpy(buffer_ + used_, p, n);
    used_ += n;
    p += n;
    size -= n;
  }
  return !error_;
}

bool Sink::Flush() {
  const char* p = buffer_;
  while (used_ > 0 && !error_) {
    size_t n = used_;
    const long long limit = gWriteLimit.load();
    if (limit >= 0 && written_ + (long long)n > limit) n = size_t(std::max(0LL, limit - written_));
    if (n == 0) {
      error_ = ENOSPC;
      break;
    }
    const ssize_t done = ::write(fd_, p, n);
    if (done < 0) {
      if (errno != EINTR) error_ = errno;
      continue;
    }
    p += done;
    used_ -= size_t(done);
    written_ += done;
  }
  return !error_;
}

bool ReplaceFile(const std::string& path, const std::function<bool(Sink&)>& produce,
                 std::string* error) {
  if (OverMemoryCap(path, error)) return false;
  const std::string target = Resolve(path);
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    if (error) *error = path + " is not a regular file";
    return false;
  }
  // The new file sits in the target's folder so the rename cannot cross file systems.
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = folder + "." + base + "." + std::to_string(::getpid()) + "-" +
                std::to_string(++gTemporarySerial) + ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    if (error) *error = CannotWrite(path, errno);
    return false;
  }

  int err = 0;
  bool produced = false;
  std::unique_ptr<Sink> sink(new (std::nothrow) Sink(fd));
  // A replaced file keeps its permissions; a new one gets the usual ones (0666 less umask).
  if (!sink) err = ENOMEM;
  else if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) err = errno;
  if (!err) {
    try {
      produced = produce(*sink) && sink->Flush();
      err = sink->error_;
    } catch (const std::bad_alloc&) {
      err = ENOMEM;
    }
  }
  sink.reset();
  if (produced && !err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  const bool capped = produced && !err && OverMemoryCap(path, error);
  if (produced && !err && !capped && ::rename(temporary.c_str(), target.c_str()) != 0) err = errno;
  if (!produced || err || capped) {
    ::unlink(temporary.c_str());
    if (err && error) *error = CannotWrite(path, err);
    return false;
  }
  return true;
}

}  // namespace hostfiles
