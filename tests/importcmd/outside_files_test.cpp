// A package placed in the import folder by any road but Add ZIP keeps the links it holds: the
// import reads a file only while its path stays inside the project, and names the others.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Helpers/OutsideLinks.hpp"
#include "Helpers/PathJudge.hpp"
#include "Helpers/ProjectFiles.hpp"
#include "TestSupport.hpp"
#include "sample/SamplePackage.hpp"

namespace {

namespace fs = std::filesystem;

// Each hop of a path is judged from where the hops before it led: a project or import folder
// reached through a link is no reason to refuse, a linked folder inside the project that leads
// elsewhere is, and so is a chain that leaves the project and comes back.
TEST(JudgePathUnder, EachHopOfThePathStaysInsideTheProject)
{
	testsupport::TempDir dir;
	const std::string real = dir / "real/Kart", outside = dir / "outside";
	testsupport::WriteFile(real + "/3D-modell/3ds/Veg.3ds", "inside");
	testsupport::WriteFile(outside + "/3ds/Veg.3ds", "outside");
	fs::create_symlink(real + "/3D-modell/3ds/Veg.3ds", outside + "/back.3ds");
	fs::create_symlink(dir / "real", dir / "import");                  // the import folder is a link
	fs::create_symlink(real, dir / "real/Lenke");                       // the project folder is a link
	fs::create_symlink(outside + "/3ds", real + "/3D-modell/Ute");      // a linked folder leading out
	fs::create_symlink("3ds", real + "/3D-modell/Inne");                // a linked folder inside
	fs::create_symlink(outside + "/back.3ds", real + "/3D-modell/3ds/Ring.3ds");
	fs::create_symlink("nowhere.3ds", real + "/3D-modell/3ds/Dangling.3ds");
	fs::create_symlink(fs::canonical(real).string() + "/3D-modell/3ds/Veg.3ds", real + "/3D-modell/3ds/Absolute.3ds");
	fs::create_symlink("Self.3ds", real + "/3D-modell/3ds/Self.3ds");
	fs::create_symlink("LoopB.3ds", real + "/3D-modell/3ds/LoopA.3ds");
	fs::create_symlink("LoopA.3ds", real + "/3D-modell/3ds/LoopB.3ds");
	fs::create_symlink("/dev/zero", real + "/3D-modell/3ds/Zero.3ds");
	ASSERT_EQ(mkfifo((real + "/3D-modell/3ds/Fifo.3ds").c_str(), 0600), 0);
	ASSERT_EQ(mknod((real + "/3D-modell/3ds/Socket.3ds").c_str(), S_IFSOCK | 0600, 0), 0);
	fs::create_symlink("Fifo.3ds", real + "/3D-modell/3ds/ToFifo.3ds");
	const struct {
		std::string root, rel;
		PathVerdict verdict;
	} cases[] = {
		{real, "3D-modell/3ds/Veg.3ds", PathVerdict::Inside},
		{dir / "import/Kart", "3D-modell/3ds/Veg.3ds", PathVerdict::Inside},
		{dir / "import/Lenke", "3D-modell/3ds/Veg.3ds", PathVerdict::Inside},
		{real, "3D-modell/Inne/Veg.3ds", PathVerdict::Inside},
		{real, "3D-modell/Ute/Veg.3ds", PathVerdict::Outside},
		{real, "3D-modell/3ds/Ring.3ds", PathVerdict::Outside},
		{real, "3D-modell/3ds/Dangling.3ds", PathVerdict::Missing},
		{real, "3D-modell/3ds/Absolute.3ds", PathVerdict::Inside},
		{real, "3D-modell/3ds/Self.3ds", PathVerdict::Nowhere},
		{real, "3D-modell/3ds/LoopA.3ds", PathVerdict::Nowhere},
		{real, "3D-modell/3ds/Zero.3ds", PathVerdict::Outside},
		{real, "3D-modell/3ds/Fifo.3ds", PathVerdict::NotRegular},
		{real, "3D-modell/3ds/Socket.3ds", PathVerdict::NotRegular},
		{real, "3D-modell/3ds/ToFifo.3ds", PathVerdict::NotRegular},
		{real, "3D-modell/3ds", PathVerdict::NotRegular},
		{real, "3D-modell/3ds/../../../outside/3ds/Veg.3ds", PathVerdict::Outside},
		{real, "3D-modell/3ds/Missing.3ds", PathVerdict::Missing},
		{real, "3D-modell/Nothing/Veg.3ds", PathVerdict::Missing},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.root + " " + c.rel);
		EXPECT_EQ(JudgePathUnder(c.root + "/" + c.rel, c.root), c.verdict);
	}
	// What the path is taken for: a folder listed must be a folder, and a file read is not one.
	EXPECT_EQ(JudgePathUnder(real + "/3D-modell/Inne", real, PathKind::Folder), PathVerdict::Inside);
	EXPECT_EQ(JudgePathUnder(real + "/3D-modell/3ds/Veg.3ds", real, PathKind::Folder), PathVerdict::NotRegular);
	EXPECT_EQ(JudgePathUnder(real + "/3D-modell/Ute", real, PathKind::Folder), PathVerdict::Outside);
	EXPECT_EQ(JudgePathUnder(outside + "/3ds/Veg.3ds", real), PathVerdict::Outside);
	EXPECT_EQ(JudgePathUnder(real + "2/3D-modell/3ds/Veg.3ds", real), PathVerdict::Outside);
}

