#include "files_internal.h"

#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "hostctl.h"
#include "stop_internal.h"

namespace {

// Test control: bytes each file may take before its writes fail as on a full disk (-1: off),
// from the file numbered gFailFrom on (files counted from the control's call).
std::atomic<long long> gWriteLimit{-1};
std::atomic<long> gFailFrom{1};
std::atomic<long> gFilesStarted{0};

std::atomic<unsigned> gTemporarySerial{0};

std::string CannotWrite(const std::string& path, int err) {
  return path + ": cannot be written (" + std::strerror(err) + ")";
}

std::string Interrupted(const std::string& path) { return path + ": interrupted"; }

// --- Temporaries a signal handler can remove ----------------------------------------------------

// The name of each temporary sits in a node of a list that only grows: a signal handler walks it
// and unlinks the names of live nodes, touching nothing else. A dead node is reused for a later
// temporary once no handler is walking, so the list stays as long as the most temporaries that
// ever existed at once.
struct TempNode {
  std::atomic<TempNode*> next{nullptr};
  std::atomic<bool> live{false};
  size_t capacity = 0;
  char* path = nullptr;  // capacity bytes, the name NUL-terminated
};

std::atomic<TempNode*> gTemps{nullptr};
std::atomic<int> gWalkers{0};  // handlers walking the list now
std::mutex gTempsMutex;        // between registering threads; a handler never takes it

// NULL when memory is short: the temporary then works, only a signal cannot remove it.
TempNode* Register(const std::string& path) {
  std::lock_guard<std::mutex> lock(gTempsMutex);
  TempNode* node = nullptr;
  for (TempNode* n = gTemps.load(); n && !node; n = n->next.load())
    if (!n->live.load() && n->capacity > path.size()) node = n;
  const bool fresh = !node;
  if (fresh) {
    node = new (std::nothrow) TempNode;
    if (!node) return nullptr;
    node->capacity = std::max<size_t>(path.size() + 1, 256);
    node->path = static_cast<char*>(std::malloc(node->capacity));
    if (!node->path) {
      delete node;
      return nullptr;
    }
  } else {
    // A handler that saw the node live before may still be reading its old name.
    while (gWalkers.load() > 0) sched_yield();
  }
  std::memcpy(node->path, path.c_str(), path.size() + 1);
  // Live only once the name is whole; in the list only once live.
  node->live.store(true);
  if (fresh) {
    node->next.store(gTemps.load());
    gTemps.store(node);
  }
  return node;
}

void Release(TempNode* node) {
  if (node) node->live.store(false);
}

// --- Targets ------------------------------------------------------------------------------------

// The folder part of a path with its slash ("" for a bare name) and the name after it.
void Split(const std::string& path, std::string* folder, std::string* base) {
  const size_t slash = path.rfind('/');
  *folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  *base = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path a chain of symbolic links ends at, whether or not a file is there (a dangling link's
// target is where its file will be made); 0 or an errno.
int ResolveLinks(const std::string& path, std::string* out) {
  std::string p = path;
  for (int depth = 0; depth <= 40; ++depth) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *out = p;
      return 0;
    }
    char link[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), link, sizeof link);
    if (n < 0) return errno;
    if (size_t(n) >= sizeof link) return ENAMETOOLONG;
    std::string folder, base;
    Split(p, &folder, &base);
    p = link[0] == '/' ? std::string(link, size_t(n)) : folder + std::string(link, size_t(n));
  }
  return ELOOP;
}

struct Target {
  std::string path;  // the file the path finally names
  bool exists = false;
  mode_t mode = 0;
};

