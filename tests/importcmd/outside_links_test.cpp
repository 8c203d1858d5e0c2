// The sweep for links that lead out of a folder, on folders of the test's own.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Helpers/OutsideLinks.hpp"
#include "TestSupport.hpp"

namespace {

using testsupport::ModeOf;

namespace fs = std::filesystem;

// A link leads out of the folder when its target, every link on the way resolved, lies
// elsewhere: in a sibling whose name begins with the folder's as well, and through a chain of
// links that leaves and comes back as well. It leads out too when any step of the way, or its
// text counted from where it lies, climbs above the folder, though it comes back by the
// folder's own name: once the folder is moved, that name is another folder's. One that stays
// inside is kept, through a chain of three links too; by an absolute path only while the
// folder stays where it is.
TEST(OutsideLinks, OnlyLinksWhoseEveryStepLiesInsideTheFolderAreKept)
{
	const struct {
		const char* link;
		std::string target; // "@" stands for the folder's path, "$" for the sibling's
		bool kept, keptWhenMoved;
	} cases[] = {
		{"sibling.jpg", "$/private.jpg", false, false},
		{"sibling-relative.jpg", "../Kart2/private.jpg", false, false},
		{"sibling-folder", "$", false, false},
		{"out-and-back.jpg", "$/back.jpg", false, false},
		{"own-link.jpg", "own.jpg", true, true},
		{"own-absolute.jpg", "@/own.jpg", true, false},
		{"itself", "@", true, false},
		{"nowhere.jpg", "@/missing.jpg", false, false},
		// Out and back by the folder's name: by the text, and by a step through a link.
		{"sub/back-by-name.jpg", "../../Kart/own.jpg", false, false},
		{"sub/deeper/up", "..", true, true},
		{"back-through-a-link.jpg", "sub/deeper/up/../../Kart/own.jpg", false, false},
		{"through-a-link.jpg", "sub/deeper/up/../own.jpg", true, true},
		{"deep", "sub/deeper", true, true},
		{"text-climbs-out.jpg", "deep/../../own.jpg", false, false},
		// A chain of three links that stays inside.
		{"hop-three.jpg", "hop-two.jpg", true, true},
		{"hop-two.jpg", "sub/hop-one.jpg", true, true},
		{"sub/hop-one.jpg", "../own.jpg", true, true},
	};
	for (const LinkRoot kind : {LinkRoot::Stays, LinkRoot::Moves}) {
		SCOPED_TRACE(kind == LinkRoot::Moves ? "the folder moves" : "the folder stays");
		testsupport::TempDir dir;
		const std::string project = dir / "import/Kart", sibling = dir / "import/Kart2";
		testsupport::WriteFile(project + "/own.jpg", "inside");
		testsupport::WriteFile(sibling + "/private.jpg", "the sibling's");
		fs::create_directories(project + "/sub/deeper");
		fs::create_symlink(project + "/own.jpg", sibling + "/back.jpg");
		for (const auto& c : cases) {
			std::string target = c.target;
			if (!target.empty() && (target[0] == '@' || target[0] == '$')) target = (target[0] == '@' ? project : sibling) + target.substr(1);
			fs::create_symlink(target, project + "/" + c.link);
		}
		const LinkSweep sweep = RemoveOutsideLinks(project, kind);
		ASSERT_TRUE(sweep.Done()) << sweep.failedCall << " " << sweep.path;
		int outside = 0;
		for (const auto& c : cases) {
			SCOPED_TRACE(c.link);
			const bool kept = kind == LinkRoot::Moves ? c.keptWhenMoved : c.kept;
			EXPECT_EQ(fs::is_symlink(fs::symlink_status(project + "/" + c.link)), kept);
			outside += kept ? 0 : 1;
		}
		EXPECT_EQ(sweep.removed, outside);
		EXPECT_EQ(testsupport::ReadFile(sibling + "/private.jpg"), "the sibling's");
		EXPECT_TRUE(fs::is_symlink(sibling + "/back.jpg"));
	}
}

// Only folders get their owner's rights: a file's mode, a link's and what it names stay; a
// link given as the folder itself is not walked. The folder of mode 0055 can be listed only
// once opened to its owner, which root would not show: as the tests' user and as an
// unprivileged one.
TEST(OutsideLinks, OnlyFoldersAreOpenedToTheirOwner)
{
	for (const bool unprivileged : {false, true}) {
		SCOPED_TRACE(unprivileged ? "as an unprivileged user" : "as the tests' user");
		testsupport::TempDir dir;
		testsupport::WriteFile(dir / "top/sub/deeper/file.txt", "x");
		testsupport::WriteFile(dir / "victim.txt", "victim");
		fs::create_symlink(dir / "victim.txt", dir / "top/sub/link");
		fs::create_directory_symlink(dir / "top", dir / "link-to-top");
		if (unprivileged) testsupport::GiveToUnprivilegedUser(dir.Path());
		const auto walk = [&] {
			if (::chmod((dir / "victim.txt").c_str(), 0600) != 0 || ::chmod((dir / "top/sub/deeper/file.txt").c_str(), 0400) != 0 ||
			    ::chmod((dir / "top/sub/deeper").c_str(), 0055) != 0 || ::chmod((dir / "top/sub").c_str(), 0055) != 0)
				return std::string("chmod: ") + std::strerror(errno);
			const LinkSweep sweep = OpenFoldersToOwner(dir / "top");
			const LinkSweep throughLink = OpenFoldersToOwner(dir / "link-to-top");
			std::ostringstream modes;
			modes << (sweep.Done() ? "done" : sweep.failedCall) << std::oct << " " << ModeOf(dir / "top/sub") << " "
			      << ModeOf(dir / "top/sub/deeper") << " " << ModeOf(dir / "top/sub/deeper/file.txt") << " " << ModeOf(dir / "victim.txt")
			      << "; through a link: " << (throughLink.Done() ? "done" : throughLink.failedCall);
			return modes.str();
		};
		EXPECT_EQ(unprivileged ? testsupport::AsUnprivilegedUser(walk) : walk(), "done 755 755 400 600; through a link: openat");
	}
}

// The sweep removes a link where it found it: a folder that holds an outside link, moved away
// between the look at the link and its removal, with a file of the same name put in its place,
// keeps that file, and the link goes from the moved folder.
TEST(OutsideLinks, ALinkIsRemovedFromTheFolderItWasFoundIn)
{
	testsupport::TempDir dir;
	const std::string project = dir / "Kart";
	testsupport::WriteFile(dir / "private.jpg", "the user's");
	fs::create_directories(project + "/sub");
	fs::create_symlink(dir / "private.jpg", project + "/sub/photo.jpg");
	int looks = 0, moved = 0;
	SetBetweenLookAndChangeForTests([&](const std::string& path) {
		// The first look is the opening to the owner's; the second, the sweep's.
		if (path != project + "/sub/photo.jpg" || ++looks != 2) return;
		std::error_code error;
		fs::rename(project + "/sub", project + "/moved", error);
		if (!error) testsupport::WriteFile(project + "/sub/photo.jpg", "put in its place");
		moved += error ? 0 : 1;
	});
	const LinkSweep sweep = RemoveOutsideLinks(project);
	SetBetweenLookAndChangeForTests(nullptr);
	ASSERT_TRUE(sweep.Done()) << sweep.failedCall << " " << sweep.path;
	EXPECT_EQ(moved, 1);
	EXPECT_EQ(sweep.removed, 1);
	EXPECT_EQ(testsupport::ReadFile(project + "/sub/photo.jpg"), "put in its place");
	EXPECT_FALSE(fs::exists(fs::symlink_status(project + "/moved/photo.jpg")));
	EXPECT_EQ(testsupport::ReadFile(dir / "private.jpg"), "the user's");
}

// A tree deeper than the descriptors the process may open fails closed at the step that met
// the limit, with no stack of calls as deep as the tree; a tree that fits is walked whole.
TEST(OutsideLinks, ATreeDeeperThanTheDescriptorsAllowFailsClosed)
{
	testsupport::TempDir dir;
	std::string deepest = dir / "top";
	for (int depth = 0; depth < 200; ++depth) deepest += "/d";
	fs::create_directories(deepest);
	const pid_t child = ::fork();
	if (child == 0) {
		const rlimit few{100, 100};
		if (::setrlimit(RLIMIT_NOFILE, &few) != 0) ::_exit(2);
		const LinkSweep sweep = OpenFoldersToOwner(dir / "top");
		::_exit(sweep.failedCall != nullptr && sweep.error == EMFILE && sweep.path.size() < deepest.size() ? 0 : 1);
	}
	int status = 0;
	ASSERT_EQ(::waitpid(child, &status, 0), child);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
	const LinkSweep whole = OpenFoldersToOwner(dir / "top");
	EXPECT_TRUE(whole.Done()) << whole.failedCall << " " << whole.error;
}

} // namespace
