/*
 * Tells whether a file in an open folder was left by an ended process: TakeEndedLock opens it
 * without following links, checks it is regular, takes its flock without waiting, runs the
 * optional test hook, then confirms the name still reaches the locked file.
 */
#include "Helpers/EndedLock.hpp"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "Helpers/Descriptor.hpp"

namespace {

std::function<void(int, const char*)>& BeforeNameCheck()
{
	// Function-local static, so the hook exists on first use; it stays empty until a test sets it.
	static std::function<void(int, const char*)> call;
	return call;
}

bool IsRegular(int fd)
{
	struct stat st {};
	return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

int TakeEndedLock(int folder, const char* name)
{
	Descriptor file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
	// On each early return, Descriptor closes the file, dropping any lock taken.
	if (file.Get() < 0 || !IsRegular(file.Get()) || !LockWithoutWaiting(file.Get())) return -1;
	if (BeforeNameCheck()) BeforeNameCheck()(folder, name);
	// Another may have taken the name meanwhile (removed the file, made its own): the lock tells
	// only of the file locked.
	return NamesFile(folder, name, file.Get()) ? file.Release() : -1;
}

bool LockWithoutWaiting(int fd)
{
	int answer;
	// Only EINTR repeats; EWOULDBLOCK (held elsewhere) ends the loop with false.
	do answer = ::flock(fd, LOCK_EX | LOCK_NB);
	while (answer != 0 && errno == EINTR);
	return answer == 0;
}

bool NamesFile(int folder, const char* name, int fd)
{
	struct stat atName {}, open {};
	// Device and inode must both match; a link now at name has its own inode, so it fails.
	return ::fstatat(folder, name, &atName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 && atName.st_dev == open.st_dev &&
	       atName.st_ino == open.st_ino;
}

void SetBeforeNameCheckForTests(std::function<void(int, const char*)> call) { BeforeNameCheck() = std::move(call); }
