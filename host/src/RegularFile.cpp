#include "RegularFile.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vhost {

namespace {

// Closes fd and answers `answer`, errno kept as it was before the close.
int Closed(int fd, int answer)
{
	const int error = errno;
	::close(fd);
	errno = error;
	return answer;
}

} // namespace

int OpenRegularFile(const std::string& path, int flags)
{
	const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
	if (fd < 0) return -1;
	struct stat st{};
	if (::fstat(fd, &st) != 0) return Closed(fd, -1);
	if (!S_ISREG(st.st_mode)) return Closed(fd, kNotRegularFile);
	// Reads of a regular file wait for the disk as usual: the flag was for the open alone.
	const int status = ::fcntl(fd, F_GETFL);
	if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) return Closed(fd, -1);
	return fd;
}

} // namespace vhost
