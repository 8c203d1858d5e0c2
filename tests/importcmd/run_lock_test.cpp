// A run's lock on its own folder: taken before the lock file has its name, held while the hold
// lives, and never taken for an ended run's through a link.
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Helpers/FolderEntries.hpp"
#include "Helpers/RunLock.hpp"
#include "TestSupport.hpp"

namespace {

namespace fs = std::filesystem;

// Whether another open of the file at path is refused its lock: someone holds it.
bool LockedElsewhere(const std::string& path)
{
	const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
	if (fd < 0) return false;
	const bool refused = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
	::close(fd);
	return refused;
}

// The lock file is locked before it gets its name: between the two steps whatever lies in the
// folder is locked and no other run takes the folder for an ended run's. It stays locked while
// the hold lives, and once let go the folder is an ended run's.
TEST(RunLock, TheLockFileIsLockedBeforeItIsNamedAndWhileHeld)
{
	testsupport::TempDir dir;
	const std::string name = ".velmora-0000abcd", folder = dir / name;
	fs::create_directory(folder);
	std::vector<std::string> between;
	RunLock::SetBetweenLockAndNameForTests([&](const std::string& at) {
		for (const char* file : {"run.lock.new", "run.lock"})
			if (fs::exists(fs::symlink_status(at + "/" + file))) between.push_back(file + std::string(LockedElsewhere(at + "/" + file) ? " locked" : " free"));
		RunLock::Hold other;
		if (RunLock::TakeEnded(dir.Path(), name, other)) between.push_back("taken for an ended run's");
	});
	RunLock::Hold hold;
	RunLock::Failure failure;
	const bool taken = RunLock::Take(folder, hold, failure);
	RunLock::SetBetweenLockAndNameForTests(nullptr);
	ASSERT_TRUE(taken) << failure.call;
	EXPECT_EQ(between, std::vector<std::string>{"run.lock.new locked"});
	EXPECT_TRUE(hold.Held());
	EXPECT_TRUE(LockedElsewhere(folder + "/run.lock"));
	RunLock::Hold other;
	EXPECT_FALSE(RunLock::TakeEnded(dir.Path(), name, other));
	hold.Reset();
	EXPECT_FALSE(LockedElsewhere(folder + "/run.lock"));
	EXPECT_TRUE(RunLock::TakeEnded(dir.Path(), name, other));
	EXPECT_GE(other.Folder(), 0);
}

// A name of a run's folder that is a link to an ended run's folder is neither a run's folder
// nor taken for an ended one's; its target's lock stays free. The folder itself, at the name,
// is taken.
TEST(RunLock, AFolderReachedThroughALinkIsNeverTakenForAnEndedRuns)
{
	testsupport::TempDir dir;
	const std::string name = ".velmora-0000abcd";
	testsupport::WriteFile(dir / "elsewhere/run.lock", "");
	fs::create_directory(dir / "elsewhere/expanded");
	fs::create_directory_symlink(dir / "elsewhere", dir / name);
	RunLock::Hold hold;
	EXPECT_FALSE(RunLock::IsRunFolder(dir.Path(), name));
	EXPECT_FALSE(RunLock::TakeEnded(dir.Path(), name, hold));
	EXPECT_FALSE(hold.Held());
	EXPECT_FALSE(LockedElsewhere(dir / "elsewhere/run.lock"));
	fs::remove(dir / name);
	fs::rename(dir / "elsewhere", dir / name);
	EXPECT_TRUE(RunLock::IsRunFolder(dir.Path(), name));
	EXPECT_TRUE(RunLock::TakeEnded(dir.Path(), name, hold));
	EXPECT_TRUE(LockedElsewhere(dir / (name + "/run.lock")));
}

// Each listing of a folder's descriptor lists it whole, a second one too (the listings share
// the descriptor's position), and the descriptor stays usable.
TEST(FolderEntries, EachListingOfADescriptorIsWhole)
{
	testsupport::TempDir dir;
	testsupport::WriteFile(dir / "a", "");
	testsupport::WriteFile(dir / "b/c", "");
	const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	ASSERT_GE(folder, 0);
	for (int listing = 0; listing < 2; ++listing) {
		std::set<std::string> names;
		EXPECT_TRUE(VisitFolderEntries(folder, [&names](const char* name) { return names.insert(name).second; }));
		EXPECT_EQ(names, (std::set<std::string>{"a", "b"})) << listing;
	}
	EXPECT_EQ(::faccessat(folder, "b/c", F_OK, 0), 0);
	::close(folder);
}

} // namespace
