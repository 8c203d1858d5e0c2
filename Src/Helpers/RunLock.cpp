#include "Helpers/RunLock.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Helpers/Descriptor.hpp"
#include "Helpers/EndedLock.hpp"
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

struct FailingCall {
	std::string call;
	int error = 0;
};

FailingCall& Failing()
{
	static FailingCall failing;
	return failing;
}

std::function<void(const std::string&)>& BetweenLockAndName()
{
	static std::function<void(const std::string&)> call;
	return call;
}

#if !defined(_WIN32)
// Makes the call of Take's step named call, unless a test has it fail.
template <class Call>
int Step(const char* call, Call make)
{
	if (Failing().call == call) {
		errno = Failing().error;
		return -1;
	}
	return make();
}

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

// Whether the open folder is the running user's own: another's is never taken for a run's.
bool OwnedByThisUser(int folder)
{
	struct stat st {};
	return ::fstat(folder, &st) == 0 && st.st_uid == ::geteuid();
}

#endif

} // namespace

#if defined(_WIN32)
Hold::~Hold() = default;
void Hold::Reset(int fd, int folder)
{
	fd_ = fd;
	folder_ = folder;
}
bool Take(const std::string&, Hold& hold, Failure&)
{
	hold.Reset();
	return true;
}
bool IsRunFolder(const std::string&, const std::string&) { return false; }
bool TakeEnded(const std::string&, const std::string&, Hold&) { return false; }
#else
Hold::~Hold() { Reset(); }

void Hold::Reset(int fd, int folder)
{
	if (fd_ >= 0) ::close(fd_);
	if (folder_ >= 0) ::close(folder_);
	fd_ = fd;
	folder_ = folder;
}

bool Take(const std::string& folder, Hold& hold, Failure& failure)
{
	const std::string path = folder + "/" + kFileName, fresh = path + ".new";
	// No O_CLOEXEC: the processes the run starts hold the lock with it.
	Descriptor fd(Step("open", [&] { return ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, S_IRUSR | S_IWUSR); }));
	if (fd.Get() < 0) return Fail(failure, "open", errno);
	const char* step = nullptr;
	if (Step("flock", [&] { return LockWithoutWaiting(fd.Get()) ? 0 : -1; }) != 0) step = "flock";
	else {
		if (BetweenLockAndName()) BetweenLockAndName()(folder);
		if (Step("rename", [&] { return ::rename(fresh.c_str(), path.c_str()); }) != 0) step = "rename";
	}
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
	const Descriptor folder(OpenFolder(parent, name));
	struct stat st {};
	return folder.Get() >= 0 && ::fstatat(folder.Get(), kFileName, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
	       HoldsOnlyARunsOwn(folder.Get());
}

bool TakeEnded(const std::string& parent, const std::string& name, Hold& hold)
{
	Descriptor folder(OpenFolder(parent, name));
	if (folder.Get() < 0 || !OwnedByThisUser(folder.Get()) || !HoldsOnlyARunsOwn(folder.Get())) return false;
	// Opening it is the presence check: the name only ever shows a locked file while its run lives.
	const int lock = TakeEndedLock(folder.Get(), kFileName);
	if (lock < 0) return false;
	hold.Reset(lock, folder.Release());
	return true;
}
#endif

void SetBetweenLockAndNameForTests(std::function<void(const std::string&)> call) { BetweenLockAndName() = std::move(call); }

void SetFailingCallForTests(const char* call, int error) { Failing() = FailingCall{call == nullptr ? std::string() : call, error}; }

} // namespace RunLock
