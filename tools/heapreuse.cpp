#include "heapreuse.h"

// Any header of the C library says which one it is.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void HeapReuse::install()
{
#if defined(__GLIBC__)
    // No block of its own mapping for large requests: those are what the
    // conversion frees in the middle of its work, and mapped blocks go back
    // to the system when freed. Should the heap be unable to grow (an
    // address-space limit), the library still maps memory for it, so an
    // allocation fails no sooner than before.
    mallopt(M_MMAP_MAX, 0);
    // Nor is the top of the heap handed back when it is free.
    mallopt(M_TRIM_THRESHOLD, -1);
#endif
}
