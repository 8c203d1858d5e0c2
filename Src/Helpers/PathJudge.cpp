#include "Helpers/PathJudge.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether path, resolved, is root or lies under it.
bool Inside(const std::string& path, const std::string& root)
{
	if (path.compare(0, root.size(), root) != 0) return false;
	return path.size() == root.size() || path[root.size()] == '/' || root == "/";
}

// Links followed at most in one chain, as the system's own bound.
constexpr int kMaxHops = 40;

// The link's target as stored; empty when it cannot be read.
std::string LinkText(const std::string& link)
{
	for (std::size_t size = 256; size <= 65536; size *= 4) {
		std::vector<char> buffer(size);
		const ssize_t n = readlink(link.c_str(), buffer.data(), size);
		if (n < 0) return std::string();
		if (static_cast<std::size_t>(n) < size) return std::string(buffer.data(), static_cast<std::size_t>(n));
	}
	return std::string();
}

// The names of a path, "" and "." left out.
std::vector<std::string> Names(const std::string& path)
{
	std::vector<std::string> names;
	for (std::size_t at = 0; at <= path.size();) {
		const std::size_t end = std::min(path.find('/', at), path.size());
		const std::string name = path.substr(at, end - at);
		if (!name.empty() && name != ".") names.push_back(name);
		at = end + 1;
	}
	return names;
}

// A walk through links that never leaves root: where it stands is a list of names under root,
// so that nothing it passes lies outside, and what it finds is the same wherever root is.
struct RootWalk {
	std::string root;
	LinkRoot kind;
	int hops = 0;
	std::string Path(const std::vector<std::string>& at) const
	{
		std::string path = root;
		for (const std::string& name : at) path += "/" + name;
		return path;
	}
};

// Where a chain of links, followed from inside root, ends.
enum class ChainEnd {
	Inside,    // on something inside root, every step inside
	Missing,   // every step inside, on a name that is not there
	Outside,   // a step, or the text of one, leaves root
	Nowhere,   // more links than the system follows: a loop, or a chain too long to be read
	Unchecked, // a step could not be examined
};

// Where a step that cannot be examined (errno) ends: at nothing when the name is not there.
ChainEnd Unexamined(int error) { return error == ENOENT || error == ENOTDIR ? ChainEnd::Missing : ChainEnd::Unchecked; }

// Follows text, a link's target as stored, from the folder at (names under root), each step
// and each link met on the way, and tells where it ends: at ends on what it names (followed to
// the end when it is a link). The text itself may not climb above root either, counted from
// where the link lies: after a move of root it would lead elsewhere.
ChainEnd Follow(RootWalk& walk, std::vector<std::string>& at, const std::string& text)
{
	std::vector<std::string> names = Names(text);
	if (!text.empty() && text[0] == '/') {
		// Only a path that names root itself leads inside; a root that moves leaves it behind.
		const std::vector<std::string> root = Names(walk.root);
		if (walk.kind == LinkRoot::Moves || names.size() < root.size() || !std::equal(root.begin(), root.end(), names.begin()))
			return ChainEnd::Outside;
		names.erase(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(root.size()));
		at.clear();
	}
	std::size_t depth = at.size();
	for (std::size_t i = 0; i < names.size(); ++i) {
		if (names[i] == "..") {
			if (at.empty() || depth == 0) return ChainEnd::Outside;
			at.pop_back();
			--depth;
			continue;
		}
		at.push_back(names[i]);
		++depth;
		struct stat status;
		if (lstat(walk.Path(at).c_str(), &status) != 0) return Unexamined(errno);
		if (S_ISLNK(status.st_mode)) {
			const std::string next = LinkText(walk.Path(at));
			at.pop_back();
			if (next.empty()) return ChainEnd::Unchecked;
			if (++walk.hops > kMaxHops) return ChainEnd::Nowhere;
			const ChainEnd end = Follow(walk, at, next);
			if (end != ChainEnd::Inside) return end;
			if (lstat(walk.Path(at).c_str(), &status) != 0) return Unexamined(errno);
		}
		// A name below something that is no folder is not there.
		if (i + 1 < names.size() && !S_ISDIR(status.st_mode)) return ChainEnd::Missing;
	}
	return ChainEnd::Inside;
}

