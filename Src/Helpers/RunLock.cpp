#include "Helpers/RunLock.hpp"

#include <cerrno>
#include <cstring>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Helpers/FolderEntries.hpp"
#endif

namespace RunLock {

namespace {

bool Fail(Failure& failure, const char* call, int error)
{
	failure.call = call;
	failure.error = error;
	return false;
}

bool Prefixed(const std::string& name) { return name.compare(0, std::strlen(PrivateFolder::kNamePrefix), PrivateFolder::kNamePrefix) == 0; }

#if !defined(_WIN32)
// A descriptor that closes when the object goes.
class Fd {
public:
	explicit Fd(int fd) : fd_(fd) {}
	~Fd()
	{
		if (fd_ >= 0) ::close(fd_);
	}
	Fd(const Fd&) = delete;
	Fd& operator=(const Fd&) = delete;
	int Get() const { return fd_; }
	int Release()
	{
		const int fd = fd_;
		fd_ = -1;
		return fd;
	}

private:
	int fd_;
};

// The folder name in parent itself, never through a link.
int OpenFolder(const std::string& parent, const std::string& name)
{
	if (!Prefixed(name)) return -1;
	return ::open((parent + "/" + name).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Whether the open folder holds nothing but what a run puts there (its lock file and its
// expansion): a user's project that happens to hold a file of the lock file's name is no run's.
bool HoldsOnlyARunsOwn(int folder)
{
	return VisitFolderEntries(folder, [](const char* name) {
		return std::strcmp(name, kFileName) == 0 || std::strcmp(name, kExpansionName) == 0;
	});
}

int LockNow(int fd, int how)
{
	int answer;
	do answer = ::flock(fd, how | LOCK_NB);
	while (answer != 0 && errno == EINTR);
	return answer;
}
#endif

} // namespace

#if defined(_WIN32)
Hold::~Hold() = default;
void Hold::Reset(int fd) { fd_ = fd; }
bool Take(const std::string&, Hold& hold, Failure&)
{
	hold.Reset();
	return true;
}
bool IsRunFolder(const std::string&, const std::string&) { return false; }
bool TakeEnded(const std::string&, const std::string&, Hold&) { return false; }
#else
Hold::~Hold() { Reset(); }

void Hold::Reset(int fd)
{
	if (fd_ >= 0) ::close(fd_);
	fd_ = fd;
}

bool Take(const std::string& folder, Hold& hold, Failure& failure)
{
	const std::string path = folder + "/" + kFileName, fresh = path + ".new";
	// No O_CLOEXEC: the processes the run starts hold the lock with it.
	Fd fd(::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, S_IRUSR | S_IWUSR));
	if (fd.Get() < 0) return Fail(failure, "open", errno);
	const char* step = LockNow(fd.Get(), LOCK_EX) != 0 ? "flock" : ::rename(fresh.c_str(), path.c_str()) != 0 ? "rename" : nullptr;
	if (step != nullptr) {
		const int error = errno;
		::unlink(fresh.c_str());
		return Fail(failure, step, error);
	}
	hold.Reset(fd.Release());
	return true;
}

bool IsRunFolder(const std::string& parent, const std::string& name)
{
	const Fd folder(OpenFolder(parent, name));
	struct stat st {};
	return folder.Get() >= 0 && ::fstatat(folder.Get(), kFileName, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
	       HoldsOnlyARunsOwn(folder.Get());
}

bool TakeEnded(const std::string& parent, const std::string& name, Hold& hold)
{
	const Fd folder(OpenFolder(parent, name));
	if (folder.Get() < 0 || !HoldsOnlyARunsOwn(folder.Get())) return false;
	// Opening it is the presence check: the name only ever shows a locked file while its run lives.
	Fd lock(::openat(folder.Get(), kFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
	struct stat st {};
	if (lock.Get() < 0 || ::fstat(lock.Get(), &st) != 0 || !S_ISREG(st.st_mode) || LockNow(lock.Get(), LOCK_EX) != 0) return false;
	hold.Reset(lock.Release());
	return true;
}
#endif

} // namespace RunLock
