/*
 * Scans the user's import folder for project folders and records, per project, which layer 3DS
 * files, the base-map DXF and the surroundings SketchUp file exist. A file counts only when its
 * path is admitted by the project's ProjectFiles. Default selections come from the configuration.
 * load fills projects; filter_user_selection then turns the first chosen project into import
 * objects. current points into projects, so it must be reset whenever that list is rebuilt.
 */
#include "import_folder_scan.hpp"

#include <string>

#include "Classes/folder_scan.hpp"
#include "File.hpp"
#include "Helpers/GSErrorCodes.hpp"
#include "Helpers/RunLock.hpp"

// Indexed by category: filter_user_selection casts the index to ImportObjectType, so the order
// must follow that enum.
const char* const const_terrain_import_filenames[TerrainCategoryCount] = {
	"Terreng.3ds", "Bygning.3ds", "Veg.3ds", "Gjerder.3ds", "Objekter.3ds", "Vann.3ds", "Hekk.3ds",
};

namespace {

constexpr int HedgeCategory = ImportVegetation;
const char* const kVegetationAlternative = "Vegetasjon.3ds";
const char* const k3dsFolder = "3ds";
const char* const kBaseMapFolder = "Basiskart";
const char* const kBaseMapFile = "Alle data.dxf";
const char* const kSurroundingsFolder = "Visualiseringsterreng";
const char* const kSurroundingsFile = "Visualiseringsterreng_med_bygg.skp";

// import folder / project / 3D-modell / folder; false when a name cannot be appended.
bool DataFolder(const GS::UniString& importFolder, const GS::UniString& project, const char* folder, IO::Location& loc)
{
	loc = IO::Location(importFolder);
	return loc.AppendToLocal(IO::Name(project)) == NoError && loc.AppendToLocal(IO::Name(ImportModelFolder)) == NoError &&
	       loc.AppendToLocal(IO::Name(folder)) == NoError;
}

// Answers the category index, or -1 for an unknown name. For example, "Veg.3ds" gives 2,
// "Vegetasjon.3ds" gives the hedge category, and "readme.txt" gives -1.
int CategoryOf(const GS::UniString& fileName)
{
	for (int c = 0; c < TerrainCategoryCount; ++c) {
		if (fileName == const_terrain_import_filenames[c]) return c;
		if (c == HedgeCategory && fileName == kVegetationAlternative) return c;
	}
	return -1;
}

// The files the folder lists, once the folder itself is judged: a folder whose path leads
// elsewhere, or is no folder, is never listed (it is noted, and lists nothing).
GS::Array<GS::UniString> FilesOf(const IO::Location& folder, const ProjectFiles& files)
{
	folder_scan scan;
	if (files.Admit(folder, PathKind::Folder)) scan.list_files(folder.ToDisplayText());
	return scan.names;
}

// Whether the folder lists the file and its path stays inside the project.
bool Lists(const IO::Location& folder, const char* fileName, const ProjectFiles& files)
{
	IO::Location file = folder;
	return FilesOf(folder, files).Contains(GS::UniString(fileName)) && file.AppendToLocal(IO::Name(fileName)) == NoError &&
	       files.Admit(file);
}

void ScanProject(const GS::UniString& importFolder, const terrain_import_ini& config, import_project& p)
{
	IO::Location loc(importFolder);
	// When the project's name cannot be appended, p.files keeps its default value, and every later
	// Admit goes through it.
	if (loc.AppendToLocal(IO::Name(p.name)) == NoError) p.files = ProjectFiles(loc);
	if (DataFolder(importFolder, p.name, k3dsFolder, loc)) {
		for (const GS::UniString& file : FilesOf(loc, p.files)) {
			const int c = CategoryOf(file);
			IO::Location layer = loc;
			// A file is recorded only if it is a known layer, its path can be built and that path
			// is admitted; its selection then starts as the configuration's include flag.
			if (c < 0 || layer.AppendToLocal(IO::Name(file)) != NoError || !p.files.Admit(layer)) continue;
			p.present[c] = true;
			p.selected[c] = config.include[c];
		}
	}
	if (DataFolder(importFolder, p.name, kBaseMapFolder, loc) && Lists(loc, kBaseMapFile, p.files)) {
		p.present_2d = true;
		p.selected_2d = config.include_customs_2d;
	}
	if (DataFolder(importFolder, p.name, kSurroundingsFolder, loc) && Lists(loc, kSurroundingsFile, p.files)) {
		p.present_surroundings = true;
		p.selected_surroundings = config.include_customs_surroundings;
	}
}

} // namespace

