#include "Helpers/ExclusiveFile.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Helpers/Descriptor.hpp"
#include "Helpers/EndedLock.hpp"
#include "Helpers/FolderEntries.hpp"

namespace ExclusiveFile {

namespace {

// Names tried for the temporary file before giving up.
constexpr int kTempNameTries = 16;

// The temporary file's name in the target's folder, whatever the target's own name:
// this prefix and eight hex digits.
constexpr char kTempPrefix[] = ".writing-";

std::function<std::uint32_t()>& SuffixSource()
{
	static std::function<std::uint32_t()> source;
	return source;
}

std::function<void(const std::string&)>& BeforeLock()
{
	static std::function<void(const std::string&)> call;
	return call;
}

struct FaultState {
	Fault fault;
	int met = 0; // failures delivered so far
};

FaultState& Faults()
{
	static FaultState state;
	return state;
}

// The errno a test's fault gives this call of `call`, or 0 when it goes through.
int FaultFor(const char* call)
{
	FaultState& s = Faults();
	if (s.fault.error == 0 || s.fault.call != call || (s.fault.times >= 0 && s.met >= s.fault.times)) return 0;
	++s.met;
	return s.fault.error;
}

// A call whose failure leaves nothing done: a fault answers in its place.
template <class Call>
auto Refusable(const char* name, Call make) -> decltype(make())
{
	if (const int e = FaultFor(name)) {
		errno = e;
		return -1;
	}
	return make();
}

// A call the system makes before it reports a failure: a fault replaces its answer.
template <class Call>
auto Reported(const char* name, Call make) -> decltype(make())
{
	const auto answer = make();
	if (const int e = FaultFor(name)) {
		errno = e;
		return -1;
	}
	return answer;
}

// The bytes one write passes to the system: all, or as few as a test's fault allows.
std::size_t Capped(std::size_t length)
{
	const std::size_t most = Faults().fault.writeAtMost;
	return most != 0 && most < length ? most : length;
}

bool Fail(Failure& failure, const char* call, int error)
{
	failure.call = call;
	failure.error = error;
	return false;
}

std::uint32_t NextSuffix()
{
	if (SuffixSource()) return SuffixSource()();
	static std::random_device random;
	return static_cast<std::uint32_t>(random());
}

// Makes the call again while it answers EINTR, kInterruptedTries times in all at most.
template <class Call>
auto Retried(Call make) -> decltype(make())
{
	auto answer = make();
	for (int tries = 1; answer < 0 && errno == EINTR && tries < kInterruptedTries; ++tries) answer = make();
	return answer;
}

bool WriteAll(int fd, const char* data, std::size_t length, Failure& failure)
{
	for (std::size_t done = 0; done < length;) {
		const auto call = [&] { return ::write(fd, data + done, Capped(length - done)); };
		const ssize_t n = Retried([&] { return Refusable("write", call); });
		if (n <= 0) return Fail(failure, "write", n < 0 ? errno : EIO);
		done += static_cast<std::size_t>(n);
	}
	return true;
}

int FlushCall(int fd)
{
#ifdef __APPLE__
	// Here fsync leaves the bytes in the drive's own cache; F_FULLFSYNC has the drive write
	// them, and a file system that does not take it still gets fsync.
	if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
#endif
	return ::fsync(fd);
}

// Flushes the file or folder to disk; `step` names it in the failure.
bool Flush(int fd, const char* step, Failure& failure)
{
	return Retried([&] { return Reported(step, [&] { return FlushCall(fd); }); }) == 0 || Fail(failure, step, errno);
}

// The permission bits a new file at target gets, and whether they must be set exactly.
struct NewMode {
	mode_t bits = 0666; // less the umask when not exact
	bool exact = false;
};

// A regular file at target (or what a link there points at) passes its bits on; false
// when target cannot be looked at.
bool ModeFor(const std::string& target, NewMode& mode, Failure& failure)
{
	struct stat st {};
	if (Refusable("lstat", [&] { return ::lstat(target.c_str(), &st); }) != 0)
		return errno == ENOENT || Fail(failure, "lstat", errno);
	// A link is replaced itself, so one that leads nowhere leaves nothing to keep.
	if (S_ISLNK(st.st_mode) && ::stat(target.c_str(), &st) != 0) return true;
	if (S_ISREG(st.st_mode)) mode = NewMode{static_cast<mode_t>(st.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)), true};
	return true;
}

// The folder holding target, and the start of a path in it.
struct Place {
	std::string folder;
	std::string prefix;
};

Place PlaceOf(const std::string& target)
{
	const std::size_t slash = target.rfind('/');
	if (slash == std::string::npos) return {".", ""};
	return {slash == 0 ? "/" : target.substr(0, slash), target.substr(0, slash + 1)};
}

int OpenFolder(const std::string& folder, Failure& failure)
{
	const auto call = [&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); };
	const int fd = Retried([&] { return Refusable("open folder", call); });
	if (fd < 0) Fail(failure, "open folder", errno);
	return fd;
}

