#include "Helpers/FolderEntries.hpp"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <unistd.h>

bool VisitFolderEntries(int folder, const std::function<bool(const char* name)>& visit)
{
	// closedir closes the descriptor it lists: it gets a copy.
	const int listing = ::dup(folder);
	DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
	if (dir == nullptr) {
		if (listing >= 0) ::close(listing);
		return false;
	}
	bool whole = false;
	for (;;) {
		errno = 0;
		const dirent* entry = ::readdir(dir);
		if (entry == nullptr) {
			whole = errno == 0;
			break;
		}
		if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
		if (!visit(entry->d_name)) break;
	}
	::closedir(dir);
	return whole;
}
