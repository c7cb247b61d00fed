#include "files_internal.h"

#include <fcntl.h>
#include <poll.h>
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

// The descriptor a path names when it is one of this process's by name: a number in the folder
// /proc/<pid>/fd (reached as /dev/fd, /proc/self/fd, /proc/thread-self/fd or the task's own); -1
// for any other path.
int OwnDescriptor(const std::string& folder, const std::string& base) {
  if (base.empty() || base.size() > 9 || base.find_first_not_of("0123456789") != std::string::npos) return -1;
  char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (!real) return -1;
  const std::string in(real);
  std::free(real);
  const std::string proc = "/proc/" + std::to_string(::getpid()) + "/";
  if (in.compare(0, proc.size(), proc) != 0) return -1;
  const std::string rest = in.substr(proc.size());
  const bool task = rest.size() > 8 && rest.compare(0, 5, "task/") == 0 && rest.compare(rest.size() - 3, 3, "/fd") == 0 &&
                    rest.find_first_not_of("0123456789", 5) == rest.size() - 3;
  return rest == "fd" || task ? std::atoi(base.c_str()) : -1;
}

// The path a chain of symbolic links ends at, whether or not a file is there (a dangling link's
// target is where its file will be made); 0 or an errno. A path that reaches one of this
// process's descriptors by name (/dev/stdout, /dev/fd/N, /proc/self/fd/N, a link to one) stops
// there with *stream its number (else -1): the descriptor's own link names the open file, whose
// path a rename would replace under the stream.
int ResolveLinks(const std::string& path, std::string* out, int* stream) {
  std::string p = path;
  *stream = -1;
  for (int depth = 0; depth <= 40; ++depth) {
    std::string folder, base;
    Split(p, &folder, &base);
    *stream = OwnDescriptor(folder, base);
    struct stat st;
    if (*stream >= 0 || ::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *out = p;
      return 0;
    }
    char link[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), link, sizeof link);
    if (n < 0) return errno;
    if (size_t(n) >= sizeof link) return ENAMETOOLONG;
    p = link[0] == '/' ? std::string(link, size_t(n)) : folder + std::string(link, size_t(n));
  }
  return ELOOP;
}

// --- Streams ------------------------------------------------------------------------------------

// Where the writes to streams 0..2 go when the program moved its own lines off one
// (hostctl::MoveStream); -1: the stream's own descriptor.
std::atomic<int> gMovedStreams[3] = {{-1}, {-1}, {-1}};

int Descriptor(int stream) {
  const int moved = stream >= 0 && stream < 3 ? gMovedStreams[stream].load() : -1;
  return moved >= 0 ? moved : stream;
}

// Standard input is never written; another descriptor must be open for writing.
bool CheckStream(const std::string& path, int stream, std::string* error) {
  if (stream == 0) {
    if (error) *error = path + " is standard input";
    return false;
  }
  const int flags = ::fcntl(Descriptor(stream), F_GETFL);
  if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) return true;
  if (error) *error = CannotWrite(path, EBADF);
  return false;
}

// An unnamed file in the temporary folder that keeps a stream's bytes until they are sent: a
// signal leaves nothing of it behind.
int StreamTemporary() {
  const char* env = std::getenv("TMPDIR");
  const std::string folder = env && *env ? env : "/tmp";
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string name = folder + "/.stream-XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

// Copies the whole of file `from` to descriptor `to`; 0 or an errno (EINTR after a stop).
int SendBytes(int from, int to) {
  if (::lseek(from, 0, SEEK_SET) != 0) return errno;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n == 0) return 0;
    if (n < 0 && errno != EINTR) return errno;
    for (ssize_t done = 0; n > 0 && done < n;) {
      if (hoststop::Requested()) return EINTR;
      const ssize_t w = ::write(to, buffer + done, size_t(n - done));
      if (w >= 0) {
        done += w;
      } else if (errno == EAGAIN) {
        // A descriptor the caller made non-blocking is waited on.
        pollfd wait = {to, POLLOUT, 0};
        ::poll(&wait, 1, 100);
      } else if (errno != EINTR) {
        return errno;
      }
    }
  }
}

struct Target {
  std::string path;  // the file the path finally names
  int stream = -1;   // or the descriptor it names
  bool exists = false;
  mode_t mode = 0;
};