// A hop that cannot be examined (a folder this user may not search) is never taken for inside:
// the check fails closed.
TEST(JudgePathUnder, AHopThatCannotBeExaminedIsUnchecked)
{
	testsupport::TempDir dir;
	const std::string project = dir / "Kart";
	testsupport::WriteFile(project + "/3D-modell/3ds/Veg.3ds", "inside");
	testsupport::GiveToUnprivilegedUser(dir.Path());
	fs::permissions(project + "/3D-modell/3ds", fs::perms::none);
	const std::string answer = testsupport::AsUnprivilegedUser([&] {
		const PathVerdict verdict = JudgePathUnder(project + "/3D-modell/3ds/Veg.3ds", project);
		return verdict == PathVerdict::Unchecked ? std::string("unchecked") : std::to_string(static_cast<int>(verdict));
	});
	fs::permissions(project + "/3D-modell/3ds", fs::perms::owner_all);
	EXPECT_EQ(answer, "unchecked");
}

// The system follows 40 links in one chain: the judge and the sweep take as many, and no more.
TEST(JudgePathUnder, AChainOfFortyLinksIsFollowedAndOneOfFortyOneIsNot)
{
	testsupport::TempDir dir;
	const std::string project = fs::canonical(dir.Path()).string() + "/Kart", folder = project + "/3D-modell/3ds";
	testsupport::WriteFile(folder + "/Veg.3ds", "inside");
	for (const auto& [prefix, length] : {std::pair<std::string, int>{"a", 40}, {"b", 41}})
		for (int i = 1; i <= length; ++i)
			fs::create_symlink(i == length ? std::string("Veg.3ds") : prefix + std::to_string(i + 1), folder + "/" + prefix + std::to_string(i));
	EXPECT_EQ(JudgePathUnder(folder + "/a1", project), PathVerdict::Inside);
	EXPECT_EQ(JudgePathUnder(folder + "/b1", project), PathVerdict::Nowhere);
	EXPECT_EQ(JudgePathUnder(folder + "/b2", project), PathVerdict::Inside);
	const LinkSweep sweep = RemoveOutsideLinks(project);
	ASSERT_TRUE(sweep.Done()) << sweep.failedCall;
	EXPECT_EQ(sweep.removed, 1);
	EXPECT_TRUE(fs::is_symlink(folder + "/a1"));
	EXPECT_FALSE(fs::is_symlink(folder + "/b1"));
	EXPECT_TRUE(fs::is_symlink(folder + "/b2"));
}

