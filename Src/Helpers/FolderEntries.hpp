// The names a folder open at a descriptor holds, listed without changing the descriptor (a
// listing of its own, so the caller's stays usable for the *at calls). POSIX (fdopendir,
// readdir); Linux and macOS.
#ifndef VELMORA_FOLDERENTRIES_HPP
#define VELMORA_FOLDERENTRIES_HPP

#include <functional>

// Calls visit with each name in the folder open at folder, "." and ".." left out, until it
// answers false. True when every name was visited; false when visit stopped the listing or
// the folder could not be listed whole, so that a check built on it fails closed. When the
// listing failed, errno holds why (0 when visit stopped it).
bool VisitFolderEntries(int folder, const std::function<bool(const char* name)>& visit);

// Test seam: in each listing, readdir fails with the errno once that many names were visited
// (a negative count: never).
void SetListingFailsAfterForTests(int names, int error);

#endif
