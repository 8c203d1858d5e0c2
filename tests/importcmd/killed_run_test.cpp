// The own folders of Add ZIP runs: a run's lock on its folder, what the project list shows and
// what the import command removes when it starts, and a run killed while the archive expands.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Classes/import_folder_scan.hpp"
#include "Classes/terrain_import_ini.hpp"
#include "Functions/mainmenu_importmap.hpp"
#include "TestSupport.hpp"
#include "sample/Zip.hpp"
#include "vhost/Platform.hpp"
#include "vhost/Script.hpp"

namespace {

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
	const testsupport::LockHolder live(import + "/.velmora-1111abcd/run.lock");
	ASSERT_TRUE(live.Held());
	const std::vector<std::string> shown = {".velmora-0000abcd", ".velmora-3333abcd", ".velmora-4444abcd", ".velmora-8888abcd", "Kart", "Other"};
	EXPECT_EQ(Listed(import), shown);
	EXPECT_EQ(Run("dialog 32501\nclick 2\n"), "");
	EXPECT_EQ(Entries(import), (std::set<std::string>{".velmora-0000abcd", ".velmora-1111abcd", ".velmora-3333abcd", ".velmora-4444abcd",
	                                                   ".velmora-5555abcd", ".velmora-8888abcd", "Kart", "Other"}));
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

} // namespace