// A project folder the judge cannot resolve, and a link it cannot resolve after following its
// chain, are never taken for inside.
TEST(JudgePathUnder, APathTheJudgeCannotResolveIsUnchecked)
{
	testsupport::TempDir dir;
	const std::string project = dir / "Kart";
	testsupport::WriteFile(project + "/3D-modell/3ds/Veg.3ds", "inside");
	fs::create_symlink("3ds", project + "/3D-modell/Inne");
	const struct {
		const char* pathEnd;
		const char* rel;
	} cases[] = {{"/Kart", "3D-modell/3ds/Veg.3ds"}, {"/Inne", "3D-modell/Inne/Veg.3ds"}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.pathEnd);
		EXPECT_EQ(JudgePathUnder(project + "/" + c.rel, project), PathVerdict::Inside);
		SetPathJudgeFailingRealpathForTests(EACCES, c.pathEnd);
		EXPECT_EQ(JudgePathUnder(project + "/" + c.rel, project), PathVerdict::Unchecked);
		SetPathJudgeFailingRealpathForTests(0);
	}
}

// A link turned elsewhere between the judging of its chain and the judge going on from where it
// leads is caught: where it leads is checked against the project again.
TEST(JudgePathUnder, ALinkTurnedOutsideWhileJudgedIsOutside)
{
	testsupport::TempDir dir;
	const std::string project = dir / "Kart", outside = dir / "outside";
	testsupport::WriteFile(project + "/3D-modell/3ds/Veg.3ds", "inside");
	testsupport::WriteFile(outside + "/Veg.3ds", "outside");
	fs::create_symlink("3ds", project + "/3D-modell/Inne");
	std::vector<std::string> turned;
	SetPathJudgeHopHookForTests([&](const std::string& link) {
		turned.push_back(link);
		fs::remove(link);
		fs::create_symlink(outside, link);
	});
	const PathVerdict verdict = JudgePathUnder(project + "/3D-modell/Inne/Veg.3ds", project);
	SetPathJudgeHopHookForTests(nullptr);
	EXPECT_EQ(turned.size(), 1u);
	EXPECT_EQ(verdict, PathVerdict::Outside);
}

// A file whose path this user cannot examine is left out and noted, never admitted.
TEST(ProjectFilesAdmit, AFileThatCannotBeCheckedIsLeftOut)
{
	testsupport::TempDir dir;
	const std::string project = dir / "Kart";
	testsupport::WriteFile(project + "/3D-modell/3ds/Veg.3ds", "inside");
	testsupport::GiveToUnprivilegedUser(dir.Path());
	fs::permissions(project + "/3D-modell/3ds", fs::perms::owner_read | fs::perms::owner_write);
	const std::string answer = testsupport::AsUnprivilegedUser([&] {
		const ProjectFiles files(IO::Location(GS::UniString(project.c_str(), GS::CC_UTF8)));
		const bool admitted = files.Admit(IO::Location(GS::UniString((project + "/3D-modell/3ds/Veg.3ds").c_str(), GS::CC_UTF8)));
		const std::vector<ProjectFiles::LeftOut> noted = files.Noted();
		return std::string(admitted ? "admitted" : "left out") + (noted.size() == 1 ? std::string(": ") + noted[0].why : "");
	});
	fs::permissions(project + "/3D-modell/3ds", fs::perms::owner_all);
	EXPECT_EQ(answer, "left out: could not be checked for links leading outside the project");
}

const char* const kImage = "3D-modell/Ortofoto/Ortofoto_SCALE_1000_X400000MM_Y300000MM.jpg";
const char* const kLastImage = "3D-modell/Ortofoto/zz_Ortofoto_SCALE_1000_X400000MM_Y300000MM.jpg";
const char* const kBaseMap = "3D-modell/Basiskart/Alle data.dxf";
const char* const kTreeList = "3D-modell/Vegetasjon/Vegetasjon.csv";
const char* const kRoadLayer = "3D-modell/3ds/Veg.3ds";

// What one run of velmora-host gave.
struct HostRun {
	int status = -1;
	std::string summary, errors;
};

