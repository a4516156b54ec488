// How the programs that read scripts set up their allocator (jemalloc), which reads this before
// main() runs. Linked into those programs only (see cmake/KestrumAllocator.cmake), never into a
// library.
//
// Reading a large script fills a few hundred megabytes of fresh heap with small objects. The
// heap stays on ordinary pages: huge pages saved page faults while the run only grew, but the
// comparison now hands freed pages back as the tree grows, and a huge page is zeroed whole on
// its first touch and split when part of it goes back. On two 50 MB scripts compared, ordinary
// pages take half the system time and less memory for the same wall time. The allocator's own
// metadata may still use huge pages where it decides so. MALLOC_CONF in the
// environment still overrides these.
extern "C" {
extern const char *malloc_conf;
const char *malloc_conf = "metadata_thp:auto";
}
