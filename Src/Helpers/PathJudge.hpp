// Where links lead, judged against a folder without ever leaving it: for an import that must read
// nothing from outside its project folder, and for a sweep that removes links leading out of one.
// Paths are UTF-8; uses the platform's own POSIX calls.
#ifndef VELMORA_PATHJUDGE_HPP
#define VELMORA_PATHJUDGE_HPP

#include <functional>
#include <string>

// Whether the folder a sweep judges stays where it is, or is moved elsewhere once swept: a link
// that names it by an absolute path would then lead to its old place.
enum class LinkRoot { Stays, Moves };

// The path with every link and "." or ".." resolved; empty when that is not possible.
std::string ResolvedPath(const std::string& path);

// Whether the link, a path under root (itself resolved), leads inside root: each link of its
// chain, and each link met on the way as a folder, by a target that stays inside root at every
// step, the text too; the last to something that is there. A chain that passes outside could
// be turned elsewhere by whoever owns the place it passes; a text that climbs out and comes back
// by a name would lead elsewhere once root has moved. An absolute text leads inside only when
// it names root, and never when root Moves.
bool ChainStaysInside(const std::string& link, const std::string& root, LinkRoot kind);

// Where the path of a file of a folder leads, judged hop by hop, and what it leads to.
enum class PathVerdict {
	Inside,     // every hop, each link of a chain on the way included, stays inside the folder, and
	            // the path leads to what it is read as
	Missing,    // a hop is not there, or a chain of links that stays inside ends at nothing: an
	            // absent file, told as any file not found
	Outside,    // a hop is a link that leads out of the folder, or the path climbs out
	NotRegular, // the path leads to something other than what it is read as: a FIFO, a socket, a
	            // device, a folder where a file is read, a file where a folder is listed
	Nowhere,    // a chain of links that never ends (a loop, or more links than the system follows)
	Unchecked,  // a hop could not be examined: taken as outside
};

// What the caller does with the path: reads it as a file, or lists it as a folder.
enum class PathKind { File, Folder };

// Judges path, which must begin with the folder root followed by "/", against root resolved
// (root itself may be reached through links). Each name after root is one hop, taken in turn
// from the place the hops before it reached: a hop that is a link is followed only when each
// link of its chain leads inside root resolved (as RemoveOutsideLinks keeps one), so a linked
// folder inside that leads elsewhere is outside as well as a linked file. ".." and a path that
// does not begin with root are outside. The place reached must then be what the caller takes it
// for: a regular file when read as a File, a folder when listed as a Folder. Only Inside may be
// read, listed or handed on; Missing is a file not found; the others count as absent and are
// never opened. Nothing is changed on disk.
PathVerdict JudgePathUnder(const std::string& path, const std::string& root, PathKind kind = PathKind::File);

// Test seam: the judge's realpath (of root, or of a link it follows) fails with error on a path
// ending with pathEnd (error 0: none does). The sweep's own realpath is not touched.
void SetPathJudgeFailingRealpathForTests(int error, const std::string& pathEnd = std::string());
// Test seam: called with the path of a link whose chain was found to stay inside, just before
// the judge resolves it to go on from there (empty: nothing is).
void SetPathJudgeHopHookForTests(std::function<void(const std::string& link)> hook);

#endif
