// Files the host reads and writes for the user (OBJ meshes, images, resources). Every writer goes
// through ReplaceFile, so a write that fails part of the way never damages what was there.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace hostfiles {

// Opens path for reading when it names a regular file (symbolic links followed); folders,
// devices, pipes and sockets are refused, as reading one could block, never end (/dev/zero) or
// mean something else. The open cannot block and the check is made on what was opened. NULL
// when it fails: *notRegular then tells a refused kind from a file that cannot be opened. A
// target whose new content is held (hostctl::HoldFileWrites) is read from its temporary.
std::FILE* OpenRegularFile(const std::string& path, bool* notRegular);

// The bytes of the file being written, in order. Writes are buffered; the first failure is kept
// and every later write answers false. A stop the user asked for (hostctl::RequestStop) is a
// failure too.
class Sink {
 public:
  bool Write(const void* data, size_t size);
  bool Failed() const { return error_ != 0; }

 private:
  friend struct SinkOwner;
  Sink(int fd, long long limit) : fd_(fd), limit_(limit) {}
  bool Flush();

  int fd_;
  long long limit_;  // bytes the file may take before its writes fail as on a full disk; -1: none
  int error_ = 0;    // errno of the first failure
  bool stopped_ = false;
  long long written_ = 0;
  size_t used_ = 0;
  char buffer_[1 << 15];
};

// Replaces the regular file at path (or makes it) with what produce writes to the sink. The
// target is checked first (hostctl::CheckWritable: an existing target must be a regular file
// the process may write and replace, its folder must exist and be writable). The bytes go to a new file
// beside the target, which is flushed to the disk and closed and only then renamed over the
// target (or held until hostctl::ReplaceHeldFiles), every step checked; on any failure only the
// new file is removed and the target stays exactly as it was. produce answers false to give up:
// when the sink had not failed, the producer has set *error itself. An exception produce throws
// (other than std::bad_alloc, which reads as "Cannot allocate memory") passes on after the new
// file is closed and removed. Failures read "<path> is not
// a regular file", "<path>: cannot be written (<reason>)" or, after a stop, "<path>:
// interrupted". A symbolic link is followed, dangling or not: the file it names is replaced or
// made and the link stays. The new file's name stays within the folder's name limit, however
// long the target's name. A path that names one of the process's descriptors (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N; hostctl::NamedStream) is a stream: its bytes go to an unnamed
// temporary file and are sent to the descriptor whole once written (held: when the held files go
// into place); standard input is refused ("<path> is standard input"). A held write to a file
// already held is refused: "<first path> and <path> name one file".
bool ReplaceFile(const std::string& path, const std::function<bool(Sink&)>& produce,
                 std::string* error);

}  // namespace hostfiles
