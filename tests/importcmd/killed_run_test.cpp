// The own folders of Add ZIP runs: a run's lock on its folder, what the project list shows and
// what the import command removes when it starts, and a run killed while the archive expands.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Classes/import_folder_scan.hpp"
#include "Classes/terrain_import_ini.hpp"
#include "Functions/mainmenu_importmap.hpp"
#include "Helpers/ExclusiveFile.hpp"
#include "Helpers/FolderEntries.hpp"
#include "Helpers/OutsideLinks.hpp"
#include "Helpers/RunLock.hpp"
#include "TestSupport.hpp"
#include "sample/Zip.hpp"
#include "vhost/Platform.hpp"
#include "vhost/Script.hpp"

namespace {

using testsupport::ModeOf;

namespace fs = std::filesystem;

// The names the folder holds.
std::set<std::string> Entries(const std::string& folder)
{
	std::set<std::string> names;
	for (const auto& e : fs::directory_iterator(fs::u8path(folder))) names.insert(e.path().filename().u8string());
	return names;
}

// The names of the projects the list shows for the import folder.
std::vector<std::string> Listed(const std::string& importFolder)
{
	const auto config = std::make_unique<terrain_import_ini>();
	config->user_import_folder = GS::UniString(importFolder.c_str(), GS::CC_UTF8);
	import_folder_scan scan;
	scan.config = config.get();
	scan.load();
	std::vector<std::string> names;
	for (const import_project& p : scan.projects) names.push_back(p.name.ToCStr(GS::CC_UTF8).Get());
	return names;
}

class RunFolders : public testsupport::HostTest {
protected:
	void SetUp() override
	{
		HostTest::SetUp();
		Host().addonFile = Host().runRoot + "/Addon/Velmora.so";
		Host().resourceFile = VELMORA_SOURCE_DIR "/Resources/Velmora.rsrc";
		Host().resources.reset();
		vhost::PrepareShell(VELMORA_SOURCE_DIR "/host/tools");
		testsupport::WriteFile(Host().runRoot + "/Addon/terrainsettings.txt", "[include_terrain=1]");
	}
	std::string ImportFolder() const { return RunRoot() + "/Documents/Velmora"; }
	// Runs the command with the script; answers what went wrong ("" when nothing did).
	std::string Run(const std::string& script)
	{
		std::vector<vhost::ScriptStep> steps;
		std::string error;
		if (!vhost::ParseScript(script, steps, error)) return error;
		vhost::SetScript(steps);
		mainmenu_importmap().do_it();
		vhost::FinishScript();
		for (const auto& texts : {Host().scriptErrors, Host().dialogFaults})
			for (const std::string& text : texts) error += text + "\n";
		return error;
	}
};

// Only a folder that holds a run's lock file (a regular file, in a folder, not through a link)
// is a run's and left out of the list; the import command removes, when it starts, only such a
// folder whose lock no live process holds. A user's project of a like name stays a project.
TEST_F(RunFolders, OnlyARunsOwnFolderIsLeftOutAndOnlyAnEndedOneRemoved)
{
	const std::string import = ImportFolder(), outside = RunRoot() + "/outside";
	const auto plant = [&](const std::string& rel) { testsupport::WriteFile(import + "/" + rel, "x"); };
	plant("Kart/3D-modell/3ds/Terreng.3ds");
	plant(".velmora-0000abcd/3D-modell/3ds/Terreng.3ds");      // a project from ".velmora-0000abcd.zip"
	plant(".velmora-1111abcd/run.lock");                       // a live run's
	plant(".velmora-1111abcd/expanded/3D-modell/3ds/Veg.3ds");
	plant(".velmora-2222abcd/run.lock");                       // an ended run's
	plant(".velmora-2222abcd/expanded/3D-modell/3ds/Veg.3ds");
	plant(".velmora-3333abcd/run.lock/x");                     // a folder at the lock file's name
	plant("Other/run.lock");                                   // a lock file's name in a project
	plant(".velmora-8888abcd/run.lock");                       // ... in a project of a run's name
	plant(".velmora-8888abcd/3D-modell/3ds/Veg.3ds");
	testsupport::WriteFile(outside + "/run.lock", "x");
	testsupport::WriteFile(outside + "/folder/run.lock", "x");
	plant(".velmora-4444abcd/3D-modell/3ds/Veg.3ds");
	fs::create_symlink(outside + "/run.lock", import + "/.velmora-4444abcd/run.lock"); // a link there
	fs::create_symlink(outside + "/folder", import + "/.velmora-5555abcd");          // a link to a folder with one
	fs::create_directories(import + "/.velmora-9999abcd");                            // only a link at the lock file's name
	fs::create_symlink(outside + "/run.lock", import + "/.velmora-9999abcd/run.lock");
	plant(".velmora-aaaaabcd/expanded/3D-modell/3ds/Veg.3ds");                         // a FIFO at the lock file's name
	ASSERT_EQ(::mkfifo((import + "/.velmora-aaaaabcd/run.lock").c_str(), 0600), 0);
	const testsupport::LockHolder live(import + "/.velmora-1111abcd/run.lock");
	ASSERT_TRUE(live.Held());
	const std::vector<std::string> shown = {".velmora-0000abcd", ".velmora-3333abcd", ".velmora-4444abcd", ".velmora-8888abcd",
	                                        ".velmora-9999abcd", ".velmora-aaaaabcd", "Kart", "Other"};
	EXPECT_EQ(Listed(import), shown);
	EXPECT_EQ(Run("dialog 32501\nclick 2\n"), "");
	EXPECT_EQ(Entries(import), (std::set<std::string>{".velmora-0000abcd", ".velmora-1111abcd", ".velmora-3333abcd", ".velmora-4444abcd",
	                                                   ".velmora-5555abcd", ".velmora-8888abcd", ".velmora-9999abcd", ".velmora-aaaaabcd",
	                                                   "Kart", "Other"}));
	EXPECT_TRUE(fs::is_symlink(import + "/.velmora-9999abcd/run.lock"));
	EXPECT_TRUE(fs::is_fifo(import + "/.velmora-aaaaabcd/run.lock"));
	EXPECT_TRUE(fs::exists(import + "/.velmora-8888abcd/3D-modell/3ds/Veg.3ds"));
	EXPECT_TRUE(fs::exists(import + "/.velmora-1111abcd/expanded/3D-modell/3ds/Veg.3ds"));
	EXPECT_EQ(testsupport::ReadFile(outside + "/run.lock"), "x");
	EXPECT_EQ(testsupport::ReadFile(outside + "/folder/run.lock"), "x");
	EXPECT_EQ(Listed(import), shown);
}

// An ended run's folder goes even when its expansion stored modes that forbid removing what a
// folder holds, and one of another user's stays untouched (it cannot be locked here). Run as an
// unprivileged user, whom the modes bind.
TEST_F(RunFolders, AnEndedRunsFolderGoesWhateverModesItsExpansionStored)
{
	const std::string import = ImportFolder();
	testsupport::WriteFile(import + "/.velmora-6666abcd/run.lock", "");
	testsupport::WriteFile(import + "/.velmora-6666abcd/expanded/3D-modell/3ds/Veg.3ds", "x");
	testsupport::GiveToUnprivilegedUser(RunRoot());
	fs::permissions(import + "/.velmora-6666abcd/expanded/3D-modell", fs::perms::owner_read | fs::perms::owner_exec);
	fs::permissions(import + "/.velmora-6666abcd", fs::perms::owner_all);
	testsupport::WriteFile(import + "/.velmora-7777abcd/run.lock", ""); // root's, when the tests run as root
	fs::permissions(import + "/.velmora-7777abcd", fs::perms::owner_all);
	fs::permissions(import + "/.velmora-7777abcd/run.lock", fs::perms::none);
	EXPECT_EQ(testsupport::AsUnprivilegedUser([&] { return Run("dialog 32501\nclick 2\n"); }), "");
	EXPECT_EQ(Entries(import), std::set<std::string>{".velmora-7777abcd"});
	EXPECT_EQ(Listed(import), std::vector<std::string>{});
}

// Starts velmora-host with the arguments, the programs of the folder first found after the
// host's own tools; answers its process id.
pid_t StartHost(const std::string& arguments, const std::string& first)
{
	const std::string path = first + ":" + (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
	const std::string line = "exec " + testsupport::BuildProgram("velmora-host") + " " + arguments;
	const pid_t pid = ::fork();
	if (pid == 0) {
		::setenv("PATH", path.c_str(), 1);
		::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
		::_exit(127);
	}
	return pid;
}

// SIGKILL to the host alone while the archive expands: the host's ditto and its unzip end with
// it (here an unzip that writes a file and then waits, holding a pipe the test watches), the
// folder of the run is left with its lock file and never listed, and the next start of the
// command removes it: after the next Add ZIP only its project is in the import folder.
TEST_F(RunFolders, AKilledRunsExpansionEndsWithItAndTheNextRunRemovesItsFolder)
{
	const testsupport::TempDir dir, tools;
	testsupport::WriteFile(dir / "Kart/3D-modell/3ds/Veg.3ds", "x");
	ASSERT_EQ(sample::ZipFolder(dir / "Kart", dir / "Kart.zip"), "");
	testsupport::WatchPipe pipe(dir / "pipe");
	// ditto asks "unzip -Z" first (nothing encrypted), then expands with "-d TARGET".
	testsupport::WriteFile(tools / "unzip", "#!/bin/sh\n[ \"$1\" = -Z ] && exit 0\n"
	                                         "while [ $# -gt 1 ]; do [ \"$1\" = -d ] && target=$2; shift; done\n"
	                                         "exec 3>'" + dir.Path() + "/pipe'\n"
	                                         "echo partial > \"$target/partial\" && echo \"writing $$\" >&3\n"
	                                         "exec sleep infinity\n");
	fs::permissions(tools / "unzip", fs::perms::owner_all);
	const std::string home = dir / "home", import = home + "/Documents/Velmora";
	const std::string addZip = "dialog 32501\nclick 16\nfile \"" + dir.Path() + "/Kart.zip\"\n";
	testsupport::WriteFile(dir / "killed.txt", addZip);
	const pid_t host = StartHost("--home '" + home + "' --script '" + dir.Path() + "/killed.txt' menu 32502", tools.Path());
	ASSERT_GT(host, 0);
	const std::string line = pipe.Line();
	::kill(host, SIGKILL);
	int status = 0;
	ASSERT_EQ(::waitpid(host, &status, 0), host);
	ASSERT_EQ(line.rfind("writing ", 0), 0u) << line;
	const bool ended = pipe.WritersGone();
	EXPECT_TRUE(ended); // no process of the run holds it, the writer included
	if (!ended) ::kill(std::stoi(line.substr(8)), SIGKILL); // a writer that outlived the run is stopped here
	const std::set<std::string> left = Entries(import);
	ASSERT_EQ(left.size(), 1u);
	const std::string own = *left.begin();
	EXPECT_EQ(own.rfind(".velmora-", 0), 0u) << own;
	EXPECT_TRUE(fs::is_regular_file(import + "/" + own + "/run.lock"));
	EXPECT_EQ(testsupport::ReadFile(import + "/" + own + "/expanded/partial"), "partial\n");
	EXPECT_EQ(Listed(import), std::vector<std::string>{});
	testsupport::WriteFile(dir / "next.txt", addZip + "dialog 32501\nclick 2\n");
	const std::string next = testsupport::BuildProgram("velmora-host") + " --home '" + home + "' --script '" + dir.Path() +
		"/next.txt' menu 32502 2>'" + dir.Path() + "/stderr.txt'";
	EXPECT_EQ(std::system(next.c_str()), 0) << testsupport::ReadFile(dir / "stderr.txt");
	EXPECT_EQ(Entries(import), std::set<std::string>{"Kart"});
	EXPECT_TRUE(fs::exists(import + "/Kart/3D-modell/3ds/Veg.3ds"));
	EXPECT_EQ(Listed(import), std::vector<std::string>{"Kart"});
}

// The type, mode, owner and content (a file's bytes, a link's text) of the folder and of
// everything under it, links not followed, by path.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
	std::map<std::string, std::string> all;
	const auto add = [&all](const fs::path& path) {
		struct stat st {};
		std::ostringstream what;
		if (::lstat(path.c_str(), &st) != 0) what << "gone";
		else what << std::oct << st.st_mode << std::dec << " " << st.st_uid << " " << st.st_gid;
		if (S_ISREG(st.st_mode)) what << " " << testsupport::ReadFile(path.string());
		if (S_ISLNK(st.st_mode)) what << " " << fs::read_symlink(path).string();
		all[path.string()] = what.str();
	};
	add(folder);
	for (const auto& e : fs::recursive_directory_iterator(folder)) add(e.path());
	return all;
}

// The start's clean-up in an import folder others can write into (a team's shared folder): it
// removes the run's own ended folder, and changes nothing else. Its walk through that folder
// meets two sub-folders of mode 0077 that are exchanged, between its look at each and its
// change of it, with links to a file and a folder outside (a file of mode 0600, a folder of
// 0500): neither changes. An ended run's folder of another user's, open to all, is left exactly
// as it was, modes and contents. As root, and as an unprivileged user, whose other user is root.
TEST_F(RunFolders, TheCleanUpChangesNothingButTheUsersOwnEndedFolders)
{
	const bool root = ::geteuid() == 0;
	const std::string import = ImportFolder(), outside = RunRoot() + "/outside", own = import + "/.velmora-0000beef";
	const std::string expanded = own + "/expanded", other = import + "/.velmora-1111beef";
	for (const bool unprivileged : {false, true}) {
		SCOPED_TRACE(unprivileged ? "as an unprivileged user" : "as the tests' user");
		fs::remove_all(import);
		fs::remove_all(outside);
		testsupport::WriteFile(outside + "/victim.txt", "victim");
		testsupport::WriteFile(outside + "/victim/kept.txt", "kept");
		testsupport::WriteFile(own + "/run.lock", "");
		testsupport::WriteFile(expanded + "/sub1/a.txt", "a");
		testsupport::WriteFile(expanded + "/sub2/b.txt", "b");
		fs::create_symlink(outside + "/victim.txt", expanded + "/to-file");
		fs::create_symlink(outside + "/victim", expanded + "/to-folder");
		if (unprivileged) testsupport::GiveToUnprivilegedUser(RunRoot());
		ASSERT_EQ(::chmod((outside + "/victim.txt").c_str(), 0600), 0);
		ASSERT_EQ(::chmod((outside + "/victim").c_str(), 0500), 0);
		for (const char* sub : {"/sub1", "/sub2"}) ASSERT_EQ(::chmod((expanded + sub).c_str(), 0077), 0);
		// Another user's (65534's for root, root's for 65534), open to all, its lock free.
		testsupport::WriteFile(other + "/run.lock", "");
		testsupport::WriteFile(other + "/expanded/deep/c.txt", "c");
		for (const char* path : {"", "/expanded", "/expanded/deep"}) ASSERT_EQ(::chmod((other + path).c_str(), 0777), 0);
		ASSERT_EQ(::chmod((other + "/run.lock").c_str(), 0666), 0);
		if (!unprivileged) testsupport::GiveToUnprivilegedUser(other);
		const auto before = Snapshot(other);
		const auto outsideBefore = Snapshot(outside);
		std::set<std::string> exchanged;
		SetBetweenLookAndChangeForTests([&](const std::string& path) {
			const std::string folder = path.substr(0, path.rfind('/')), name = path.substr(folder.size() + 1);
			if (folder != expanded || (name != "sub1" && name != "sub2")) return;
			const std::string link = folder + (name == "sub1" ? "/to-file" : "/to-folder");
			if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0) exchanged.insert(name);
		});
		const auto run = [&] {
			std::string answer = Run("dialog 32501\nclick 2\n");
			for (const std::string& name : exchanged) answer += "exchanged " + name + "\n";
			return answer;
		};
		const std::string answer = unprivileged ? testsupport::AsUnprivilegedUser(run) : run();
		SetBetweenLookAndChangeForTests(nullptr);
		EXPECT_EQ(answer, "exchanged sub1\nexchanged sub2\n");
		EXPECT_EQ(Snapshot(outside), outsideBefore);
		EXPECT_EQ(ModeOf(outside + "/victim.txt"), 0600u);
		EXPECT_EQ(ModeOf(outside + "/victim"), 0500u);
		// Another user's is only another's as root; otherwise both are the tests' user's.
		if (root) {
			EXPECT_EQ(Snapshot(other), before);
			EXPECT_EQ(Entries(import), std::set<std::string>{".velmora-1111beef"});
		} else {
			EXPECT_EQ(Entries(import), std::set<std::string>{});
		}
		fs::remove_all(import);
	}
}

