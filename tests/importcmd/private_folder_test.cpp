// A run's own folder and the move that never replaces what lies at its target.
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Helpers/PrivateFolder.hpp"
#include "TestSupport.hpp"

namespace {

using testsupport::ModeOf;

namespace fs = std::filesystem;

// Two runs on one parent get two folders, each open to its owner alone; a name that is there
// already (a planted folder, the first the source gives) is skipped, never reused, and left
// as it was. With every name taken the call fails and makes nothing.
TEST(PrivateFolder, EachMakeGivesANewFolderOfItsOwnOnly)
{
	testsupport::TempDir dir;
	testsupport::WriteFile(dir / ".velmora-0000abcd/planted.txt", "someone else's");
	// The source repeats the planted name twice, as two runs with one seed would, then goes on.
	std::vector<std::uint32_t> given = {0xabcd, 0xabcd, 0x1, 0x2};
	std::size_t next = 0;
	const PrivateFolder::NameSource names = [&] { return given[next++ % given.size()]; };
	PrivateFolder::Failure failure;
	const std::string first = PrivateFolder::Make(dir.Path(), failure, names);
	const std::string second = PrivateFolder::Make(dir.Path(), failure, names);
	EXPECT_EQ(first, ".velmora-00000001");
	EXPECT_EQ(second, ".velmora-00000002");
	for (const std::string& name : {first, second}) {
		EXPECT_TRUE(fs::is_empty(dir / name)) << name;
		EXPECT_EQ(ModeOf(dir / name), 0700u) << name;
	}
	EXPECT_EQ(testsupport::ReadFile(dir / ".velmora-0000abcd/planted.txt"), "someone else's");

	const PrivateFolder::NameSource planted = [] { return 0xabcdu; };
	failure = PrivateFolder::Failure();
	EXPECT_EQ(PrivateFolder::Make(dir.Path(), failure, planted), "");
	EXPECT_STREQ(failure.call, "mkdir");
	EXPECT_EQ(failure.error, EEXIST);
	EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 3);
}

// The move takes the target's name only while nothing at all is there: an empty folder, a file,
// a link (to a folder, or to nothing) all stay, answered EEXIST, the folder left where it was.
// Both ways of moving: the file system's refusing move, and the plain rename over a folder of
// the run's own used where the file system has none.
TEST(PrivateFolder, MoveIfFreeNeverReplacesWhatIsAtTheTarget)
{
	const struct {
		const char* name;
		void (*plant)(const std::string& target, const std::string& elsewhere);
	} cases[] = {
		{"empty folder", [](const std::string& t, const std::string&) { fs::create_directory(t); }},
		{"file", [](const std::string& t, const std::string&) { testsupport::WriteFile(t, "a file"); }},
		{"link to a folder", [](const std::string& t, const std::string& e) { fs::create_directory_symlink(e, t); }},
		{"link to nothing", [](const std::string& t, const std::string& e) { fs::create_symlink(e + "/missing", t); }},
	};
	for (const bool fallback : {false, true}) {
		PrivateFolder::SetFallbackMoveForTests(fallback);
		for (const auto& c : cases) {
			SCOPED_TRACE(std::string(c.name) + (fallback ? ", plain rename over an own folder" : ", refusing move"));
			testsupport::TempDir dir;
			testsupport::WriteFile(dir / "own/expanded/a.txt", "expanded");
			fs::create_directory(dir / "elsewhere");
			const std::string target = dir / "Kart";
			c.plant(target, dir / "elsewhere");
			const fs::file_status before = fs::symlink_status(target);
			PrivateFolder::Failure failure;
			EXPECT_FALSE(PrivateFolder::MoveIfFree(dir / "own/expanded", target, failure));
			EXPECT_STREQ(failure.call, "rename");
			EXPECT_EQ(failure.error, EEXIST);
			EXPECT_EQ(testsupport::ReadFile(dir / "own/expanded/a.txt"), "expanded");
			EXPECT_EQ(fs::symlink_status(target).type(), before.type());
			if (fs::is_directory(fs::symlink_status(target))) {
				EXPECT_TRUE(fs::is_empty(target));
			}
			EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
		}
		SCOPED_TRACE(fallback ? "plain rename over an own folder" : "refusing move");
		testsupport::TempDir dir;
		testsupport::WriteFile(dir / "own/expanded/a.txt", "expanded");
		PrivateFolder::Failure failure;
		// A free name is taken; a folder that is not there moves nowhere and leaves no claim.
		EXPECT_TRUE(PrivateFolder::MoveIfFree(dir / "own/expanded", dir / "Kart", failure));
		EXPECT_EQ(testsupport::ReadFile(dir / "Kart/a.txt"), "expanded");
		EXPECT_FALSE(PrivateFolder::MoveIfFree(dir / "own/expanded", dir / "Kart2", failure));
		EXPECT_EQ(failure.error, ENOENT);
		EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "Kart2")));
	}
	PrivateFolder::SetFallbackMoveForTests(false);
}

} // namespace