// Whether name is a temporary file's: the prefix and eight hex digits.
bool IsTemporaryName(const char* name)
{
	const std::size_t prefix = sizeof kTempPrefix - 1;
	if (std::strncmp(name, kTempPrefix, prefix) != 0 || std::strlen(name) != prefix + 8) return false;
	for (const char* c = name + prefix; *c != 0; ++c)
		if (std::strchr("0123456789abcdef", *c) == nullptr) return false;
	return true;
}

// Removes the temporary files of saves that have ended (killed mid-write, say) from the
// folder: a save holds its file's lock from just after making it until it is renamed, so one
// whose lock can be taken belongs to no live save. One made but not yet locked may go too; its
// save then finds its name no longer its own and takes another. The target's own name, links,
// anything not a regular file and files this user cannot open stay. Best effort: the save does
// not depend on it.
void RemoveEndedTemporaries(int folder, const std::string& targetName)
{
	VisitFolderEntries(folder, [&](const char* name) {
		if (!IsTemporaryName(name) || targetName == name) return true;
		// What goes is the file whose lock this call holds, while it is at its name.
		const Descriptor lock(TakeEndedLock(folder, name));
		if (lock.Get() >= 0) ::unlinkat(folder, name, 0);
		return true;
	});
}

// Locks the new file at temp for the rest of its save; false when its name is no longer its
// own (another save took it for an ended one's, or another process holds its lock), or with
// failure set when the lock fails.
bool LockOwn(int folder, const std::string& temp, int fd, Failure& failure)
{
	if (BeforeLock()) BeforeLock()(temp);
	// Never waited for: whoever holds it (a save about to remove it, anyone who opened it) has
	// taken the name from this save.
	if (Retried([&] { return Refusable("flock", [&] { return ::flock(fd, LOCK_EX | LOCK_NB); }); }) != 0)
		return errno == EWOULDBLOCK ? false : Fail(failure, "flock", errno);
	const std::size_t slash = temp.rfind('/');
	return NamesFile(folder, temp.c_str() + (slash == std::string::npos ? 0 : slash + 1), fd);
}

// The new temporary file in the folder, its bits set and locked: its descriptor and name, or -1.
int CreateTemporary(int folder, const Place& place, const NewMode& mode, std::string& temp, Failure& failure)
{
	for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
		char name[sizeof kTempPrefix + 8];
		std::snprintf(name, sizeof name, "%s%08x", kTempPrefix, static_cast<unsigned>(NextSuffix()));
		temp = place.prefix + name;
		// Made with no more bits than it ends with (the umask may drop some), then set exactly.
		const int fd = OpenNew(temp, failure, mode.bits);
		if (fd < 0) {
			if (failure.error != EEXIST) return -1;
			continue;
		}
		if (mode.exact && Reported("fchmod", [&] { return ::fchmod(fd, mode.bits); }) != 0) {
			Fail(failure, "fchmod", errno);
			::close(fd);
			::unlink(temp.c_str());
			return -1;
		}
		failure = Failure{};
		if (LockOwn(folder, temp, fd, failure)) return fd;
		const bool failed = failure.call != nullptr;
		// A name another save removed may be someone else's by now: only our own goes.
		if (failed && NamesFile(folder, name, fd)) ::unlink(temp.c_str());
		::close(fd);
		if (failed) return -1;
		Fail(failure, "open", EEXIST);
	}
	return -1;
}

