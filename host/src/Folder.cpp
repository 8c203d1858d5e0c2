/*
 * Wraps one directory location in an object whose status is fixed when it is built; each Folder
 * operation returns that status unchanged when it is not NoError, and most also ask
 * vhost::FaultFor before touching the disk. Enumerate reads every entry first, closes the
 * directory, sorts the entries, and only then calls the callback, one entry at a time, until it
 * returns false. TreeEnumerator::Do passes itself as the user data, so EnumerateForTree can send
 * each entry to FolderFound or FileFound by its kind.
 */
#include "Folder.hpp"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "FileSystem.hpp"
#include "vhost/Project.hpp"
#include "vhost/Text.hpp"

namespace IO {

namespace {

// stat follows links, so a link to a directory counts as one; any stat failure answers false.
bool IsDir(const std::string& path)
{
	struct stat st{};
	return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

Folder::Folder(const Location& loc, OnNotFound onNotFound) : loc_(loc)
{
	status_ = vhost::FaultFor("IO::Folder::Folder", vhost::PathOf(loc));
	if (status_ != NoError) return;
	if (IsDir(vhost::PathOf(loc))) return;
	// mkdir makes only the last path component, so a location whose parent is missing still ends
	// in ErrFolderNotFound.
	if (onNotFound == Create && !loc.IsEmpty() && ::mkdir(vhost::PathOf(loc).c_str(), 0777) == 0) return;
	status_ = ErrFolderNotFound;
}

GSErrCode Folder::Enumerate(EnumCallback callback, void* userData) const
{
	if (status_ != NoError) return status_;
	if (const GSErrCode f = vhost::FaultFor("IO::Folder::Enumerate", vhost::PathOf(loc_))) return f;
	DIR* dir = ::opendir(vhost::PathOf(loc_).c_str());
	if (dir == nullptr) return ErrFolderNotFound;
	// The directory is closed before any callback runs, so a callback that changes this folder
	// cannot disturb readdir.
	std::vector<std::pair<std::string, bool>> entries;
	while (dirent* e = ::readdir(dir)) {
		const std::string name = e->d_name;
		if (name == "." || name == "..") continue;
		struct stat st{};
		const std::string path = vhost::PathOf(loc_) + "/" + name;
		// lstat: a link is reported as a file, never followed as a folder.
		const bool isFolder = ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
		entries.emplace_back(name, isFolder);
	}
	::closedir(dir);
	// Pairs sort by name bytes, then by the folder flag, so the order does not depend on readdir.
	std::sort(entries.begin(), entries.end());
	// A callback that throws is recorded as an exception crossing into the host; it stops.
	for (const auto& e : entries) {
		// It starts false, so a callback that throws leaves it false and the loop stops.
		bool goOn = false;
		vhost::Guarded("enumerator callback", [&] {
			goOn = callback(*this, Name(GS::UniString(e.first, GS::CC_UTF8)), e.second, userData);
			return GSErrCode(NoError);
		});
		if (!goOn) break;
	}
	// Stopping early through the callback is still a success.
	return NoError;
}

GSErrCode Folder::CreateFolder(const Name& name, AccessDeniedTreatment /*adt*/)
{
	if (status_ != NoError) return status_;
	Location child = loc_;
	if (const GSErrCode err = child.AppendToLocal(name)) return err;
	if (const GSErrCode f = vhost::FaultFor("IO::Folder::CreateFolder", vhost::PathOf(child))) return f;
	if (::mkdir(vhost::PathOf(child).c_str(), 0777) == 0) return NoError;
	// errno is read straight after mkdir; causes such as a missing parent (ENOENT) fall to
	// ErrCreation.
	return errno == EEXIST ? ErrFolderExists : (errno == EACCES ? ErrAccessDenied : ErrCreation);
}

GSErrCode Folder::CreateFile(const Name& name)
{
	if (status_ != NoError) return status_;
	Location child = loc_;
	if (const GSErrCode err = child.AppendToLocal(name)) return err;
	// An existing regular file answers NoError and is left as it is, not truncated; an existing
	// folder answers ErrNotAFile.
	File file(child, File::Create);
	return file.GetStatus();
}

GSErrCode Folder::Delete(const Name& name)
{
	if (status_ != NoError) return status_;
	Location child = loc_;
	if (const GSErrCode err = child.AppendToLocal(name)) return err;
	if (const GSErrCode f = vhost::FaultFor("IO::Folder::Delete", vhost::PathOf(child))) return f;
	return fileSystem.Delete(child);
}

bool Folder::Contains(const Name& name) const
{
	Location child = loc_;
	// Short-circuit: a bad status or a failed append answers false without asking the file system.
	return status_ == NoError && child.AppendToLocal(name) == NoError && fileSystem.Exists(child);
}

namespace {

bool EnumerateForTree(const Folder& /*parent*/, const Name& name, bool isFolder, void* userData)
{
	auto* tree = static_cast<TreeEnumerator*>(userData);
	// The tree's handlers answer 0 to go on; any other value stops the enumeration.
	return (isFolder ? tree->FolderFound(name) : tree->FileFound(name)) == 0;
}

} // namespace

GSErrCode TreeEnumerator::Do()
{
	if (const GSErrCode f = vhost::FaultFor("IO::TreeEnumerator::Do", vhost::PathOf(folder_.GetLocation()))) return f;
	return folder_.Enumerate(EnumerateForTree, this);
}

} // namespace IO