// Where the link, a path under root, ends when its chain is followed from where it lies.
ChainEnd EndOfChain(const std::string& link, const std::string& root, LinkRoot kind)
{
	if (link.compare(0, root.size() + 1, root + "/") != 0) return ChainEnd::Outside;
	std::vector<std::string> at = Names(link.substr(root.size()));
	if (at.empty()) return ChainEnd::Outside;
	RootWalk walk{root, kind};
	const std::string text = LinkText(link);
	at.pop_back();
	if (text.empty()) return ChainEnd::Unchecked;
	if (++walk.hops > kMaxHops) return ChainEnd::Nowhere;
	return Follow(walk, at, text);
}

PathVerdict VerdictOf(ChainEnd end)
{
	switch (end) {
		case ChainEnd::Inside: return PathVerdict::Inside;
		case ChainEnd::Missing: return PathVerdict::Missing;
		case ChainEnd::Nowhere: return PathVerdict::Nowhere;
		case ChainEnd::Unchecked: return PathVerdict::Unchecked;
		case ChainEnd::Outside: break;
	}
	return PathVerdict::Outside;
}

// Test seams of the judge.
struct JudgeSeams {
	int realpathError = 0; // nonzero: realpath of a path ending with realpathEnd fails so
	std::string realpathEnd;
	std::function<void(const std::string&)> hopResolving;
};

JudgeSeams& Seams()
{
	static JudgeSeams seams;
	return seams;
}

bool EndsWith(const std::string& text, const std::string& end)
{
	return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// ResolvedPath as the judge calls it.
std::string JudgeResolved(const std::string& path)
{
	const JudgeSeams& seams = Seams();
	if (seams.realpathError != 0 && EndsWith(path, seams.realpathEnd)) {
		errno = seams.realpathError;
		return std::string();
	}
	return ResolvedPath(path);
}

// What the resolved path (inside root, no link on it) leads to, against what it is read as.
PathVerdict WhatItIs(const std::string& resolved, PathKind kind)
{
	struct stat status;
	if (lstat(resolved.c_str(), &status) != 0) return errno == ENOENT ? PathVerdict::Missing : PathVerdict::Unchecked;
	if (S_ISLNK(status.st_mode)) return PathVerdict::Unchecked; // changed since it was resolved
	const bool fits = kind == PathKind::Folder ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode);
	return fits ? PathVerdict::Inside : PathVerdict::NotRegular;
}

} // namespace

std::string ResolvedPath(const std::string& path)
{
	char* resolved = realpath(path.c_str(), nullptr);
	if (resolved == nullptr) return std::string();
	std::string result(resolved);
	std::free(resolved);
	return result;
}

bool ChainStaysInside(const std::string& link, const std::string& root, LinkRoot kind)
{
	return EndOfChain(link, root, kind) == ChainEnd::Inside;
}

PathVerdict JudgePathUnder(const std::string& path, const std::string& root, PathKind kind)
{
	if (root.empty() || path.compare(0, root.size(), root) != 0 || path.size() <= root.size() || path[root.size()] != '/')
		return PathVerdict::Outside;
	std::string reached = JudgeResolved(root);
	if (reached.empty()) return PathVerdict::Unchecked;
	const std::string top = reached;
	for (std::size_t begin = root.size() + 1; begin <= path.size();) {
		const std::size_t slash = path.find('/', begin);
		const std::size_t end = slash == std::string::npos ? path.size() : slash;
		const std::string name = path.substr(begin, end - begin);
		begin = end + 1;
		if (name.empty() || name == ".") continue;
		if (name == "..") return PathVerdict::Outside;
		const std::string next = reached == "/" ? "/" + name : reached + "/" + name;
		struct stat status;
		if (lstat(next.c_str(), &status) != 0) return VerdictOf(Unexamined(errno));
		if (!S_ISLNK(status.st_mode)) {
			reached = next;
			continue;
		}
		const ChainEnd chain = EndOfChain(next, top, LinkRoot::Stays);
		if (chain != ChainEnd::Inside) return VerdictOf(chain);
		// The link may have been turned elsewhere since its chain was followed: where it leads
		// now is checked again.
		if (Seams().hopResolving) Seams().hopResolving(next);
		reached = JudgeResolved(next);
		if (reached.empty()) return PathVerdict::Unchecked;
		if (!Inside(reached, top)) return PathVerdict::Outside;
	}
	return WhatItIs(reached, kind);
}

void SetPathJudgeFailingRealpathForTests(int error, const std::string& pathEnd)
{
	Seams().realpathError = error;
	Seams().realpathEnd = pathEnd;
}

void SetPathJudgeHopHookForTests(std::function<void(const std::string& link)> hook) { Seams().hopResolving = std::move(hook); }
