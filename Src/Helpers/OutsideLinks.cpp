#include "Helpers/OutsideLinks.hpp"

#include <cerrno>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Helpers/Descriptor.hpp"
#include "Helpers/FolderEntries.hpp"

namespace {

struct FailingCall {
	std::string call;
	int error = 0;
	std::string pathEnd; // empty: on every path
};

FailingCall& Failing()
{
	static FailingCall failing;
	return failing;
}

std::function<void(const std::string&)>& BetweenLookAndChange()
{
	static std::function<void(const std::string&)> call;
	return call;
}

// The errno a test makes the call on path answer once it was made, or 0.
int Injected(const char* call, const std::string& path)
{
	const FailingCall& f = Failing();
	const bool onPath = path.size() >= f.pathEnd.size() && path.compare(path.size() - f.pathEnd.size(), f.pathEnd.size(), f.pathEnd) == 0;
	return !f.call.empty() && f.call == call && onPath ? f.error : 0;
}

// Whether the call, which answered ok, stands; else sweep names it with its errno.
bool Check(bool ok, const char* call, const std::string& path, LinkSweep& sweep)
{
	const int error = ok ? Injected(call, path) : errno;
	if (ok && error == 0) return true;
	sweep.failedCall = call;
	sweep.error = error;
	sweep.path = path;
	return false;
}

// An entry of the walk: the folder it lies in and its name there (the top folder: AT_FDCWD and
// its path), its path for the judge and the messages, what it is, and a descriptor of the entry
// itself where the walk has one (Linux: O_PATH; the top folder when the caller gives it).
struct Entry {
	int parent = AT_FDCWD;
	std::string name;
	std::string path;
	int self = -1;
	Descriptor owned; // self, when the walk opened it
	struct stat status {};
};

#if defined(__APPLE__)
// No O_PATH: the entry is looked at by its name in its folder, a link not followed.
bool LookAt(Entry& e, LinkSweep& sweep)
{
	const int answer = e.self >= 0 ? ::fstat(e.self, &e.status) : ::fstatat(e.parent, e.name.c_str(), &e.status, AT_SYMLINK_NOFOLLOW);
	return Check(answer == 0, "fstat", e.path, sweep);
}

// By its name in its folder, a link there now changed itself (or refused), never what it names.
int ChangeMode(const Entry& e, mode_t mode)
{
	return e.self >= 0 ? ::fchmod(e.self, mode) : ::fchmodat(e.parent, e.name.c_str(), mode, AT_SYMLINK_NOFOLLOW);
}

int OpenListing(const Entry& e)
{
	if (e.self >= 0) return ::fcntl(e.self, F_DUPFD_CLOEXEC, 0);
	return ::openat(e.parent, e.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}
#else
bool LookAt(Entry& e, LinkSweep& sweep)
{
	if (e.self < 0) {
		const int top = e.parent == AT_FDCWD ? O_DIRECTORY : 0;
		e.owned.Reset(::openat(e.parent, e.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC | top));
		if (!Check(e.owned.Get() >= 0, "openat", e.path, sweep)) return false;
		e.self = e.owned.Get();
	}
	return Check(::fstat(e.self, &e.status) == 0, "fstat", e.path, sweep);
}

// The name that reaches the file open at fd itself, whatever is at its own name by now: an
// O_PATH descriptor takes no fchmod, this name does (no /proc: it fails).
std::string Reached(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

int ChangeMode(const Entry& e, mode_t mode) { return ::fchmodat(AT_FDCWD, Reached(e.self).c_str(), mode, 0); }

int OpenListing(const Entry& e) { return ::open(Reached(e.self).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }
#endif

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Called for each entry met, once looked at; false stops the walk.
using Visit = std::function<bool(Entry& entry, LinkSweep& sweep)>;

bool LookAndVisit(Entry& e, const Visit& visit, LinkSweep& sweep)
{
	if (!LookAt(e, sweep)) return false;
	if (BetweenLookAndChange()) BetweenLookAndChange()(e.path);
	return visit(e, sweep);
}

// A folder being walked: its descriptor, its path, and the names in it still to visit.
struct Level {
	Descriptor folder;
	std::string path;
	std::vector<std::string> names;
};

// Opens the entry, a folder, for listing (the very folder looked at) and adds it, with its
// names, as the deepest level.
bool Enter(const Entry& e, std::vector<Level>& levels, LinkSweep& sweep)
{
	Level level{Descriptor(OpenListing(e)), e.path, {}};
	if (!Check(level.folder.Get() >= 0, "opendir", e.path, sweep)) return false;
	struct stat opened {};
	errno = ESTALE; // the name now another's
	if (!Check(::fstat(level.folder.Get(), &opened) == 0 && SameFile(opened, e.status), "opendir", e.path, sweep)) return false;
	const bool whole = VisitFolderEntries(level.folder.Get(), [&level](const char* name) {
		level.names.emplace_back(name);
		return true;
	});
	if (!Check(whole, "readdir", e.path, sweep)) return false;
	levels.push_back(std::move(level));
	return true;
}

// Visits the top folder, then every entry under it, each folder before what it holds. Level
// by level on a list of its own, so that no depth of nesting in an archive deepens the stack;
// one descriptor is open per level.
bool Walk(Entry& top, const Visit& visit, LinkSweep& sweep)
{
	if (!LookAndVisit(top, visit, sweep)) return false;
	errno = ENOTDIR;
	std::vector<Level> levels;
	if (!Check(S_ISDIR(top.status.st_mode), "opendir", top.path, sweep) || !Enter(top, levels, sweep)) return false;
	while (!levels.empty()) {
		Level& level = levels.back();
		if (level.names.empty()) {
			levels.pop_back();
			continue;
		}
		Entry entry;
		entry.parent = level.folder.Get();
		entry.name = std::move(level.names.back());
		level.names.pop_back();
		entry.path = level.path + "/" + entry.name;
		if (!LookAndVisit(entry, visit, sweep) || (S_ISDIR(entry.status.st_mode) && !Enter(entry, levels, sweep))) return false;
	}
	return true;
}

bool OpenToOwner(Entry& e, LinkSweep& sweep)
{
	if (!S_ISDIR(e.status.st_mode) || (e.status.st_mode & S_IRWXU) == S_IRWXU) return true;
	return Check(ChangeMode(e, (e.status.st_mode & 07777) | S_IRWXU) == 0, "chmod", e.path, sweep);
}

// The top folder at path, opened by the walk.
Entry TopAt(const std::string& path)
{
	Entry top;
	top.name = top.path = path;
	return top;
}

} // namespace

LinkSweep OpenFoldersToOwner(const std::string& path)
{
	LinkSweep sweep;
	Entry top = TopAt(path);
	Walk(top, OpenToOwner, sweep);
	return sweep;
}

LinkSweep OpenFoldersToOwnerAt(int folder, const std::string& path)
{
	LinkSweep sweep;
	Entry top = TopAt(path);
	top.self = folder;
	Walk(top, OpenToOwner, sweep);
	return sweep;
}

LinkSweep RemoveOutsideLinks(const std::string& path, LinkRoot kind)
{
	LinkSweep sweep = OpenFoldersToOwner(path);
	if (!sweep.Done()) return sweep;
	const std::string root = ResolvedPath(path);
	if (!Check(!root.empty(), "realpath", path, sweep)) return sweep;
	Entry top = TopAt(root);
	Walk(top, [&root, kind](Entry& e, LinkSweep& s) {
		if (!S_ISLNK(e.status.st_mode) || ChainStaysInside(e.path, root, kind)) return true;
		if (!Check(::unlinkat(e.parent, e.name.c_str(), 0) == 0, "unlink", e.path, s)) return false;
		++s.removed;
		return true;
	}, sweep);
	return sweep;
}

void SetOutsideLinksFailingCallForTests(const char* call, int error, const std::string& pathEnd)
{
	Failing() = FailingCall{call == nullptr ? std::string() : std::string(call), error, pathEnd};
}

void SetBetweenLookAndChangeForTests(std::function<void(const std::string&)> call) { BetweenLookAndChange() = std::move(call); }
