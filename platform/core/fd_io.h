#pragma once

#include <cstddef>

namespace core {

// Writes all `size` bytes to the descriptor, resuming after short writes and interruptions.
// Returns 0, or the errno of the write that failed.
int writeAll(int fd, const void* data, std::size_t size);

}  // namespace core