// The path of the program name found in PATH, leaving out the folder skip; "" when none is.
std::string ProgramInPath(const std::string& name, const std::string& skip)
{
	std::istringstream path(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
	for (std::string folder; std::getline(path, folder, ':');)
		if (folder != skip && ::access((folder + "/" + name).c_str(), X_OK) == 0) return folder + "/" + name;
	return std::string();
}

// A second start of the import command while the first run's Add ZIP expands (its unzip waits
// until the test lets it go on) finds the first run's folder locked and keeps it; let go, the
// first run ends with its project and nothing else in the import folder.
TEST_F(RunFolders, ASecondStartKeepsTheFolderOfARunThatGoesOn)
{
	const testsupport::TempDir dir, tools;
	testsupport::WriteFile(dir / "Kart/3D-modell/3ds/Veg.3ds", "x");
	ASSERT_EQ(sample::ZipFolder(dir / "Kart", dir / "Kart.zip"), "");
	const std::string unzip = ProgramInPath("unzip", tools.Path());
	ASSERT_NE(unzip, "");
	testsupport::WatchPipe pipe(dir / "pipe");
	ASSERT_EQ(::mkfifo((dir / "go").c_str(), 0600), 0);
	// The expansion says it waits, then waits for a line on "go" (held open for reading and
	// writing, so that the test can write without waiting), then expands as unzip does.
	testsupport::WriteFile(tools / "unzip", "#!/bin/sh\n[ \"$1\" = -Z ] && exec '" + unzip + "' \"$@\"\n"
	                                         "exec 4<>'" + dir.Path() + "/go'\n"
	                                         "echo waiting >'" + dir.Path() + "/pipe'\n"
	                                         "read line <&4\nexec 4<&-\n"
	                                         "exec '" + unzip + "' \"$@\"\n");
	fs::permissions(tools / "unzip", fs::perms::owner_all);
	const std::string home = dir / "home", import = home + "/Documents/Velmora";
	testsupport::WriteFile(dir / "first.txt", "dialog 32501\nclick 16\nfile \"" + dir.Path() + "/Kart.zip\"\ndialog 32501\nclick 2\n");
	const pid_t first = StartHost("--home '" + home + "' --script '" + dir.Path() + "/first.txt' menu 32502", tools.Path());
	ASSERT_GT(first, 0);
	const std::string line = pipe.Line();
	const std::set<std::string> during = Entries(import);
	testsupport::WriteFile(dir / "second.txt", "dialog 32501\nclick 2\n");
	const std::string second = testsupport::BuildProgram("velmora-host") + " --home '" + home + "' --script '" + dir.Path() +
		"/second.txt' menu 32502 2>'" + dir.Path() + "/stderr.txt'";
	const int secondStatus = std::system(second.c_str());
	const std::set<std::string> after = Entries(import);
	const int go = ::open((dir / "go").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
	if (go < 0 || ::write(go, "go\n", 3) != 3) ::kill(first, SIGKILL); // a first run that waits no longer is stopped
	if (go >= 0) ::close(go);
	int status = 0;
	ASSERT_EQ(::waitpid(first, &status, 0), first);
	EXPECT_EQ(line, "waiting");
	EXPECT_EQ(secondStatus, 0) << testsupport::ReadFile(dir / "stderr.txt");
	ASSERT_EQ(during.size(), 1u);
	EXPECT_EQ(during.begin()->rfind(".velmora-", 0), 0u) << *during.begin();
	EXPECT_EQ(after, during);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
	EXPECT_EQ(Entries(import), std::set<std::string>{"Kart"});
	EXPECT_EQ(testsupport::ReadFile(import + "/Kart/3D-modell/3ds/Veg.3ds"), "x");
}

// An Add ZIP whose folder cannot be locked goes no further, whichever step of the lock fails:
// one alert names the step and says nothing was kept, and the import folder holds nothing.
TEST_F(RunFolders, AnAddZipWhoseFolderCannotBeLockedKeepsNothing)
{
	const testsupport::TempDir dir;
	testsupport::WriteFile(dir / "Kart/3D-modell/3ds/Veg.3ds", "x");
	const std::string zip = dir / "Kart.zip";
	ASSERT_EQ(sample::ZipFolder(dir / "Kart", zip), "");
	for (const char* call : {"open", "flock", "rename"}) {
		SCOPED_TRACE(call);
		Host().reports.clear();
		RunLock::SetFailingCallForTests(call, EIO);
		const std::string error = Run("dialog 32501\nclick 16\nfile \"" + zip + "\"\ndialog 32501\nclick 2\n");
		RunLock::SetFailingCallForTests(nullptr, 0);
		EXPECT_EQ(error, "");
		EXPECT_EQ(ReportTexts(), std::vector<std::string>{"Error point: VELMORA / MenuImportMap() / Add ZIP / " + zip +
		                                                  " could not be expanded: its folder could not be locked (" + call +
		                                                  ExclusiveFile::ErrnoText(EIO) + "); nothing was kept."});
		EXPECT_TRUE(fs::is_empty(ImportFolder()));
	}
}

// A folder whose listing fails midway is not known to hold nothing but a run's own: an ended
// run's folder listed only up to its first name is listed and kept. Listed whole, it goes.
TEST_F(RunFolders, AFolderListedOnlyInPartIsListedAndKept)
{
	const std::string import = ImportFolder(), name = ".velmora-bbbbabcd";
	testsupport::WriteFile(import + "/" + name + "/run.lock", "");
	testsupport::WriteFile(import + "/" + name + "/expanded/3D-modell/3ds/Veg.3ds", "x");
	SetListingFailsAfterForTests(1, EIO);
	const std::vector<std::string> listed = Listed(import);
	const std::string error = Run("dialog 32501\nclick 2\n");
	const std::set<std::string> kept = Entries(import);
	SetListingFailsAfterForTests(-1, 0);
	EXPECT_EQ(listed, std::vector<std::string>{name});
	EXPECT_EQ(error, "");
	EXPECT_EQ(kept, std::set<std::string>{name});
	EXPECT_EQ(Listed(import), std::vector<std::string>{});
	EXPECT_EQ(Run("dialog 32501\nclick 2\n"), "");
	EXPECT_EQ(Entries(import), std::set<std::string>{});
}

} // namespace