// Writes, flushes and closes the file; after a good flush, a close that answers EINTR
// has lost nothing (the descriptor is gone either way).
bool Fill(int fd, const char* data, std::size_t length, Failure& failure)
{
	bool ok = WriteAll(fd, data, length, failure) && Flush(fd, "fsync", failure);
	if (Reported("close", [&] { return ::close(fd); }) != 0 && errno != EINTR && ok) ok = Fail(failure, "close", errno);
	return ok;
}

// Puts the bytes in place of target; false with the target untouched and no file left behind.
bool Replace(int folder, const Place& place, const std::string& target, const char* data, std::size_t length, Failure& failure)
{
	NewMode mode;
	if (!ModeFor(target, mode, failure)) return false;
	std::string temp;
	const int fd = CreateTemporary(folder, place, mode, temp, failure);
	if (fd < 0) return false;
	// The lock lasts while any descriptor of the file is open: this one keeps it past the
	// close that ends the write, until the file has its name.
	const int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
	const auto call = [&] { return ::rename(temp.c_str(), target.c_str()); };
	bool ok = lock >= 0 || Fail(failure, "dup", errno);
	if (!ok) ::close(fd);
	ok = ok && Fill(fd, data, length, failure) && (Refusable("rename", call) == 0 || Fail(failure, "rename", errno));
	// The temporary file is this call's own (made exclusively, locked since), so removing it
	// touches nothing else.
	if (!ok) ::unlink(temp.c_str());
	if (lock >= 0) ::close(lock);
	return ok;
}

// The conventional names of the errno values a file write meets; others go by number alone.
const struct {
	int value;
	const char* name;
} kErrnoNames[] = {
	{EPERM, "EPERM"}, {ENOENT, "ENOENT"}, {EINTR, "EINTR"}, {EIO, "EIO"}, {EBADF, "EBADF"}, {ENOMEM, "ENOMEM"},
	{EACCES, "EACCES"}, {EBUSY, "EBUSY"}, {EEXIST, "EEXIST"}, {EXDEV, "EXDEV"}, {ENOTDIR, "ENOTDIR"},
	{EISDIR, "EISDIR"}, {EINVAL, "EINVAL"}, {ENFILE, "ENFILE"}, {EMFILE, "EMFILE"}, {ETXTBSY, "ETXTBSY"},
	{EFBIG, "EFBIG"}, {ENOSPC, "ENOSPC"}, {EROFS, "EROFS"}, {EMLINK, "EMLINK"}, {ENAMETOOLONG, "ENAMETOOLONG"},
	{ENOTEMPTY, "ENOTEMPTY"}, {ELOOP, "ELOOP"}, {EDQUOT, "EDQUOT"}, {ENOLCK, "ENOLCK"},
};

const char* ErrnoName(int error)
{
	for (const auto& e : kErrnoNames)
		if (e.value == error) return e.name;
	return "E?";
}

} // namespace

int OpenNew(const std::string& path, Failure& failure, mode_t mode)
{
	const auto call = [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode); };
	const int fd = Retried([&] { return Refusable("open", call); });
	if (fd < 0) Fail(failure, "open", errno);
	return fd;
}

bool WriteBeside(const std::string& target, const char* data, std::size_t length, Failure& failure)
{
	// The folder is opened first, so that failing to open it leaves the target as it was.
	const Place place = PlaceOf(target);
	const int folder = OpenFolder(place.folder, failure);
	if (folder < 0) return false;
	RemoveEndedTemporaries(folder, target.substr(place.prefix.size()));
	// Flushing the folder makes the rename itself last through a crash.
	const bool ok = Replace(folder, place, target, data, length, failure) && Flush(folder, "fsync folder", failure);
	::close(folder);
	return ok;
}

std::string ErrnoText(int error)
{
	char text[256];
	std::snprintf(text, sizeof text, " *%d:%s:%s*", error, ErrnoName(error), std::strerror(error));
	return text;
}

void SetSuffixSourceForTests(std::function<std::uint32_t()> next) { SuffixSource() = std::move(next); }

void SetBeforeLockForTests(std::function<void(const std::string&)> call) { BeforeLock() = std::move(call); }

void SetFaultForTests(Fault fault) { Faults() = FaultState{std::move(fault), 0}; }

void SetFailingCallForTests(const char* call, int error) { SetFaultForTests(Fault{call != nullptr ? call : "", error}); }

} // namespace ExclusiveFile
