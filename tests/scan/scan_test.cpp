/*
 * Tests the import folder scan against real files made under a per-run folder. The fixture points
 * a terrain_import_ini at that folder, the test writes files and links there, calls scan.load(),
 * then Choose marks one project and runs filter_user_selection. Checks then read the project list,
 * each project's present and selected flags, the resulting user_selection, and the ImportOptions
 * that GetImportOptions builds from the chosen project. The order load, then Choose, then
 * GetImportOptions is kept throughout; the Options fixture bundles it into one call.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Classes/ImportOptions.hpp"
#include "Classes/folder_scan.hpp"
#include "Classes/import_folder_scan.hpp"
#include "TestSupport.hpp"
#include "vhost/Text.hpp"

namespace {

// config is declared before scan, so scan is destroyed first and never outlives the settings it
// points at.
class ImportFolder : public testsupport::HostTest {
protected:
	void SetUp() override
	{
		HostTest::SetUp();
		config = std::make_unique<terrain_import_ini>();
		config->user_import_folder = GS::UniString(Root());
		// scan keeps only a raw pointer; the settings stay owned by the fixture's unique_ptr.
		scan.config = config.get();
	}
	std::string Root() const { return RunRoot() + "/Documents/Velmora"; }
	// Makes files (and their folders) under the import folder.
	void Make(std::initializer_list<std::string> paths)
	{
		for (const auto& p : paths) testsupport::WriteFile(Root() + "/" + p, "x");
	}
	std::vector<std::string> ProjectNames() const
	{
		std::vector<std::string> names;
		// Names are turned into UTF-8 so they compare with plain literals, including ones like
		// "æøå".
		for (const auto& p : scan.projects) names.push_back(vhost::ToUtf8(p.name));
		return names;
	}
	std::vector<std::pair<int, std::string>> Selection() const
	{
		std::vector<std::pair<int, std::string>> out;
		// Each pair is the object's type and its path relative to the import folder: Root() +
		// "/p/3D-modell/x" becomes "p/3D-modell/x", so every selected path must lie under Root().
		for (const auto& o : scan.user_selection) out.emplace_back(o.type, vhost::PathOf(o.location).substr(Root().size() + 1));
		return out;
	}
	void Choose(std::size_t row)
	{
		// at() throws if the row is past the list. A failed ASSERT here leaves only Choose, and
		// the message carries scan.error_text.
		scan.projects.at(row).chosen = true;
		ASSERT_TRUE(scan.filter_user_selection()) << scan.error_text;
	}

	std::unique_ptr<terrain_import_ini> config;
	import_folder_scan scan;
};

TEST_F(ImportFolder, ProjectsAreSortedFoldersOnly)
{
	// The loose file and the link to folder "a" must not become projects; "æøå" sorts after "c"
	// because its UTF-8 bytes are above ASCII.
	Make({"b/x", "a/x", "c/x", "loose.zip", "æøå/x"});
	std::filesystem::create_directory_symlink(Root() + "/a", Root() + "/link");
	scan.load();
	EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"a", "b", "c", "æøå"}));
}

TEST_F(ImportFolder, PresenceFlagsAndTheHedgeRule)
{
	Make({"p/3D-modell/3ds/Terreng.3ds", "p/3D-modell/3ds/terreng.3ds", "p/3D-modell/3ds/Vegetasjon.3ds",
	      "p/3D-modell/3ds/Veg.3ds", "p/3D-modell/Basiskart/Alle data.dxf",
	      "p/3D-modell/Visualiseringsterreng/Visualiseringsterreng_med_bygg.skp"});
	config->include[ImportTerrain] = true;
	config->include[ImportVegetation] = true;
	config->include_customs_surroundings = true;
	scan.load();
	ASSERT_EQ(scan.projects.size(), 1u);
	const import_project& p = scan.projects[0];
	// Indexed by category: a category is selected only when it is present and its include flag is
	// set, so index 2 is found but not selected.
	const bool present[] = {true, false, true, false, false, false, true};
	const bool selected[] = {true, false, false, false, false, false, true};
	for (int c = 0; c < TerrainCategoryCount; ++c) {
		EXPECT_EQ(p.present[c], present[c]) << c;
		EXPECT_EQ(p.selected[c], selected[c]) << c;
	}
	EXPECT_TRUE(p.present_2d);
	EXPECT_FALSE(p.selected_2d);
	EXPECT_TRUE(p.present_surroundings);
	EXPECT_TRUE(p.selected_surroundings);

	Choose(0);
	// Of the two spellings Terreng.3ds and terreng.3ds only the capitalised one is picked; 100 and
	// 101 are the types given to the 2D map and the surroundings model.
	const std::vector<std::pair<int, std::string>> expected = {
		{0, "p/3D-modell/3ds/Terreng.3ds"},
		{6, "p/3D-modell/3ds/Vegetasjon.3ds"},
		{100, "p/3D-modell/Basiskart/Alle data.dxf"},
		{101, "p/3D-modell/Visualiseringsterreng/Visualiseringsterreng_med_bygg.skp"},
	};
	EXPECT_EQ(Selection(), expected);
	EXPECT_FALSE(scan.user_selection[2].include); // the 2D map is read, not placed
	EXPECT_TRUE(scan.user_selection[3].include);
	// The first selected object is given pen 1.
	EXPECT_EQ(scan.user_selection[0].pen, 1);
}

TEST_F(ImportFolder, HekkWinsOverVegetasjonAndNamesKeepTheirLetters)
{
	Make({"Kåre/3D-modell/3ds/Hekk.3ds", "Kåre/3D-modell/3ds/Vegetasjon.3ds"});
	config->include[ImportVegetation] = true;
	scan.load();
	Choose(0);
	// Both Hekk.3ds and Vegetasjon.3ds exist, yet type 6 takes only Hekk.3ds, and the folder name
	// keeps its "å".
	EXPECT_EQ(Selection(), (std::vector<std::pair<int, std::string>>{{6, "Kåre/3D-modell/3ds/Hekk.3ds"}}));
}

// A file whose path leads out of the project is absent to the scan and to the side-file
// search, as a missing one is, and noted once; a link inside the project is followed.
TEST_F(ImportFolder, FilesLeadingOutsideTheProjectAreAbsent)
{
	const std::string outside = RunRoot() + "/outside", model = Root() + "/p/3D-modell";
	const std::string image = "Ortofoto/Orto_SCALE_1000_X400000MM_Y300000MM.jpg";
	Make({"p/3D-modell/3ds/Terreng.3ds", "p/3D-modell/3ds/Vegetasjon.3ds", "p/3D-modell/Kopi/modell.skp", "p/3D-modell/Kopi/origo.txt"});
	const struct {
		std::string link, target;
	} links[] = {
		{"3ds/Veg.3ds", outside + "/Veg.3ds"},
		{"3ds/Hekk.3ds", "../../../../../outside/Hekk.3ds"},
		{"Basiskart/Alle data.dxf", outside + "/Alle data.dxf"},
		{"Area.json", outside + "/Area.json"},
		{image, outside + "/bilde.jpg"},
		{"Vegetasjon/Vegetasjon.csv", outside + "/Vegetasjon.csv"},
		{"Visualiseringsterreng/Visualiseringsterreng_med_bygg.skp", "../Kopi/modell.skp"},
		{"Lokalt nullpunkt.txt", "Kopi/origo.txt"},
	};
	for (const auto& l : links) {
		// Absolute targets are written where they point. Every relative target writes
		// outside/Hekk.3ds instead, which is where only the Hekk link leads: five steps up from
		// 3ds reach RunRoot. The other two relative targets already exist from Make.
		testsupport::WriteFile(l.target[0] == '/' ? l.target : outside + "/Hekk.3ds", "outside");
		std::filesystem::create_directories(std::filesystem::path(model + "/" + l.link).parent_path());
		std::filesystem::create_symlink(l.target, model + "/" + l.link);
	}
	for (int c = 0; c < TerrainCategoryCount; ++c) config->include[c] = true;
	config->include_customs_2d = config->include_customs_surroundings = true;
	scan.load();
	ASSERT_EQ(scan.projects.size(), 1u);
	const import_project& p = scan.projects[0];
	// Only the categories whose file sits inside the project stay present; the links to Veg.3ds
	// and Hekk.3ds count as missing.
	const bool present[] = {true, false, false, false, false, false, true};
	for (int c = 0; c < TerrainCategoryCount; ++c) EXPECT_EQ(p.present[c], present[c]) << c;
	EXPECT_FALSE(p.present_2d);
	EXPECT_TRUE(p.present_surroundings);

	Choose(0);
	const std::vector<std::pair<int, std::string>> expected = {
		{0, "p/3D-modell/3ds/Terreng.3ds"},
		{6, "p/3D-modell/3ds/Vegetasjon.3ds"},
		{101, "p/3D-modell/Visualiseringsterreng/Visualiseringsterreng_med_bygg.skp"},
	};
	EXPECT_EQ(Selection(), expected);
	const ImportOptions options = GetImportOptions(&scan);
	EXPECT_TRUE(options.area_location.IsEmpty());
	EXPECT_TRUE(options.images.IsEmpty());
	EXPECT_TRUE(options.vegetation_location.IsEmpty());
	// A link inside the project is followed, and the location reported is the link's own path.
	EXPECT_EQ(vhost::PathOf(options.origin_location), model + "/Lokalt nullpunkt.txt");
	std::vector<std::string> noted;
	for (const ProjectFiles::LeftOut& left : options.files.Noted()) {
		noted.push_back(vhost::ToUtf8(left.path));
		EXPECT_STREQ(left.why, "leads outside the project");
	}
	const std::vector<std::string> expectedNotes = {"p/3D-modell/3ds/Hekk.3ds", "p/3D-modell/3ds/Veg.3ds",
	                                                "p/3D-modell/Basiskart/Alle data.dxf", "p/3D-modell/Area.json",
	                                                "p/3D-modell/" + image, "p/3D-modell/Vegetasjon/Vegetasjon.csv"};
	EXPECT_EQ(noted, expectedNotes);
	EXPECT_TRUE(std::filesystem::is_symlink(model + "/3ds/Veg.3ds")); // the user's folder is never changed
}

// A folder the import lists is judged before it is listed: one that leads outside the project,
// leads nowhere or is no folder is named itself and never listed, so none of its files is named
// or found; a linked folder inside the project is listed as any other.
TEST_F(ImportFolder, FoldersThatLeadElsewhereAreNeverListed)
{
	namespace fs = std::filesystem;
	const std::string outside = RunRoot() + "/outside", image = "Orto_SCALE_1000_X400000MM_Y300000MM.jpg";
	Make({"p/3D-modell/3ds/Terreng.3ds", "p/3D-modell/Kopi/" + image, "r/3D-modell/Area.json"});
	for (const std::string& file : std::vector<std::string>{"/3ds/Terreng.3ds", "/3ds/Veg.3ds", "/Basiskart/Alle data.dxf", "/Orto/" + image})
		testsupport::WriteFile(outside + file, "outside");
	const std::string p = Root() + "/p/3D-modell";
	fs::create_symlink(outside + "/Basiskart", p + "/Basiskart");
	// A relative link naming itself resolves to itself, so the folder it stands for leads nowhere.
	fs::create_symlink("Visualiseringsterreng", p + "/Visualiseringsterreng");
	fs::create_symlink(outside + "/Orto", p + "/Ortofoto");
	// A FIFO at a folder's name, to be reported as no folder.
	ASSERT_EQ(mkfifo((p + "/Arealplan_raster").c_str(), 0600), 0);
	fs::create_symlink("Kopi", p + "/Bakgrunnskart");
	// Project r's whole 3ds folder lies outside, so its Terreng.3ds is never found.
	fs::create_symlink(outside + "/3ds", Root() + "/r/3D-modell/3ds");
	for (int c = 0; c < TerrainCategoryCount; ++c) config->include[c] = true;
	config->include_customs_2d = config->include_customs_surroundings = true;
	scan.load();
	ASSERT_EQ(ProjectNames(), (std::vector<std::string>{"p", "r"}));
	const auto notes = [](const ProjectFiles& files) {
		std::vector<std::string> noted;
		for (const ProjectFiles::LeftOut& left : files.Noted()) noted.push_back(vhost::ToUtf8(left.path) + " " + left.why);
		return noted;
	};
	for (const import_project& project : scan.projects) {
		EXPECT_EQ(project.present[0], project.name == "p");
		for (int c = 1; c < TerrainCategoryCount; ++c) EXPECT_FALSE(project.present[c]) << c;
		EXPECT_FALSE(project.present_2d);
		EXPECT_FALSE(project.present_surroundings);
	}
	// A folder that load() lists is noted on the project at once; the side folders of p are noted
	// only when GetImportOptions searches them, below.
	EXPECT_EQ(notes(scan.projects[1].files), std::vector<std::string>{"r/3D-modell/3ds leads outside the project"});
	Choose(0);
	const ImportOptions options = GetImportOptions(&scan);
	ASSERT_EQ(options.images.GetSize(), 1u);
	// The image is found through the inside link and reported under the link's path, not under
	// Kopi.
	EXPECT_EQ(vhost::PathOf(options.images[0]), p + "/Bakgrunnskart/" + image);
	EXPECT_EQ(notes(options.files), (std::vector<std::string>{"p/3D-modell/Basiskart leads outside the project",
	                                                         "p/3D-modell/Visualiseringsterreng leads nowhere",
	                                                         "p/3D-modell/Ortofoto leads outside the project",
	                                                         "p/3D-modell/Arealplan_raster is not a folder"}));
}

TEST_F(ImportFolder, OnlyFileNotFoundTurnsHekkIntoVegetasjon)
{
	Make({"p/3D-modell/3ds/Vegetasjon.3ds"});
	config->include[ImportVegetation] = true;
	// Hekk.3ds is never created; the faults make opening it fail in various ways. Only
	// ErrFileNotFound counts as absent and falls back to Vegetasjon.3ds; access denied or
	// not-a-file still pick Hekk.3ds.
	const struct { GSErrCode fault; const char* file; } cases[] = {
		{NoError, "Vegetasjon.3ds"}, {ErrAccessDenied, "Hekk.3ds"}, {ErrNotAFile, "Hekk.3ds"}, {ErrFileNotFound, "Vegetasjon.3ds"},
	};
	for (const auto& c : cases) {
		// Faults are cleared on every pass so one case's fault cannot leak into the next, and
		// load() is run again each time.
		vhost::ClearFaults();
		if (c.fault != NoError) vhost::InjectFault("IO::File::File", c.fault, "Hekk.3ds");
		scan.load();
		Choose(0);
		EXPECT_EQ(Selection(), (std::vector<std::pair<int, std::string>>{{6, std::string("p/3D-modell/3ds/") + c.file}})) << c.fault;
	}
}

TEST_F(ImportFolder, SelectionEdgeCases)
{
	Make({"only2d/3D-modell/Basiskart/Alle data.dxf", "unticked/3D-modell/3ds/Bygning.3ds",
	      "skp/3D-modell/Visualiseringsterreng/Visualiseringsterreng_med_bygg.skp"});
	scan.load();
	// With nothing chosen the filter still succeeds, leaving no current project and an empty
	// selection.
	ASSERT_TRUE(scan.filter_user_selection()); // nothing chosen
	EXPECT_EQ(scan.current, nullptr);
	EXPECT_EQ(scan.user_selection_count(), 0u);

	// The projects sort to only2d, skp, unticked, which gives rows 0, 1 and 2.
	Choose(0); // only2d: one object, not placed
	EXPECT_EQ(Selection(), (std::vector<std::pair<int, std::string>>{{100, "only2d/3D-modell/Basiskart/Alle data.dxf"}}));
	EXPECT_FALSE(scan.user_selection[0].include);

	scan.load();
	Choose(1); // skp present but not selected
	EXPECT_EQ(scan.user_selection_count(), 0u);
	scan.load();
	Choose(2); // unticked buildings
	EXPECT_EQ(scan.user_selection_count(), 0u);
	// The chosen project still becomes current even when it yields no objects.
	EXPECT_EQ(scan.current->name, GS::UniString("unticked"));
}

// A folder that cannot be listed lists nothing; a listing that throws on a name stops there,
// reported once, and shows only the projects before it.
TEST_F(ImportFolder, ListingsThatFailShowNothingPastTheFailure)
{
	Make({"p1/x", "p2/x", "p3/x"});
	const char* const report = "Velmora / folder_scan# Internal error: std::bad_alloc";
	const struct {
		const char* name;
		std::string folder;
		const char* throwsAt; // the name whose text throws; null: none
		std::vector<std::string> projects;
		std::vector<std::string> reports;
	} cases[] = {
		{"missing folder", RunRoot() + "/nowhere", nullptr, {}, {}},
		{"throws on the first project", Root(), "p1", {}, {report}},
		{"throws on the second project", Root(), "p2", {"p1"}, {report}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Host().reports.clear();
		vhost::ClearFaults();
		// The bad_alloc is raised when the named entry is turned into text during listing.
		if (c.throwsAt != nullptr) vhost::InjectBadAlloc("IO::Name::ToString", c.throwsAt);
		config->user_import_folder = GS::UniString(c.folder);
		scan.load();
		EXPECT_EQ(ProjectNames(), c.projects);
		EXPECT_EQ(ReportTexts(), c.reports);
		// The failure is reported but never escapes as an exception to the host.
		EXPECT_TRUE(Host().exceptions.empty());
	}
}

class Options : public ImportFolder {
protected:
	ImportOptions For(std::initializer_list<std::string> files)
	{
		Make(files);
		scan.load();
		Choose(0);
		return GetImportOptions(&scan);
	}
	static std::string Rel(const IO::Location& loc, const std::string& root)
	{
		// An empty location gives "", otherwise the path less the root and its slash.
		return loc.IsEmpty() ? "" : vhost::PathOf(loc).substr(root.size() + 1);
	}
};

TEST_F(Options, SideFilesAndImagesFromTheModelFolder)
{
	// Both raster images match, and the later one replaces the earlier. The .jpeg file, notes.txt
	// and the folder named like an image are not counted, which leaves two images.
	const ImportOptions o = For({"p/3D-modell/Basiskart/Alle data.dxf", "p/3D-modell/Area.json", "p/3D-modell/Lokalt nullpunkt.txt",
	                             "p/3D-modell/Ortofoto/ORTO_SCALE_X100MM_Y200MM.jpg", "p/3D-modell/Ortofoto/notes.txt",
	                             "p/3D-modell/Arealplan_raster/a_scale_x1_y2.JPG", "p/3D-modell/Arealplan_raster/b_SCALE_X1_Y2.jpg",
	                             "p/3D-modell/Bakgrunnskart/photo_SCALE_X1_Y2.jpeg",
	                             "p/3D-modell/Bakgrunnskart/dir_SCALE_X1_Y2.jpg/inner.txt", "p/3D-modell/Vegetasjon/Vegetasjon.csv"});
	EXPECT_EQ(o.name_prefix, GS::UniString("p"));
	EXPECT_EQ(Rel(o.area_location, Root()), "p/3D-modell/Area.json");
	EXPECT_EQ(Rel(o.origin_location, Root()), "p/3D-modell/Lokalt nullpunkt.txt");
	EXPECT_EQ(Rel(o.vegetation_location, Root()), "p/3D-modell/Vegetasjon/Vegetasjon.csv");
	ASSERT_EQ(o.images.GetSize(), 2u);
	EXPECT_EQ(Rel(o.images[0], Root()), "p/3D-modell/Ortofoto/ORTO_SCALE_X100MM_Y200MM.jpg");
	EXPECT_EQ(Rel(o.images[1], Root()), "p/3D-modell/Arealplan_raster/b_SCALE_X1_Y2.jpg"); // the last match wins
	EXPECT_TRUE(o.mesh_option);
}

TEST_F(Options, ImageNamesMatchInAnyCase)
{
	const struct { const char* file; bool image; } cases[] = {
		{"orto_scale_x100mm_y200mm.JPG", true}, {"Orto_Scale_x1_y2.jpg", true}, {"orto_scale_x1.jpg", false},
		{"orto_x1_y2.jpg", false}, {"orto_scale_x1_y2.jpg.txt", false}, {"orto_scale_x1_y2", false},
	};
	for (const auto& c : cases) {
		// Each case starts from an empty import folder, so no image from an earlier case is left
		// to match.
		std::filesystem::remove_all(Root());
		const ImportOptions o = For({"p/3D-modell/Basiskart/Alle data.dxf", std::string("p/3D-modell/Ortofoto/") + c.file});
		ASSERT_EQ(o.images.GetSize(), c.image ? 1u : 0u) << c.file;
		if (c.image) {
			EXPECT_EQ(Rel(o.images[0], Root()), std::string("p/3D-modell/Ortofoto/") + c.file);
		}
	}
}

TEST_F(Options, MissingSideFilesStayEmpty)
{
	config->include[ImportTerrain] = true; // a real selection, so the side files are looked for
	const ImportOptions o = For({"p/3D-modell/3ds/Terreng.3ds", "p/3D-modell/Vegetasjon/other.csv"});
	EXPECT_EQ(o.name_prefix, GS::UniString("p"));
	EXPECT_TRUE(o.area_location.IsEmpty());
	EXPECT_TRUE(o.origin_location.IsEmpty());
	EXPECT_TRUE(o.vegetation_location.IsEmpty());
	EXPECT_EQ(o.images.GetSize(), 0u);
}

TEST(FolderScan, SortedWithoutDuplicates)
{
	folder_scan scan;
	// The duplicate "a" is kept once, and uppercase "B" sorts before the lowercase names.
	for (const char* n : {"b", "a", "c", "a", "B"}) scan.ItemFound(n);
	EXPECT_EQ(scan.names, (GS::Array<GS::UniString>{"B", "a", "b", "c"}));
}

} // namespace
