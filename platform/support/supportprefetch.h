#ifndef SUPPORTPREFETCH_H
#define SUPPORTPREFETCH_H

namespace Support {

// Asks the processor to start loading the memory at `address`; nothing
// happens where the compiler has no way to ask.
inline void prefetch(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

} // namespace Support

#endif // SUPPORTPREFETCH_H