bool CheckTarget(const std::string& path, Target* t, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (const int err = ResolveLinks(path, &t->path, &t->stream)) return fail(CannotWrite(path, err));
  if (t->stream >= 0) return CheckStream(path, t->stream, error);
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
  // target with its folder made absolute and free of links, to match reads and later writes; a
  // stream's "/dev/fd/<n>"
  std::string canonical;
  TempNode* node;
  int stream = -1;  // a stream's number, its bytes held in the unnamed file `bytes` until sent
  int bytes = -1;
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

std::string Canonical(const Target& t) {
  return t.stream >= 0 ? "/dev/fd/" + std::to_string(t.stream) : Canonical(t.path);
}

// Once the memory cap refused an allocation, what the run made may lack a part; none of it is
// written.
bool OverMemoryCap(const std::string& path, std::string* error) {
  if (hostctl::CapRefusals() == 0) return false;
  if (error) *error = path + ": not written: out of memory (over the memory cap)";
  return true;
}

// The temporary of the last held write to path, to be read in its place. Allocates nothing when
// nothing is held (readers promise not to throw); false when path has no held write. A stream's
// held bytes are not read back: the path reads what the stream is.
bool HeldTemporary(const std::string& path, std::string* temporary) {
  std::lock_guard<std::mutex> lock(gHeldMutex);
  if (gHeld.empty()) return false;
  try {
    std::string target;
    int stream = -1;
    if (ResolveLinks(path, &target, &stream) != 0 || stream >= 0) return false;
    const std::string canonical = Canonical(target);
    for (auto h = gHeld.rbegin(); h != gHeld.rend(); ++h) {
      if (h->stream >= 0 || h->canonical != canonical) continue;
      *temporary = h->temporary;
      return true;
    }
  } catch (const std::bad_alloc&) {
  }
  return false;
}

// A second held write to a file already held would put only itself in place, the first one's
// bytes lost: refused before its work, "<first path> and <path> name one file".
bool HeldTwice(const std::string& path, const std::string& canonical, std::string* error) {
  std::lock_guard<std::mutex> lock(gHeldMutex);
  if (!gHolding) return false;
  for (const Held& h : gHeld) {
    if (h.canonical != canonical) continue;
    if (error) *error = h.given + " and " + path + " name one file";
    return true;
  }
  return false;
}

// Sends the held streams not sent yet, in the order written; false at the first that fails, with
// its message. gHeldMutex is held.
bool SendStreams(std::string* error) {
  for (Held& h : gHeld) {
    if (h.bytes < 0) continue;
    const int err = SendBytes(h.bytes, Descriptor(h.stream));
    ::close(h.bytes);
    h.bytes = -1;
    if (err) {
      if (error) *error = err == EINTR && hoststop::Requested() ? Interrupted(h.given) : CannotWrite(h.given, err);
      return false;
    }
  }
  return true;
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

LONG NamedStream(const std::string& path) {
  std::string target;
  int stream = -1;
  return ResolveLinks(path, &target, &stream) == 0 ? stream : -1;
}

void MoveStream(LONG stream, int fd) {
  if (stream >= 0 && stream < 3) gMovedStreams[stream] = fd;
}

std::string OutputFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::string target;
  int stream = -1;
  if (ResolveLinks(path, &target, &stream) != 0) target = path;
  if (stream >= 0) {
    // The open file behind the descriptor: a file's path, or the kernel's name of a pipe, socket
    // or terminal, so that two streams into one pipe, or a stream into a file another output
    // names, are one file.
    char behind[PATH_MAX];
    const std::string fd = "/proc/self/fd/" + std::to_string(Descriptor(stream));
    const ssize_t n = ::readlink(fd.c_str(), behind, sizeof behind - 1);
    if (n <= 0) return "/dev/fd/" + std::to_string(stream);
    target.assign(behind, size_t(n));
    if (target[0] != '/') return target;
  }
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

Bool SendHeldStreams(std::string* error) {
  std::lock_guard<std::mutex> lock(gHeldMutex);
  return SendStreams(error) ? TRUE : FALSE;
}

Bool ReplaceHeldFiles(std::string* error) {
  std::lock_guard<std::mutex> lock(gHeldMutex);
  gHolding = false;
  bool ok = SendStreams(error);
  for (Held& h : gHeld) {
    if (h.stream >= 0) {
      if (h.bytes >= 0) ::close(h.bytes);
      continue;
    }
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
    if (h.bytes >= 0) ::close(h.bytes);
    if (h.stream < 0) ::unlink(h.temporary.c_str());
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

// The writers' access to the sink they make.
struct SinkOwner {
  // Runs produce over a sink on fd, which may hold `limit` bytes (-1: any); the errno of the
  // failure (0 for none, also when produce gave up with *produced false). An exception other
  // than std::bad_alloc passes on after `undo`.
  static int Produce(int fd, long long limit, const std::function<bool(Sink&)>& produce, bool* produced,
                     bool* stopped, const std::function<void()>& undo);
};

int SinkOwner::Produce(int fd, long long limit, const std::function<bool(Sink&)>& produce, bool* produced,
                       bool* stopped, const std::function<void()>& undo) {
  *produced = *stopped = false;
  std::unique_ptr<Sink> sink(new (std::nothrow) Sink(fd, limit));
  if (!sink) return ENOMEM;
  try {
    *produced = produce(*sink) && sink->Flush();
    *stopped = sink->stopped_;
    return sink->error_;
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  } catch (...) {
    // Any other failure of the producer is the caller's to handle; the file stays as it was.
    sink.reset();
    undo();
    throw;
  }
}

namespace {

// A file finished in full: not after a stop that came after its last block, nor after a refusal
// of the memory cap meanwhile (the error says so).
int Finished(const std::string& path, bool* produced, bool* stopped, std::string* error) {
  if (*produced && hoststop::Requested()) {
    *stopped = true;
    return EINTR;
  }
  if (*produced && OverMemoryCap(path, error)) *produced = false;
  return 0;
}

// A stream cannot be replaced: its bytes are kept in an unnamed file and sent whole once written
// (held: once the caller puts every held file in place), so a write that fails sends nothing.
bool WriteStream(const std::string& path, const Target& target, long long limit,
                 const std::function<bool(Sink&)>& produce, std::string* error) {
  const int fd = StreamTemporary();
  if (fd < 0) {
    if (error) *error = CannotWrite(path, errno);
    return false;
  }
  bool produced = false, stopped = false;
  int err = SinkOwner::Produce(fd, limit, produce, &produced, &stopped, [&] { ::close(fd); });
  if (!err) err = Finished(path, &produced, &stopped, error);
  if (produced && !err) {
    std::lock_guard<std::mutex> lock(gHeldMutex);
    if (gHolding) {
      try {
        gHeld.push_back(Held{path, "", "", Canonical(target), nullptr, target.stream, fd});
        return true;
      } catch (const std::bad_alloc&) {
        err = ENOMEM;
      }
    }
  }
  if (produced && !err) err = SendBytes(fd, Descriptor(target.stream));
  ::close(fd);
  if (!produced || err) {
    if (err && error) *error = stopped || (err == EINTR && hoststop::Requested()) ? Interrupted(path) : CannotWrite(path, err);
    return false;
  }
  return true;
}

}  // namespace

bool ReplaceFile(const std::string& path, const std::function<bool(Sink&)>& produce,
                 std::string* error) {
  if (hoststop::Requested()) {
    if (error) *error = Interrupted(path);
    return false;
  }
  if (OverMemoryCap(path, error)) return false;
  Target target;
  if (!CheckTarget(path, &target, error)) return false;
  const std::string canonical = Canonical(target);
  if (HeldTwice(path, canonical, error)) return false;
  const long number = ++gFilesStarted;
  const long long limit = number >= gFailFrom.load() ? gWriteLimit.load() : -1;
  if (target.stream >= 0) return WriteStream(path, target, limit, produce, error);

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

  bool produced = false, stopped = false;
  // A replaced file keeps its permissions; a new one gets the usual ones (0666 less umask).
  int err = target.exists && ::fchmod(fd, target.mode) != 0 ? errno : 0;
  if (!err) {
    err = SinkOwner::Produce(fd, limit, produce, &produced, &stopped, [&] {
      ::close(fd);
      ::unlink(temporary.c_str());
      Release(node);
    });
  }
  if (produced && !err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err) err = Finished(path, &produced, &stopped, error);
  if (produced && !err) {
    std::lock_guard<std::mutex> lock(gHeldMutex);
    if (gHolding) {
      try {
        gHeld.push_back(Held{path, temporary, target.path, canonical, node});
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
