#include "Helpers/FolderEntries.hpp"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <unistd.h>

namespace {

struct ListingFault {
	int after = -1; // names visited before readdir fails; negative: it never does
	int error = 0;
};

ListingFault& Fault()
{
	static ListingFault fault;
	return fault;
}

// The next entry of the listing, or null at its end or on a failure (errno set, else 0).
const dirent* Next(DIR* dir, int visited)
{
	errno = 0;
	if (Fault().after >= 0 && visited >= Fault().after) {
		errno = Fault().error;
		return nullptr;
	}
	return ::readdir(dir);
}

} // namespace

bool VisitFolderEntries(int folder, const std::function<bool(const char* name)>& visit)
{
	// closedir closes the descriptor it lists: it gets a copy.
	const int listing = ::dup(folder);
	DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
	if (dir == nullptr) {
		const int error = errno;
		if (listing >= 0) ::close(listing);
		errno = error;
		return false;
	}
	// The copy shares its position with the caller's descriptor, which an earlier listing may
	// have left at the end.
	::rewinddir(dir);
	int visited = 0, error = 0;
	for (;;) {
		const dirent* entry = Next(dir, visited);
		if (entry == nullptr) {
			error = errno;
			break;
		}
		if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
		++visited;
		if (!visit(entry->d_name)) {
			error = -1;
			break;
		}
	}
	::closedir(dir);
	errno = error < 0 ? 0 : error;
	return error == 0;
}

void SetListingFailsAfterForTests(int names, int error) { Fault() = ListingFault{names, error}; }
