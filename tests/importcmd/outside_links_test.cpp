// The sweep for links that lead out of a folder, on folders of the test's own.
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Helpers/OutsideLinks.hpp"
#include "TestSupport.hpp"

namespace {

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

} // namespace
