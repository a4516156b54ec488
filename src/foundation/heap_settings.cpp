// How the programs that read scripts set up their allocator (jemalloc), which reads this before
// main() runs. Linked into those programs only (see cmake/KestrumAllocator.cmake), never into a
// library.
//
// Reading a large script fills a few hundred megabytes of fresh heap with small objects. With
// 4 KB pages, the first touch of every page is a page fault, and on virtual machines those
// faults took a third of a parse. Asking for transparent huge pages (granted where the kernel
// offers them on request, the usual setting) makes it one fault per 2 MB. Every other setting
// is jemalloc's default; MALLOC_CONF in the environment still overrides these.
extern "C" {
extern const char *malloc_conf;
const char *malloc_conf = "thp:always,metadata_thp:auto";
}
