#include "ImportOptions.hpp"

#include "File.hpp"
#include "Helpers/CatchAll.hpp"

namespace {

const char* const kImageFolders[] = {"Ortofoto", "Arealplan_raster", "Bakgrunnskart"};

bool IsImageName(const IO::Name& name)
{
	IO::Name base = name;
	base.DeleteExtension();
	const GS::UniString upper = base.ToString().ToUpperCase();
	return upper.Contains("SCALE") && upper.Contains("_X") && upper.Contains("_Y") && name.GetExtension().ToUpperCase() == "JPG";
}

bool Opens(const IO::Location& loc) { return IO::File(loc).GetStatus() == NoError; }

// base / names...; kept only when every append works, its path stays inside the project and
// leads to a file there (judged first, so that a file that counts as absent is never opened).
bool SideFile(const IO::Location& base, std::initializer_list<const char*> names, const ProjectFiles& files, IO::Location& out)
{
	IO::Location loc = base;
	for (const char* n : names)
		if (loc.AppendToLocal(IO::Name(n)) != NoError) return false;
	if (!files.Admit(loc) || !Opens(loc)) return false;
	out = loc;
	return true;
}

// The folder's last image, among those present: the folder is judged before it is listed, and
// an image that counts as absent is passed over for the one listed before it.
bool LastImage(const IO::Location& folderLoc, const ProjectFiles& files, IO::Location& image)
{
	if (!files.Admit(folderLoc, PathKind::Folder)) return false;
	GS::Array<IO::Location> found;
	const IO::Folder folder(folderLoc, IO::Folder::Ignore);
	if (folder.Enumerate(EnumCallBack, &found) != NoError) return false;
	for (USize i = found.GetSize(); i > 0; --i) {
		if (!files.Admit(found[i - 1])) continue;
		if (!Opens(found[i - 1])) return false;
		image = found[i - 1];
		return true;
	}
	return false;
}

} // namespace

bool EnumCallBack(const IO::Folder& folder, const IO::Name& name, bool isFolder, void* userData)
{
	return CatchAll("Velmora / EnumCallBack# ", false, [&] {
		if (isFolder || !IsImageName(name)) return true;
		IO::Location loc = folder.GetLocation();
		if (loc.AppendToLocal(name) == NoError) static_cast<GS::Array<IO::Location>*>(userData)->Push(loc);
		return true;
	});
}

ImportOptions GetImportOptions(const import_folder_scan* scan)
{
	ImportOptions options;
	if (scan == nullptr || scan->current == nullptr || scan->user_selection.empty()) return options;
	options.name_prefix = scan->current->name;
	options.files = scan->current->files;

	// Every kind of file lies two names below project/3D-modell.
	IO::Location base = scan->user_selection[0].location;
	if (base.DeleteLastLocalName() != NoError || base.DeleteLastLocalName() != NoError) return options;

	SideFile(base, {"Area.json"}, options.files, options.area_location);
	SideFile(base, {"Lokalt nullpunkt.txt"}, options.files, options.origin_location);
	for (const char* folderName : kImageFolders) {
		IO::Location folder = base, image;
		if (folder.AppendToLocal(IO::Name(folderName)) == NoError && LastImage(folder, options.files, image)) options.images.Push(image);
	}
	SideFile(base, {"Vegetasjon", "Vegetasjon.csv"}, options.files, options.vegetation_location);
	return options;
}