HostRun Import(const std::string& dir, const std::string& home, const std::string& package)
{
	const std::string line = testsupport::BuildProgram("velmora-host") + " --home '" + home + "' --out '" + home + "-out' import '" +
	                         package + "' >'" + dir + "/stdout.txt' 2>'" + dir + "/stderr.txt'";
	const int status = std::system(line.c_str());
	HostRun run;
	run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	run.summary = testsupport::ReadFile(dir + "/stdout.txt");
	run.errors = testsupport::ReadFile(dir + "/stderr.txt");
	return run;
}

// The summary without the time taken and the alert count: what the import made.
std::string Made(const std::string& summary)
{
	std::string made;
	std::size_t at = summary.find('\n');
	for (std::size_t next; at != std::string::npos && at + 1 < summary.size(); at = next) {
		next = summary.find('\n', at + 1);
		const std::string line = summary.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
		if (line.find("alerts:") == std::string::npos) made += line + "\n";
	}
	return made;
}

std::size_t Count(const std::string& text, const std::string& part)
{
	std::size_t n = 0;
	for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
	return n;
}

// Links to files outside the run root, for the ortho image, the base map, the tree list and a
// 3DS layer (absolute, relative, a chain that leaves and comes back, a linked folder), in a
// package placed in the import folder directly and in one `velmora-host import` copies from
// elsewhere: the import makes what it makes without the file, the outside bytes reach neither
// the run root nor --out, one report names the file, and the link stays where the user put it.
// A link that stays inside the project is imported as the file itself.
TEST(ImportOutsideFiles, AFileLeadingOutsideTheProjectIsAbsentOnEveryRoad)
{
	const std::string secret = "\xFF\xD9 the user's own bytes, never to travel with a project";
	// Each case turns the package folder `p` into its linked form; `outside` lies beside the
	// run roots. A package lies as deep below the test's folder on both roads, so that a
	// relative link reaches the same place from either (six folders below it).
	const struct {
		const char* what;
		const char* entry;       // replaced by a link; the reference run lacks it (or keeps it, inside)
		const char* named;       // the file the report names; null: a link inside, no report
		bool secretBytes;        // the outside file holds the original's bytes and the secret
		std::function<void(const std::string& p, const std::string& outside, const std::string& final)> link;
	} cases[] = {
		{"absolute link to an outside image", kImage, kImage, true,
		 [](const std::string& p, const std::string& outside, const std::string&) {
			 fs::create_symlink(outside + "/ortho.jpg", p + "/" + kImage);
		 }},
		{"relative link climbing out to a base map", kBaseMap, kBaseMap, true,
		 [](const std::string& p, const std::string&, const std::string&) {
			 fs::create_symlink("../../../../../../../../outside/base.dxf", p + "/" + kBaseMap);
		 }},
		{"tree list through a chain that leaves and comes back", kTreeList, kTreeList, false,
		 [](const std::string& p, const std::string& outside, const std::string& final) {
			 fs::copy_file(outside + "/trees.csv", p + "/3D-modell/Vegetasjon/kopi.csv");
			 fs::create_symlink(final + "/3D-modell/Vegetasjon/kopi.csv", outside + "/hop.csv");
			 fs::create_symlink(outside + "/hop.csv", p + "/" + kTreeList);
		 }},
		{"road layer through a linked folder inside the project", kRoadLayer, kRoadLayer, true,
		 [](const std::string& p, const std::string& outside, const std::string&) {
			 fs::create_symlink(outside, p + "/3D-modell/Lenke");
			 fs::create_symlink("../Lenke/road.3ds", p + "/" + kRoadLayer);
		 }},
		{"image folder that is a link leading out", "3D-modell/Ortofoto", "3D-modell/Ortofoto", true,
		 [](const std::string& p, const std::string& outside, const std::string&) {
			 fs::create_directories(outside + "/Ortofoto");
			 fs::copy_file(outside + "/ortho.jpg", outside + "/Ortofoto/" + fs::path(kImage).filename().string());
			 fs::create_symlink(outside + "/Ortofoto", p + "/3D-modell/Ortofoto");
		 }},
		// The search takes the last image of a folder among those present: the inside one here.
		{"outside image listed after the project's own", kLastImage, kLastImage, true,
		 [](const std::string& p, const std::string& outside, const std::string&) {
			 fs::create_symlink(outside + "/ortho.jpg", p + "/" + kLastImage);
		 }},
		{"image linked inside the project", kImage, nullptr, false,
		 [](const std::string& p, const std::string&, const std::string&) {
			 fs::create_directories(p + "/3D-modell/Kopi");
			 fs::rename(p + "/3D-modell/Kopi-kilde.jpg", p + "/3D-modell/Kopi/bilde.jpg");
			 fs::create_symlink("../Kopi/bilde.jpg", p + "/" + kImage);
		 }},
	};
	for (const bool fromElsewhere : {false, true}) {
		for (const auto& c : cases) {
			SCOPED_TRACE(std::string(c.what) + (fromElsewhere ? ", copied from elsewhere" : ", placed in the import folder"));
			testsupport::TempDir dir;
			const std::string outside = dir / "outside";
			std::string made[2];
			for (const bool linked : {false, true}) {
				const std::string home = dir / (linked ? "a/b/linked" : "a/b/reference");
				const std::string final = home + "/Documents/Velmora/Kart";
				const std::string package = fromElsewhere ? dir / (linked ? "p/q/r/s/linked/Kart" : "p/q/r/s/reference/Kart") : final;
				ASSERT_EQ(sample::MakeProjectFolder(package, sample::PackageOptions()), "");
				// The outside files: the package's own, the image and base map with the secret.
				if (!fs::exists(outside)) {
					fs::create_directories(outside);
					testsupport::WriteFile(outside + "/ortho.jpg", testsupport::ReadFile(package + "/" + kImage) + secret);
					testsupport::WriteFile(outside + "/base.dxf", testsupport::ReadFile(package + "/" + kBaseMap) + "999\n" + secret + "\n");
					testsupport::WriteFile(outside + "/trees.csv", testsupport::ReadFile(package + "/" + kTreeList));
					testsupport::WriteFile(outside + "/road.3ds", testsupport::ReadFile(package + "/" + kRoadLayer) + secret);
				}
				if (c.named == nullptr) fs::copy_file(package + "/" + kImage, package + "/3D-modell/Kopi-kilde.jpg");
				if (linked || c.named != nullptr) fs::remove_all(package + "/" + c.entry);
				if (linked) c.link(package, outside, final);
				const HostRun run = Import(dir.Path(), home, package);
				ASSERT_EQ(run.status, 0) << run.errors;
				made[linked] = Made(run.summary);
				if (!linked) continue;
				const std::string told = "Kart/" + std::string(c.named ? c.named : "") + " leads outside the project; it was not read.";
				EXPECT_EQ(Count(run.errors, " leads outside the project"), c.named ? 1u : 0u) << run.errors;
				if (c.named) {
					EXPECT_EQ(Count(run.errors, told), 1u) << run.errors;
				}
				if (c.secretBytes) {
					EXPECT_FALSE(testsupport::AnyFileHolds(home, secret));
					EXPECT_FALSE(testsupport::AnyFileHolds(home + "-out", secret));
				}
				EXPECT_TRUE(fs::is_symlink(fs::symlink_status(final + "/" + c.entry)));
			}
			EXPECT_EQ(made[true], made[false]);
			EXPECT_NE(made[true].find("elements:"), std::string::npos) << made[true];
		}
	}
}

} // namespace