bool CheckTarget(const std::string& path, Target* t, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (const int err = ResolveLinks(path, &t->path)) return fail(CannotWrite(path, err));
  struct stat st;
  uid_t owner = 0;
  if (::stat(t->path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return fail(path + " is not a regular file");
    // Replacing goes through the folder, which would let a read-only file be replaced silently.
    if (::faccessat(AT_FDCWD, t->path.c_str(), W_OK, AT_EACCESS) != 0) return fail(CannotWrite(path, errno));
    t->exists = true;
    t->mode = st.st_mode & 07777;
    owner = st.st_uid;
  } else if (errno != ENOENT) {
    return fail(CannotWrite(path, errno));
  }
  std::string folder, base;
  Split(t->path, &folder, &base);
  if (folder.empty()) folder = ".";
  if (base.empty()) return fail(CannotWrite(path, EISDIR));
  if (::stat(folder.c_str(), &st) != 0) return fail(CannotWrite(path, errno));
  if (!S_ISDIR(st.st_mode)) return fail(CannotWrite(path, ENOTDIR));
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return fail(CannotWrite(path, errno));
  // In a sticky folder (as /tmp) only the file's owner, the folder's owner or root may replace a
  // file, however writable it is: the rename at the end would be refused after all the work, and
  // after the held files renamed before it.
  const uid_t me = ::geteuid();
  if (t->exists && (st.st_mode & S_ISVTX) && me != 0 && me != owner && me != st.st_uid)
    return fail(CannotWrite(path, EPERM));
  return true;
}

// ".<name>.<pid>-<n>.tmp" in the target's folder, the name cut short (at a character boundary of
// UTF-8) when the whole would pass the folder's limit on a name.
std::string TemporaryName(const std::string& target) {
  std::string folder, base;
  Split(target, &folder, &base);
  const std::string suffix =
      "." + std::to_string(::getpid()) + "-" + std::to_string(++gTemporarySerial) + ".tmp";
  long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  const size_t room = size_t(limit) > suffix.size() + 2 ? size_t(limit) - suffix.size() - 1 : 1;
  size_t cut = std::min(base.size(), room);
  while (cut > 0 && cut < base.size() && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
  return folder + "." + base.substr(0, cut) + suffix;
}

// --- Held writes --------------------------------------------------------------------------------

struct Held {
  std::string given;      // the path as the writer named it, for messages
  std::string temporary;
  std::string target;     // the file the path names
  std::string canonical;  // target with its folder made absolute and free of links, to match reads
  TempNode* node;
};

std::mutex gHeldMutex;
bool gHolding = false;
std::vector<Held> gHeld;

std::string Canonical(const std::string& target) {
  std::string folder, base;
  Split(target, &folder, &base);
  char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (!real) return target;
  std::string out = std::string(real) + "/" + base;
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

// The temporary of the last held write to path, to be read in its place. Allocates nothing when
// nothing is held (readers promise not to throw); false when path has no held write.
bool HeldTemporary(const std::string& path, std::string* temporary) {
  std::lock_guard<std::mutex> lock(gHeldMutex);
  if (gHeld.empty()) return false;
  try {
    std::string target;
    if (ResolveLinks(path, &target) != 0) return false;
    const std::string canonical = Canonical(target);
    for (auto h = gHeld.rbegin(); h != gHeld.rend(); ++h) {
      if (h->canonical != canonical) continue;
      *temporary = h->temporary;
      return true;
    }
  } catch (const std::bad_alloc&) {
  }
  return false;
}

}  // namespace

namespace hostctl {

void FailFileWritesAfter(LLONG bytes, LONG fromFile) {
  gFilesStarted = 0;
  gFailFrom = fromFile;
  gWriteLimit = bytes;
}

Bool CheckWritable(const std::string& path, std::string* error) {
  Target t;
  return CheckTarget(path, &t, error) ? TRUE : FALSE;
}

Bool WritesRefusedForMemory(const std::string& path, std::string* error) {
  return OverMemoryCap(path, error) ? TRUE : FALSE;
}

std::string OutputFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::string target;
  if (ResolveLinks(path, &target) != 0) target = path;
  std::error_code ec;
  const fs::path absolute = fs::absolute(target, ec);
  if (ec) return target;
  const fs::path canonical = fs::weakly_canonical(absolute, ec);
  return (ec ? absolute.lexically_normal() : canonical).string();
}

void HoldFileWrites() {
  std::lock_guard<std::mutex> lock(gHeldMutex);
  gHolding = true;
}

Bool ReplaceHeldFiles(std::string* error) {
  std::lock_guard<std::mutex> lock(gHeldMutex);
  gHolding = false;
  bool ok = true;
  for (Held& h : gHeld) {
    if (ok && ::rename(h.temporary.c_str(), h.target.c_str()) != 0) {
      ok = false;
      if (error) *error = CannotWrite(h.given, errno);
    }
    if (!ok) ::unlink(h.temporary.c_str());
    Release(h.node);
  }
  gHeld.clear();
  return ok ? TRUE : FALSE;
}

void DiscardHeldFiles() {
  std::lock_guard<std::mutex> lock(gHeldMutex);
  gHolding = false;
  for (Held& h : gHeld) {
    ::unlink(h.temporary.c_str());
    Release(h.node);
  }
  gHeld.clear();
}

void RemoveTemporaries() {
  gWalkers.fetch_add(1);
  for (TempNode* n = gTemps.load(); n; n = n->next.load())
    if (n->live.load()) ::unlink(n->path);
  gWalkers.fetch_sub(1);
}

}  // namespace hostctl

namespace hostfiles {

std::FILE* OpenRegularFile(const std::string& path, bool* notRegular) {
  if (notRegular) *notRegular = false;
  std::string held;
  const int fd = ::open(HeldTemporary(path, &held) ? held.c_str() : path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
  if (!error_ && hoststop::Requested()) {
    stopped_ = true;
    error_ = EINTR;
  }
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
    if (limit_ >= 0 && written_ + (long long)n > limit_) n = size_t(std::max(0LL, limit_ - written_));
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
    hoststop::Reach("write");
  }
  return !error_;
}

bool ReplaceFile(const std::string& path, const std::function<bool(Sink&)>& produce,
                 std::string* error) {
  if (hoststop::Requested()) {
    if (error) *error = Interrupted(path);
    return false;
  }
  if (OverMemoryCap(path, error)) return false;
  Target target;
  if (!CheckTarget(path, &target, error)) return false;
  const long number = ++gFilesStarted;
  const long long limit = number >= gFailFrom.load() ? gWriteLimit.load() : -1;

  // The new file sits in the target's folder so the rename cannot cross file systems. Its name
  // is registered before it exists, so that a signal arriving at any moment can remove it.
  std::string temporary;
  TempNode* node = nullptr;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryName(target.path);
    Release(node);
    node = Register(temporary);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int err = errno;
    Release(node);
    if (error) *error = CannotWrite(path, err);
    return false;
  }

  int err = 0;
  bool produced = false, stopped = false;
  std::unique_ptr<Sink> sink(new (std::nothrow) Sink(fd, limit));
  // A replaced file keeps its permissions; a new one gets the usual ones (0666 less umask).
  if (!sink) err = ENOMEM;
  else if (target.exists && ::fchmod(fd, target.mode) != 0) err = errno;
  if (!err) {
    try {
      produced = produce(*sink) && sink->Flush();
      err = sink->error_;
      stopped = sink->stopped_;
    } catch (const std::bad_alloc&) {
      err = ENOMEM;
    } catch (...) {
      // Any other failure of the producer is the caller's to handle; the file stays as it was.
      sink.reset();
      ::close(fd);
      ::unlink(temporary.c_str());
      Release(node);
      throw;
    }
  }
  sink.reset();
  if (produced && !err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  // A stop that came after the last block still keeps the target as it was.
  if (produced && !err && hoststop::Requested()) stopped = true, err = EINTR;
  // So does a refusal of the memory cap meanwhile (the error says so).
  if (produced && !err && OverMemoryCap(path, error)) produced = false;
  if (produced && !err) {
    std::lock_guard<std::mutex> lock(gHeldMutex);
    if (gHolding) {
      try {
        gHeld.push_back(Held{path, temporary, target.path, Canonical(target.path), node});
        return true;
      } catch (const std::bad_alloc&) {
        err = ENOMEM;
      }
    }
  }
  if (produced && !err && ::rename(temporary.c_str(), target.path.c_str()) != 0) err = errno;
  if (!produced || err) ::unlink(temporary.c_str());
  Release(node);
  if (!produced || err) {
    if (err && error) *error = stopped ? Interrupted(path) : CannotWrite(path, err);
    return false;
  }
  return true;
}

}  // namespace hostfiles
