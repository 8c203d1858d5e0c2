#include "Helpers/OutsideLinks.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Called for each entry met, with its own status (links not followed); false stops the walk.
using Visit = std::function<bool(const std::string& path, const struct stat& status, LinkSweep& sweep)>;

// The entries of one folder, each visited; its folders are appended to pending.
bool VisitFolder(const std::string& folder, const Visit& visit, std::vector<std::string>& pending, LinkSweep& sweep)
{
	DIR* dir = opendir(folder.c_str());
	if (!Check(dir != nullptr, "opendir", folder, sweep)) {
		if (dir != nullptr) closedir(dir);
		return false;
	}
	bool ok = true;
	for (;;) {
		errno = 0;
		const dirent* entry = readdir(dir);
		if (entry == nullptr) {
			ok = Check(errno == 0, "readdir", folder, sweep);
			break;
		}
		if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
		const std::string path = folder + "/" + entry->d_name;
		struct stat status;
		if (!Check(lstat(path.c_str(), &status) == 0, "lstat", path, sweep) || !visit(path, status, sweep)) {
			ok = false;
			break;
		}
		if (S_ISDIR(status.st_mode)) pending.push_back(path);
	}
	closedir(dir);
	return ok;
}

// Visits the folder root, then every entry under it, each folder before what it holds.
// Folder by folder, so that no depth of nesting in an archive deepens the stack.
bool Walk(const std::string& root, const Visit& visit, LinkSweep& sweep)
{
	struct stat status;
	if (!Check(lstat(root.c_str(), &status) == 0, "lstat", root, sweep) || !visit(root, status, sweep)) return false;
	std::vector<std::string> pending{root};
	while (!pending.empty()) {
		const std::string folder = pending.back();
		pending.pop_back();
		if (!VisitFolder(folder, visit, pending, sweep)) return false;
	}
	return true;
}

bool OpenToOwner(const std::string& path, const struct stat& status, LinkSweep& sweep)
{
	if (!S_ISDIR(status.st_mode) || (status.st_mode & S_IRWXU) == S_IRWXU) return true;
	return Check(chmod(path.c_str(), (status.st_mode & 07777) | S_IRWXU) == 0, "chmod", path, sweep);
}

} // namespace

LinkSweep OpenFoldersToOwner(const std::string& path)
{
	LinkSweep sweep;
	Walk(path, OpenToOwner, sweep);
	return sweep;
}

LinkSweep RemoveOutsideLinks(const std::string& path, LinkRoot kind)
{
	LinkSweep sweep = OpenFoldersToOwner(path);
	if (!sweep.Done()) return sweep;
	const std::string root = ResolvedPath(path);
	if (!Check(!root.empty(), "realpath", path, sweep)) return sweep;
	Walk(root, [&root, kind](const std::string& entry, const struct stat& status, LinkSweep& s) {
		if (!S_ISLNK(status.st_mode) || ChainStaysInside(entry, root, kind)) return true;
		if (!Check(unlink(entry.c_str()) == 0, "unlink", entry, s)) return false;
		++s.removed;
		return true;
	}, sweep);
	return sweep;
}

void SetOutsideLinksFailingCallForTests(const char* call, int error, const std::string& pathEnd)
{
	Failing() = FailingCall{call == nullptr ? std::string() : std::string(call), error, pathEnd};
}

