/*
 * Allocates host blocks with malloc or calloc behind a 16-byte header holding the size and a
 * marker, so each free can take its bytes off atomic totals of outstanding blocks, outstanding
 * bytes and the peak. The hostctl controls at the end let a test fail one numbered allocation or
 * every one from a number on, or cap outstanding bytes. The nothrow new and delete forms use the
 * same path, and MemoryPool takes its chunks from it, freeing pieces only with the whole pool.
 */
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "c4d_memory.h"
#include "hostctl.h"

namespace {

// Each block carries a header so frees can be accounted in bytes; 16 bytes keep the payload
// aligned as malloc's is.
struct alignas(16) BlockHeader {
  size_t size;
  size_t magic;
};
// Written into every live header and zeroed by _GeFree, which aborts when a header lacks it.
constexpr size_t kMagic = 0x6765416c6c6f63ULL;

std::atomic<LLONG> gAllocNumber{0};
// gFailAt fails only the allocation with that number, gFailFrom that one and every later one; 0
// turns either off.
std::atomic<LLONG> gFailAt{0};
std::atomic<LLONG> gFailFrom{0};
std::atomic<LLONG> gFailed{0};
std::atomic<LLONG> gOutstandingBlocks{0};
std::atomic<LLONG> gOutstandingBytes{0};
std::atomic<LLONG> gPeakBytes{0};
std::atomic<LLONG> gCap{0};  // 0: no cap
std::atomic<LLONG> gCapRefused{0};

// Every call takes the next number, failing ones too: after FailAllocation(3) the third call fails
// and the fourth succeeds again.
bool ShouldFail() {
  LLONG n = ++gAllocNumber;
  LLONG at = gFailAt.load(), from = gFailFrom.load();
  if ((at > 0 && n == at) || (from > 0 && n >= from)) {
    ++gFailed;
    return true;
  }
  return false;
}

void* Take(VLONG size, bool clear) {
  // A negative size is refused before ShouldFail runs, so it takes no allocation number.
  if (size < 0 || ShouldFail()) return nullptr;
  size_t n = size_t(size);
  // The bytes are counted before the block is taken, so that threads allocating at the same time
  // cannot pass the cap together; one of them may be refused a block that would just have fitted.
  const LLONG cap = gCap.load();
  // A single request larger than the whole cap is refused without touching the byte total.
  if (cap > 0 && LLONG(n) > cap) {
    ++gCapRefused;
    return nullptr;
  }
  const LLONG now = gOutstandingBytes += LLONG(n);
  if (cap > 0 && now > cap) {
    gOutstandingBytes -= LLONG(n);
    ++gCapRefused;
    return nullptr;
  }
  auto* h = static_cast<BlockHeader*>(clear ? std::calloc(1, sizeof(BlockHeader) + n)
                                            : std::malloc(sizeof(BlockHeader) + n));
  // A malloc failure gives its reserved bytes back and counts neither as a cap refusal nor in
  // gFailed.
  if (!h) {
    gOutstandingBytes -= LLONG(n);
    return nullptr;
  }
  h->size = n;
  h->magic = kMagic;
  ++gOutstandingBlocks;
  // Raises the peak to now unless another thread already raised it past; a failed
  // compare_exchange_weak reloads peak and retries.
  for (LLONG peak = gPeakBytes.load(); now > peak && !gPeakBytes.compare_exchange_weak(peak, now);) {
  }
  return h + 1;
}

}  // namespace

void* GeAlloc(VLONG size) { return Take(size, true); }
void* GeAllocNoClear(VLONG size) { return Take(size, false); }

void _GeFree(void** p) {
  if (!p || !*p) return;
  BlockHeader* h = static_cast<BlockHeader*>(*p) - 1;
  if (h->magic != kMagic) std::abort();  // not a host block, or freed twice
  h->magic = 0;
  --gOutstandingBlocks;
  gOutstandingBytes -= LLONG(h->size);
  std::free(h);
  *p = nullptr;
}

// Uncleared memory; delete hands _GeFree a copy of p, so only that copy is set to NULL.
void* operator new(std::size_t size, GeNothrowT) noexcept { return GeAllocNoClear(VLONG(size)); }
void* operator new[](std::size_t size, GeNothrowT) noexcept { return GeAllocNoClear(VLONG(size)); }
void operator delete(void* p, GeNothrowT) noexcept { _GeFree(&p); }
void operator delete[](void* p, GeNothrowT) noexcept { _GeFree(&p); }

