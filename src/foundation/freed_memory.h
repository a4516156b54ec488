#pragma once

namespace kestrum {

// Hands the pages of memory freed so far back to the system. The allocator keeps freed pages
// for reuse; after a large structure of scratch is freed, at a moment when memory is at its
// height, keeping them only makes the process look (and count) larger.
void ReturnFreedMemoryToSystem();

} // namespace kestrum
