/*
 * Writes a whole buffer to a descriptor, looping over short writes and retrying EINTR, and returns
 * 0 or the failing errno.
 */
#include "platform/core/fd_io.h"

#include <cerrno>
#include <cstdint>

#include <unistd.h>

namespace core {

int writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace core
