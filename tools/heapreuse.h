#ifndef KOVRA_TOOL_HEAPREUSE_H
#define KOVRA_TOOL_HEAPREUSE_H

// How the tool's process keeps the memory it frees. A conversion reads the
// network file text and parses it into one large block, lets both go, and
// then builds the graph: by default the C library hands blocks that large
// straight back to the system, and the graph's objects then fault in fresh
// pages that the kernel has to clear first. Kept in the heap instead, the
// freed blocks are filled by the graph: an 80x80 city takes 28,000 page
// faults (110 MB) fewer, a 40x40 one 7,000, for 2 MB and 1 MB more at the
// peak. The tool is a short-lived process that ends right after writing
// its output, so nothing is gained by giving memory back in between.
class HeapReuse
{
public:
    // Takes every block from the heap and keeps freed memory there; once,
    // at the start of main(). Does nothing where the C library offers no
    // such setting.
    static void install();
};

#endif // KOVRA_TOOL_HEAPREUSE_H
