// Opening a file the host reads or writes for the add-on: what is there must be a regular
// file. A FIFO without a writer, or a device, would otherwise block the host in its open or
// in its reads, for ever.
#ifndef VHOST_REGULARFILE_HPP
#define VHOST_REGULARFILE_HPP

#include <string>

namespace vhost {

// What OpenRegularFile answers when the path leads to something other than a regular file.
constexpr int kNotRegularFile = -2;

// Opens path with the open(2) flags given (O_CLOEXEC added), without blocking: the open itself
// does not wait (O_NONBLOCK), and the descriptor is kept only when fstat finds a regular file,
// so a file put at the path between a check and the open is judged too. Answers a blocking
// descriptor to a regular file, -1 with errno set when the open failed, or kNotRegularFile
// (the descriptor closed, nothing read).
int OpenRegularFile(const std::string& path, int flags);

} // namespace vhost

#endif
