#pragma once
// A hint to fetch memory that is about to be used, for walks and loads
// over tables larger than the processor's caches. GCC 12 drops
// __builtin_prefetch where it judges the fetch unused (an address loaded
// from memory in a loop), so on x86 the instruction is written out.

namespace nimbulon {

inline void PrefetchMemory(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

// The same for memory about to be written: the line is fetched ready to be
// changed, so that writing over what other processors read last does not
// wait on each line in turn.
inline void PrefetchForWrite(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p, 1);
#endif
}

}  // namespace nimbulon
