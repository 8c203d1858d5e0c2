#include "Helpers/PathJudge.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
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

// Follows text, a link's target as stored, from the folder at (names under root): true when
// each step, and each link met on the way, stays inside root, at ending on what it names
// (followed to the end when it is a link), which exists. The text itself may not climb above
// root either, counted from where the link lies: after a move of root it would lead elsewhere.
bool Follow(RootWalk& walk, std::vector<std::string>& at, const std::string& text)
{
	std::vector<std::string> names = Names(text);
	if (!text.empty() && text[0] == '/') {
		// Only a path that names root itself leads inside; a root that moves leaves it behind.
		const std::vector<std::string> root = Names(walk.root);
		if (walk.kind == LinkRoot::Moves || names.size() < root.size() || !std::equal(root.begin(), root.end(), names.begin())) return false;
		names.erase(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(root.size()));
		at.clear();
	}
	std::size_t depth = at.size();
	for (std::size_t i = 0; i < names.size(); ++i) {
		if (names[i] == "..") {
			if (at.empty() || depth == 0) return false;
			at.pop_back();
			--depth;
			continue;
		}
		at.push_back(names[i]);
		++depth;
		struct stat status;
		if (lstat(walk.Path(at).c_str(), &status) != 0) return false;
		if (S_ISLNK(status.st_mode)) {
			const std::string next = LinkText(walk.Path(at));
			at.pop_back();
			if (next.empty() || ++walk.hops > kMaxHops || !Follow(walk, at, next)) return false;
			if (lstat(walk.Path(at).c_str(), &status) != 0) return false;
		}
		if (i + 1 < names.size() && !S_ISDIR(status.st_mode)) return false;
	}
	return true;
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
	if (link.compare(0, root.size() + 1, root + "/") != 0) return false;
	std::vector<std::string> at = Names(link.substr(root.size()));
	if (at.empty()) return false;
	RootWalk walk{root, kind};
	const std::string text = LinkText(link);
	at.pop_back();
	return !text.empty() && ++walk.hops <= kMaxHops && Follow(walk, at, text);
}


PathVerdict JudgePathUnder(const std::string& path, const std::string& root, PathKind)
{
	if (root.empty() || path.compare(0, root.size(), root) != 0 || path.size() <= root.size() || path[root.size()] != '/')
		return PathVerdict::Outside;
	std::string reached = ResolvedPath(root);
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
		if (lstat(next.c_str(), &status) != 0) return errno == ENOENT || errno == ENOTDIR ? PathVerdict::Missing : PathVerdict::Unchecked;
		if (!S_ISLNK(status.st_mode)) {
			reached = next;
			continue;
		}
		if (!ChainStaysInside(next, top, LinkRoot::Stays)) return PathVerdict::Outside;
		reached = ResolvedPath(next);
		if (reached.empty() || !Inside(reached, top)) return PathVerdict::Outside;
	}
	return PathVerdict::Inside;
}