// --- MemoryPool -------------------------------------------------------------------------------

struct MemoryPool::Chunk {
  // Chunks are linked newest first; size counts only the bytes of data.
  Chunk* next;
  VLONG size;
  alignas(16) unsigned char data[1];
};

namespace {
constexpr VLONG kDefaultPoolBlock = 64 * 1024;
constexpr VLONG kAlign = 16;
// Rounds up to a multiple of 16: 17 becomes 32, 16 stays 16.
inline VLONG AlignUp(VLONG v) { return (v + kAlign - 1) & ~(kAlign - 1); }
}  // namespace

MemoryPool* MemoryPool::Alloc(LONG blockSize) {
  void* mem = GeAlloc(sizeof(MemoryPool));
  if (!mem) return nullptr;
  MemoryPool* pool = new (mem) MemoryPool();
  pool->blockSize_ = blockSize > 0 ? blockSize : kDefaultPoolBlock;
  return pool;
}

void MemoryPool::Free(MemoryPool*& p) {
  if (!p) return;
  for (Chunk* c = p->chunks_; c;) {
    Chunk* next = c->next;
    void* block = c;
    _GeFree(&block);
    c = next;
  }
  p->~MemoryPool();
  void* block = p;
  _GeFree(&block);
  p = nullptr;
}

void* MemoryPool::MemAlloc(VLONG size, Bool clear) {
  // Rounding a size this close to the top up to the alignment would overflow to a negative need.
  if (size < 0 || size > std::numeric_limits<VLONG>::max() - kAlign) return nullptr;
  // A zero size still takes 16 bytes, so each call gets its own address; 20 takes 32.
  VLONG need = AlignUp(size > 0 ? size : 1);
  // Only the newest chunk is filled; when a piece does not fit, a fresh chunk starts and the rest
  // of the old one stays unused. A piece larger than blockSize_ gets a chunk of exactly its size.
  if (!chunks_ || used_ + need > chunks_->size) {
    VLONG chunkSize = need > blockSize_ ? need : blockSize_;
    void* mem = GeAllocNoClear(VLONG(offsetof(Chunk, data)) + chunkSize);
    if (!mem) return nullptr;
    Chunk* c = static_cast<Chunk*>(mem);
    c->size = chunkSize;
    c->next = chunks_;
    chunks_ = c;
    used_ = 0;
  }
  void* r = chunks_->data + used_;
  used_ += need;
  // Clears only the asked size, not the padding up to need.
  if (clear) std::memset(r, 0, size_t(size));
  return r;
}

// The second argument is ignored and the piece is not cleared.
void* MemoryPool::MemAllocS(VLONG size, LONG) { return MemAlloc(size, FALSE); }

// --- Controls ---------------------------------------------------------------------------------

namespace hostctl {
void ResetAllocator() {
  gAllocNumber = 0;
  gFailAt = 0;
  gFailFrom = 0;
  gFailed = 0;
  gCapRefused = 0;
  // The peak restarts at the bytes still outstanding, so it never reads below current use.
  gPeakBytes = gOutstandingBytes.load();
}
void FailAllocation(LLONG n) { gFailAt = n; }
void FailAllocationsFrom(LLONG n) { gFailFrom = n; }
void StopFailing() {
  gFailAt = 0;
  gFailFrom = 0;
}
LLONG AllocationCount() { return gAllocNumber.load(); }
LLONG FailedCount() { return gFailed.load(); }
LLONG OutstandingBlocks() { return gOutstandingBlocks.load(); }
LLONG OutstandingBytes() { return gOutstandingBytes.load(); }
LLONG PeakBytes() { return gPeakBytes.load(); }
void SetMemoryCap(LLONG bytes) {
  // Zero or a negative value removes the cap; the refusal count restarts either way.
  gCap = bytes > 0 ? bytes : 0;
  gCapRefused = 0;
}
LLONG MemoryCap() { return gCap.load(); }
LLONG CapRefusals() { return gCapRefused.load(); }
}  // namespace hostctl