void import_folder_scan::import_folder_scan_cleanup()
{
	// current is cleared together with projects because it would otherwise point into the cleared
	// vector.
	projects.clear();
	current = nullptr;
	user_selection.clear();
}

void import_folder_scan::load()
{
	import_folder_scan_cleanup();
	if (config == nullptr) return;
	folder_scan scan;
	scan.list_folders(config->user_import_folder);
	const std::string parent = config->user_import_folder.ToCStr(GS::CC_UTF8).Get();
	// Each folder name in the import folder becomes one project, in listing order.
	for (const GS::UniString& name : scan.names) {
		// An Add ZIP run's own folder, live or ended, is no project.
		if (RunLock::IsRunFolder(parent, name.ToCStr(GS::CC_UTF8).Get())) continue;
		import_project p;
		p.name = name;
		ScanProject(config->user_import_folder, *config, p);
		projects.push_back(p);
	}
}

bool import_folder_scan::filter_user_selection()
{
	error_text[0] = 0;
	user_selection.clear();
	current = nullptr;
	for (const import_project& p : projects) {
		// Only the first chosen project is used, even if more are marked.
		if (p.chosen) { current = &p; break; }
	}
	// No chosen project, or no configuration, is not an error: the selection is simply empty.
	if (current == nullptr || config == nullptr) return true;
	const import_project& p = *current;
	const GS::UniString& root = config->user_import_folder;

	IO::Location loc;
	for (int c = 0; c < TerrainCategoryCount; ++c) {
		if (!p.present[c] || !p.selected[c]) continue;
		import_object o;
		o.type = static_cast<ImportObjectType>(c);
		o.include = true;
		GSErrCode err = DataFolder(root, p.name, k3dsFolder, loc) ? NoError : ErrLocation;
		if (err == NoError) err = loc.AppendToLocal(IO::Name(const_terrain_import_filenames[c]));
		// A path that cannot be built ends the filter with no selection at all and the error text
		// set; this is the only way to get false.
		if (err != NoError) {
			SetErrorText(error_text, "import_folder_scan::filter_user_selection() AppendToLocal *%d:%s:%s*", static_cast<int>(err),
			             GetGSErrName(err), GetGSErrDetail(err));
			user_selection.clear();
			return false;
		}
		// The hedge layer falls back to "Vegetasjon.3ds" when "Hekk.3ds" is missing or its path is
		// not admitted.
		if (c == HedgeCategory && (IO::File(loc).GetStatus() == ErrFileNotFound || !p.files.Admit(loc)))
			loc.SetLastLocalName(IO::Name(kVegetationAlternative));
		o.location = loc;
		user_selection.push_back(o);
	}
	// The base map is listed whenever it is present, with include set from selected_2d, so an
	// unselected base map still appears, excluded.
	if (p.present_2d && DataFolder(root, p.name, kBaseMapFolder, loc) && loc.AppendToLocal(IO::Name(kBaseMapFile)) == NoError) {
		import_object o;
		o.type = Import2DBaseMap;
		o.include = p.selected_2d;
		o.location = loc;
		user_selection.push_back(o);
	}
	// The surroundings model is listed only when it is both present and selected. It always comes
	// last, after the layers (in category order) and the base map.
	if (p.present_surroundings && p.selected_surroundings && DataFolder(root, p.name, kSurroundingsFolder, loc) &&
	    loc.AppendToLocal(IO::Name(kSurroundingsFile)) == NoError) {
		import_object o;
		o.type = ImportSurroundings;
		o.include = true;
		o.location = loc;
		user_selection.push_back(o);
	}
	return true;
}