namespace {

// What stands in place of a file or folder of the package, and why the report leaves it out.
struct Stand {
	const char* what;
	const char* fileCause, *folderCause;
	std::function<bool(const std::string& place)> make;
};

bool MakeLoop(const std::string& place)
{
	const std::string name = fs::path(place).filename().string();
	return symlink((name + ".b").c_str(), place.c_str()) == 0 && symlink(name.c_str(), (place + ".b").c_str()) == 0;
}

const Stand kStands[] = {
	{"FIFO", "is not a regular file", "is not a folder", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }},
	{"socket", "is not a regular file", "is not a folder", [](const std::string& p) { return mknod(p.c_str(), S_IFSOCK | 0600, 0) == 0; }},
	{"link to /dev/zero", "leads outside the project", "leads outside the project",
	 [](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0; }},
	{"link to itself", "leads nowhere", "leads nowhere",
	 [](const std::string& p) { return symlink(fs::path(p).filename().c_str(), p.c_str()) == 0; }},
	{"link loop", "leads nowhere", "leads nowhere", MakeLoop},
};

} // namespace

// A FIFO, a socket, a device or a link loop in place of a file the import reads, or of a folder
// it lists, counts as absent like an outside file: the import ends, the report names it once
// with its cause, and the run makes what it makes without it. A FIFO handed to the host's model
// import would block it there: the run's end shows that it never was.
TEST(ImportOutsideFiles, AFileThatIsNotARegularFileIsAbsentAndNamed)
{
	const struct {
		const char* entry;
		bool folder;
	} entries[] = {
		{"3D-modell/Visualiseringsterreng/Visualiseringsterreng_med_bygg.skp", false},
		{kBaseMap, false},
		{kTreeList, false},
		{"3D-modell/Lokalt nullpunkt.txt", false},
		{kRoadLayer, false},
		{"3D-modell/Basiskart", true},
	};
	for (const auto& e : entries) {
		testsupport::TempDir dir;
		std::string reference;
		for (std::size_t s = 0; s <= std::size(kStands); ++s) {
			const Stand* stand = s == 0 ? nullptr : &kStands[s - 1];
			SCOPED_TRACE(std::string(e.entry) + ": " + (stand ? stand->what : "reference, removed"));
			const std::string home = dir / ("h" + std::to_string(s)), package = home + "/Documents/Velmora/Kart";
			ASSERT_EQ(sample::MakeProjectFolder(package, sample::PackageOptions()), "");
			fs::remove_all(package + "/" + e.entry);
			if (stand) {
				ASSERT_TRUE(stand->make(package + "/" + e.entry)) << std::strerror(errno);
			}
			const HostRun run = Import(dir.Path(), home, package);
			ASSERT_EQ(run.status, 0) << run.errors;
			if (!stand) {
				reference = Made(run.summary);
				EXPECT_NE(reference.find("elements:"), std::string::npos) << reference;
				EXPECT_EQ(Count(run.errors, "; it was not read."), 0u) << run.errors;
				continue;
			}
			const std::string told = "Kart/" + std::string(e.entry) + " " + (e.folder ? stand->folderCause : stand->fileCause) + "; it was not read.";
			EXPECT_EQ(Count(run.errors, "; it was not read."), 1u) << run.errors;
			EXPECT_EQ(Count(run.errors, told), 1u) << run.errors;
			EXPECT_EQ(Made(run.summary), reference);
		}
	}
}

// A link whose chain stays inside the project and ends at nothing is a missing file: its reader
// tells it as any file not found, and the report of files left out does not name it.
TEST(ImportOutsideFiles, ADanglingLinkInsideIsAMissingFile)
{
	testsupport::TempDir dir;
	const std::string home = dir / "h", package = home + "/Documents/Velmora/Kart";
	ASSERT_EQ(sample::MakeProjectFolder(package, sample::PackageOptions()), "");
	fs::remove(package + "/" + kBaseMap);
	fs::create_symlink("Finnes ikke.dxf", package + "/" + kBaseMap);
	const HostRun run = Import(dir.Path(), home, package);
	ASSERT_EQ(run.status, 0) << run.errors;
	EXPECT_EQ(Count(run.errors, "Error: DXF File (" + package + "/" + kBaseMap + ") not found!"), 1u) << run.errors;
	EXPECT_EQ(Count(run.errors, "; it was not read."), 0u) << run.errors;
}
