// Symbolic links that lead out of a folder: an archive can hold them, and the readers would
// follow them to files of the user's that must not travel with a project. Paths are UTF-8;
// uses the platform's own POSIX calls. The folders are worked on through descriptors, each
// entry opened relative to its folder's without following a link, never by path: a folder
// another user can write into may swap an entry for a link between two calls. On Linux an entry
// is opened with O_PATH and its mode changed through /proc/self/fd (no /proc: the change fails);
// on macOS, which has no O_PATH, fchmodat with AT_SYMLINK_NOFOLLOW relative to its folder's
// descriptor changes the entry itself, a link never what it names.
#ifndef VELMORA_OUTSIDELINKS_HPP
#define VELMORA_OUTSIDELINKS_HPP

#include <functional>
#include <string>

#include "Helpers/PathJudge.hpp"

// What a walk over a folder did: the links it removed, or the step that stopped it.
struct LinkSweep {
	int removed = 0;
	// "realpath", "openat" and "fstat" (an entry, the top folder too, looked at), "chmod",
	// "opendir" (a folder opened for listing; also when it is no longer the entry looked at),
	// "readdir", "unlink"; null: done
	const char* failedCall = nullptr;
	int error = 0;    // the failed call's errno
	std::string path; // what it was called on
	bool Done() const { return failedCall == nullptr; }
};

// Gives the folder at path and every folder at any depth under it its owner's read, write and
// search rights, the other mode bits kept; file modes stay. For a folder this user just made
// (an archive expanded here may have stored modes that forbid listing or changing a folder).
// Links are never entered nor changed, nor is anything that is not a folder. The folder at
// path is opened without following a link at its last name. The walk keeps one descriptor
// open per level of depth: a tree deeper than the process may open fails at the step that
// met the limit. Stops at the first call that fails and names it.
LinkSweep OpenFoldersToOwner(const std::string& path);

// The same, from the folder open at folder (read-only is enough, as long as it can be listed),
// which path names in the steps reported: nothing is looked up by path.
LinkSweep OpenFoldersToOwnerAt(int folder, const std::string& path);

// Opens the folders to their owner first (OpenFoldersToOwner), then removes every symbolic link
// at any depth under the folder at path that leads out of the folder (itself resolved first: it
// may be reached through a link). A link is kept only when, followed step by step from where it
// lies, it never leaves the folder and ends on something there: each link of its chain and each
// link met on the way as a folder likewise, the text of each not climbing above the folder by
// ".." (a text that leaves and comes back by the folder's name would lead elsewhere after a
// move), an absolute text only when it names the folder's resolved path, and never when the
// folder Moves. A link whose target cannot be resolved counts as outside. Links to folders are
// removed or kept, never entered; each is removed relative to its folder's descriptor. Fails
// closed: a folder that cannot be listed, an entry that cannot be examined or an outside link
// that cannot be removed stops the sweep with that step named, so that the caller keeps none of
// the folder. When done, the count of links removed.
LinkSweep RemoveOutsideLinks(const std::string& path, LinkRoot kind = LinkRoot::Stays);

// Test seam: the call (see LinkSweep) answers failure with the errno after it was made (null
// call: none does): on every path, or only on a path that ends with pathEnd.
void SetOutsideLinksFailingCallForTests(const char* call, int error, const std::string& pathEnd = std::string());

// Test seam: called with an entry's path after the walk has looked at the entry and before it
// acts on it (changes its mode, lists it, removes it); null: nothing is.
void SetBetweenLookAndChangeForTests(std::function<void(const std::string& path)> call);

#endif
