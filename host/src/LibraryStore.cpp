// The library store: loaded library folders, part files, the part-making steps.
#include "vhost/LibraryStore.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ACAPinc.h"
#include "vhost/Text.hpp"
#include "vhost/Unset.hpp"
#include "NamedCall.hpp"

namespace vhost {

namespace fs = std::filesystem;

namespace {

// Lexical only, with no disk access, so symlinks stay as written; trailing slashes are dropped
// except for a lone root, so "/a/b/../c/" becomes "/a/c".
std::string Normal(const std::string& path)
{
	std::string p = fs::u8path(path).lexically_normal().u8string();
	while (p.size() > 1 && p.back() == '/') p.pop_back();
	return p;
}

// True only for paths strictly inside the folder, at any depth: the character after the folder
// prefix must be '/', so "/lib/doors2/x" is not under "/lib/doors", and a folder is not under
// itself.
bool IsUnder(const std::string& file, const std::string& folder)
{
	const std::string f = Normal(file), d = Normal(folder);
	return f.size() > d.size() && f.compare(0, d.size(), d) == 0 && f[d.size()] == '/';
}

// The extension is lowered first, so "Photo.PNG" counts; only these five spellings are pictures,
// so ".tiff" is not one.
bool IsPicture(const fs::path& p)
{
	std::string ext = p.extension().u8string();
	std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".gif" || ext == ".tif";
}

// A fixed UTF-16 field as text; false when it has no terminator.
bool FieldText(const GS::UniChar* field, std::size_t size, std::u16string& out)
{
	// No terminator within size units means the field is rejected and out is left untouched; a
	// field whose first unit is the terminator gives empty text and true.
	const GS::UniChar* end = std::find(field, field + size, u'\0');
	if (end == field + size) return false;
	out.assign(field, end);
	return true;
}

// Same rule as the UTF-16 form, for byte fields.
bool FieldText(const char* field, std::size_t size, std::string& out)
{
	const char* end = std::find(field, field + size, '\0');
	if (end == field + size) return false;
	out.assign(field, end);
	return true;
}

// Copies text into a fixed field, cut to fit with its terminator.
template <typename C, typename S>
void PutField(C* field, std::size_t size, const S& text)
{
	// At most size-1 units are copied, leaving room for the terminator: with size 4, "abcdef"
	// becomes "abc" followed by 0. Size must be at least one.
	const std::size_t n = std::min(text.size(), size - 1);
	std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), field);
	field[n] = 0;
}

// The new index is the new size of parts, so an empty store hands out 1 first. Index i therefore
// names parts[i-1], which PartByIndex relies on, as long as records are appended or marked gone
// rather than erased.
Int32 AddPart(LibraryPartRecord part)
{
	LibraryStore& s = Library();
	part.index = static_cast<Int32>(s.parts.size()) + 1;
	s.parts.push_back(std::move(part));
	return s.parts.back().index;
}

// Both sides are normalized, so "lib/./Door.gsm" matches "lib/Door.gsm"; gone records are skipped
// and the first live match wins.
LibraryPartRecord* KnownByFile(const std::string& file)
{
	for (auto& p : Library().parts)
		if (!p.gone && Normal(p.file) == Normal(file)) return &p;
	return nullptr;
}

// Makes the part files and pictures of a folder known (once each).
void ScanFolder(const std::string& folder)
{
	// Errors are taken through error codes: a missing or unreadable folder gives no files, and an
	// error part way through ends the walk with the files found so far.
	std::error_code ec;
	std::vector<fs::path> files;
	for (fs::recursive_directory_iterator it(fs::u8path(folder), ec), end; !ec && it != end; it.increment(ec))
		if (it->is_regular_file(ec)) files.push_back(it->path());
	// Sorting by path fixes the order in which indices are handed out, whatever order the
	// directory walk returns.
	std::sort(files.begin(), files.end());
	for (const fs::path& f : files) {
		const std::string path = f.u8string();
		// Files already known, such as those from an earlier scan, are skipped, so rescanning a
		// folder adds no duplicates.
		if (KnownByFile(path) != nullptr) continue;
		LibraryPartRecord part;
		// This extension test is an exact path comparison, unlike IsPicture, which ignores letter
		// case.
		if (f.extension() == kLibPartExtension) {
			std::ifstream in(f, std::ios::binary);
			std::ostringstream text;
			text << in.rdbuf();
			std::string why;
			// A file that does not parse is logged with the parser's reason and gets no record.
			if (!ParseLibPartFile(text.str(), part, why)) {
				Current().debug.push_back("library: skipped " + path + ": " + why);
				continue;
			}
		} else if (IsPicture(f)) {
			// A picture becomes a picture-type record named after its file name, with no file
			// parsing.
			part.typeID = APILib_PictID;
			part.name = vhost::Units(GS::UniString(f.filename().u8string(), GS::CC_UTF8));
		} else {
			// Files that are neither part files nor pictures are ignored.
			continue;
		}
		// The record's file is always the scanned path.
		part.file = path;
		AddPart(std::move(part));
	}
}

// The error-code overload makes a missing or unreadable path return false instead of throwing.
bool IsFolder(const std::string& path)
{
	std::error_code ec;
	return fs::is_directory(fs::u8path(path), ec);
}

// Only live records whose file lies under a currently loaded library folder are searched. A
// non-empty unID is matched against ownUnID and the name is then ignored; otherwise the name is
// matched. Both comparisons ignore letter case, and the lowest index wins.
LibraryPartRecord* FindLoaded(const std::u16string& name, const std::string& unID, bool onlyPlaceable)
{
	const GS::UniString wanted = vhost::FromUnits(name);
	for (auto& p : Library().parts) {
		if (p.gone || !IsInLoadedLibrary(p.file) || (onlyPlaceable && !p.isPlaceable)) continue;
		const bool hit = !unID.empty() ? GS::UniString(p.ownUnID).IsEqual(GS::UniString(unID), GS::CaseInsensitive)
			: vhost::FromUnits(p.name).IsEqual(wanted, GS::CaseInsensitive);
		if (hit) return &p;
	}
	return nullptr;
}

// A part of that name (in any letter case) whose file lies directly in the folder.
LibraryPartRecord* FindInFolder(const std::u16string& name, const std::string& folder)
{
	const GS::UniString wanted = vhost::FromUnits(name);
	// The file's parent is compared with the folder after normalization, so files in subfolders do
	// not match. Whether the folder is a loaded library is not checked.
	for (auto& p : Library().parts)
		if (!p.gone && Normal(fs::u8path(p.file).parent_path().u8string()) == Normal(folder) &&
		    vhost::FromUnits(p.name).IsEqual(wanted, GS::CaseInsensitive))
			return &p;
	return nullptr;
}

// Text fields are cut to the record's fixed sizes. file_UName gets only the file name, not the
// folder.
void FillRecord(const LibraryPartRecord& p, API_LibPart* rec)
{
	rec->typeID = static_cast<API_LibTypeID>(p.typeID);
	rec->index = p.index;
	PutField(rec->docu_UName, API_UniLongNameLen, p.name);
	PutField(rec->file_UName, API_UniLongNameLen, vhost::Units(GS::UniString(fs::u8path(p.file).filename().u8string(), GS::CC_UTF8)));
	PutField(rec->ownUnID, API_GuidStrLen, p.ownUnID);
	PutField(rec->parentUnID, API_GuidStrLen, p.parentUnID);
	rec->isTemplate = p.isTemplate;
	rec->isPlaceable = p.isPlaceable;
	// A location the caller supplied is overwritten in place. Without one, a new IO::Location is
	// allocated and stored in the record; nothing here frees it.
	const IO::Location loc(p.file.c_str());
	if (rec->location != nullptr) *rec->location = loc;
	else rec->location = new IO::Location(loc);
}

GSErrCode WritePartFile(const LibraryPartRecord& part)
{
	// An injected fault for the target file returns before the file is opened, so the disk is not
	// touched.
	if (const GSErrCode fault = FaultFor("ACAPI_LibraryPart_Save", part.file); fault != NoError) return fault;
	// Through the C library, whose errno tells a full disk from other refusals.
	const std::string bytes = FormatLibPartFile(part);
	std::FILE* out = std::fopen(part.file.c_str(), "wb");
	// fopen's errno reports why the file could not be opened.
	if (out == nullptr) return WriteRefused(errno);
	// The flush is part of the success test, so errors still held in the buffer show up before the
	// close.
	const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
	// errno is saved at once because fclose may overwrite it.
	const int error = errno;
	// A failed write reports the saved errno; if only the close failed, the close's errno is
	// reported. Either way the file is already closed.
	if (std::fclose(out) != 0 || !written) return WriteRefused(written ? errno : error);
	return NoError;
}

} // namespace

// Set up lazily on the first call, which registers and scans the embedded library once.
LibraryStore& Library()
{
	LibraryStore& s = Current().library;
	if (!s.started) {
		// started is set before ScanFolder because the scan calls Library() again through
		// KnownByFile and AddPart; set afterwards, each call would start a new scan without end.
		s.started = true;
		const std::string embedded = EmbeddedLibraryFolder();
		// With no embedded folder the store starts with no libraries at all.
		if (!embedded.empty()) {
			s.libraries.push_back({Normal(embedded), "Embedded Library", API_EmbeddedLibrary});
			ScanFolder(embedded);
		}
	}
	return s;
}

LibraryPartRecord* PartByIndex(Int32 index)
{
	auto& parts = Library().parts;
	// Indices are 1-based: 0, negatives, values past the end and gone records all give null; index
	// 3 reads parts[2].
	if (index < 1 || static_cast<std::size_t>(index) > parts.size() || parts[index - 1].gone) return nullptr;
	return &parts[static_cast<std::size_t>(index) - 1];
}

// A file counts when it lies at any depth inside any loaded folder.
bool IsInLoadedLibrary(const std::string& file)
{
	for (const auto& l : Library().libraries)
		if (IsUnder(file, l.path)) return true;
	return false;
}

} // namespace vhost

using vhost::Library;

GSErrCode ACAPI_LibraryManagement_GetLibraries(GS::Array<API_LibraryInfo>* libs, Int32* embeddedLibraryIndex)
{
	const vhost::NamedCall named(__func__);
	if (libs == nullptr) return APIERR_BADPARS;
	// The injected fault is checked before libs is cleared, so on a fault the caller's array is
	// left as it was.
	if (const GSErrCode fault = vhost::FaultFor("ACAPI_LibraryManagement_GetLibraries"); fault != NoError) return fault;
	libs->Clear();
	// -1 remains when no embedded library is loaded; otherwise the embedded library's position in
	// libs is reported.
	if (embeddedLibraryIndex != nullptr) *embeddedLibraryIndex = -1;
	for (const auto& l : Library().libraries) {
		if (l.type == API_EmbeddedLibrary && embeddedLibraryIndex != nullptr) *embeddedLibraryIndex = static_cast<Int32>(libs->GetSize());
		API_LibraryInfo info {};
		info.location = IO::Location(l.path.c_str());
		info.name = GS::UniString(l.name, GS::CC_UTF8);
		info.libraryType = static_cast<API_LibraryTypeID>(l.type);
		libs->Push(info);
	}
	return NoError;
}

GSErrCode ACAPI_LibraryManagement_SetLibraries(const GS::Array<API_LibraryInfo>* libs)
{
	const vhost::NamedCall named(__func__);
	if (libs == nullptr) return APIERR_BADPARS;
	if (const GSErrCode fault = vhost::FaultFor("ACAPI_LibraryManagement_SetLibraries"); fault != NoError) return fault;
	// Every entry is checked before anything changes, so one bad location rejects the whole list
	// and leaves the libraries as they were.
	for (const auto& info : *libs)
		if (info.location.IsEmpty() || !vhost::IsFolder(vhost::PathOf(info.location))) return APIERR_BADPARS;
	vhost::LibraryStore& s = Library();
	std::vector<vhost::LibraryFolder> next;
	// Embedded libraries are kept whatever the list says, so a caller can neither remove them nor
	// add one.
	for (const auto& l : s.libraries)
		if (l.type == API_EmbeddedLibrary) next.push_back(l);
	std::vector<std::string> added;
	for (const auto& info : *libs) {
		const std::string path = vhost::Normal(vhost::PathOf(info.location));
		// Entries equal to a folder already in next, embedded or listed earlier, are skipped, so
		// duplicates collapse into one entry.
		if (std::any_of(next.begin(), next.end(), [&](const vhost::LibraryFolder& l) { return l.path == path; })) continue;
		// Only folders not loaded before are scanned. Records from dropped folders stay in parts,
		// but FindLoaded stops seeing them because IsInLoadedLibrary reads the new list.
		const bool wasLoaded = std::any_of(s.libraries.begin(), s.libraries.end(), [&](const vhost::LibraryFolder& l) { return l.path == path; });
		// An entry that claims to be embedded is loaded as a local library.
		const Int32 type = info.libraryType == API_EmbeddedLibrary ? API_LocalLibrary : info.libraryType;
		next.push_back({path, vhost::ToUtf8(info.name), type});
		if (!wasLoaded) added.push_back(path);
	}
	s.libraries = next;
	for (const auto& path : added) vhost::ScanFolder(path);
	return NoError;
}

GSErrCode ACAPI_LibraryManagement_AddLibraries(const IO::Location* folder)
{
	const vhost::NamedCall named(__func__);
	// The path must name an existing folder before fault injection or the store is consulted.
	if (folder == nullptr || folder->IsEmpty() || !vhost::IsFolder(vhost::PathOf(*folder))) return APIERR_BADPARS;
	if (const GSErrCode fault = vhost::FaultFor("ACAPI_LibraryManagement_AddLibraries", vhost::PathOf(*folder)); fault != NoError) return fault;
	vhost::LibraryStore& s = Library();
	const std::string path = vhost::Normal(vhost::PathOf(*folder));
	// A folder already loaded returns success with no rescan.
	for (const auto& l : s.libraries)
		if (l.path == path) return NoError;
	// The library is named after the folder's last path component.
	s.libraries.push_back({path, vhost::fs::u8path(path).filename().u8string(), API_LocalLibrary});
	vhost::ScanFolder(path);
	return NoError;
}

GSErrCode ACAPI_LibraryManagement_OverwriteLibPart(bool overwrite)
{
	const vhost::NamedCall named(__func__);
	// The flag decides whether ACAPI_LibraryPart_Create accepts a name clash.
	Library().overwrite = overwrite;
	return NoError;
}

GSErrCode ACAPI_LibraryManagement_CopyFilesIntoLibrary(const IO::Location& folder, const GS::Array<IO::Location>& files, bool overwrite)
{
	std::error_code ec;
	const vhost::fs::path target = vhost::fs::u8path(vhost::PathOf(folder));
	if (folder.IsEmpty()) return APIERR_BADPARS;
	// Missing parent folders are created too; a creation error shows up only through the IsFolder
	// test that follows.
	vhost::fs::create_directories(target, ec);
	if (!vhost::IsFolder(target.u8string())) return APIERR_BADPARS;
	GSErrCode result = NoError;
	for (const auto& file : files) {
		const vhost::fs::path from = vhost::fs::u8path(vhost::PathOf(file));
		const vhost::fs::path to = target / from.filename();
		// Without overwrite, an existing target is skipped and reported, but the remaining files
		// are still copied. Result keeps the last error, so a later failure replaces an earlier
		// code. Copied files are not scanned into the library.
		if (!overwrite && vhost::fs::exists(to, ec)) { result = APIERR_NAMEALREADYUSED; continue; }
		const auto opts = overwrite ? vhost::fs::copy_options::overwrite_existing : vhost::fs::copy_options::none;
		if (vhost::FaultFor("ACAPI_LibraryManagement_CopyFilesIntoLibrary", from.u8string()) != NoError) result = APIERR_GENERAL;
		else if (!vhost::fs::copy_file(from, to, opts, ec)) result = vhost::WriteRefused(ec.value());
	}
	return result;
}

namespace vhost {
namespace {

// The name fields of a handed part that a call reads, and whether one was never written.
GSErrCode CheckPartNamesSet(const char* call, const API_LibPart& part)
{
	if (UnterminatedFill(part.ownUnID, API_GuidStrLen)) return RefuseUnset(call, "ownUnID");
	if (UnterminatedFill(part.docu_UName, API_UniLongNameLen)) return RefuseUnset(call, "docu_UName");
	return NoError;
}

// The location a call writes the part's file into when it is set.
GSErrCode CheckLocationSet(const char* call, const API_LibPart& part)
{
	static const RecordField location[] = {VHOST_FIELD(API_LibPart, location)};
	return CheckFieldsSet(call, &part, location);
}

// What Create keeps of a new part: its kind, flags and names, and where it goes.
GSErrCode CheckNewPartSet(const API_LibPart& part)
{
	const char* call = "ACAPI_LibraryPart_Create";
	static const RecordField fields[] = {VHOST_FIELD(API_LibPart, typeID), VHOST_FIELD(API_LibPart, isTemplate),
		VHOST_FIELD(API_LibPart, isPlaceable), VHOST_FIELD(API_LibPart, location)};
	if (const GSErrCode err = CheckFieldsSet(call, &part, fields)) return err;
	if (const GSErrCode err = CheckPartNamesSet(call, part)) return err;
	return UnterminatedFill(part.parentUnID, API_GuidStrLen) ? RefuseUnset(call, "parentUnID") : NoError;
}

// The section a call names by its type and sub-identifier.
GSErrCode CheckSectionSet(const char* call, const API_LibPartSection& section)
{
	static const RecordField fields[] = {VHOST_FIELD(API_LibPartSection, sectType), VHOST_FIELD(API_LibPartSection, subIdent)};
	return CheckFieldsSet(call, &section, fields);
}

} // namespace
} // namespace vhost

// Both ownUnID and docu_UName must be terminated, and at least one must be non-empty. When unID is
// set it decides the match.
GSErrCode ACAPI_LibraryPart_Search(API_LibPart* ancestor, bool createIfMissing, bool onlyPlaceable)
{
	if (ancestor == nullptr) return APIERR_BADPARS;
	if (const GSErrCode err = vhost::CheckPartNamesSet("ACAPI_LibraryPart_Search", *ancestor)) return err;
	if (const GSErrCode err = vhost::CheckLocationSet("ACAPI_LibraryPart_Search", *ancestor)) return err;
	std::u16string name;
	std::string unID;
	if (!vhost::FieldText(ancestor->ownUnID, API_GuidStrLen, unID) || !vhost::FieldText(ancestor->docu_UName, API_UniLongNameLen, name))
		return APIERR_BADPARS;
	if (unID.empty() && name.empty()) return APIERR_BADPARS;
	const vhost::LibraryPartRecord* p = vhost::FindLoaded(name, unID, onlyPlaceable);
	// Nothing is ever created: a miss gives APIERR_NOTSUPPORTED when the caller asked for
	// creation, and APIERR_BADNAME otherwise.
	if (p == nullptr) return createIfMissing ? APIERR_NOTSUPPORTED : APIERR_BADNAME;
	// On a hit the whole record, index and location included, is overwritten with the found part.
	vhost::FillRecord(*p, ancestor);
	return NoError;
}

GSErrCode ACAPI_LibraryPart_Get(API_LibPart* libPart)
{
	const vhost::NamedCall named(__func__);
	if (libPart == nullptr) return APIERR_BADPARS;
	static const vhost::RecordField index[] = {VHOST_FIELD(API_LibPart, index)};
	if (const GSErrCode err = vhost::CheckFieldsSet("ACAPI_LibraryPart_Get", libPart, index)) return err;
	if (const GSErrCode err = vhost::CheckLocationSet("ACAPI_LibraryPart_Get", *libPart)) return err;
	// PartByIndex turns gone or out-of-range indices into APIERR_BADINDEX.
	const vhost::LibraryPartRecord* p = vhost::PartByIndex(libPart->index);
	if (p == nullptr) return APIERR_BADINDEX;
	vhost::FillRecord(*p, libPart);
	return NoError;
}

GSErrCode ACAPI_LibraryPart_GetNum(Int32* count)
{
	const vhost::NamedCall named(__func__);
	if (count == nullptr) return APIERR_BADPARS;
	*count = static_cast<Int32>(Library().parts.size());
	return NoError;
}

GSErrCode ACAPI_LibraryPart_GetSectionList(Int32 libInd, Int32* nSection, API_LibPartSection*** sections)
{
	if (nSection == nullptr || sections == nullptr) return APIERR_BADPARS;
	const vhost::LibraryPartRecord* p = vhost::PartByIndex(libInd);
	if (p == nullptr) return APIERR_BADINDEX;
	const auto n = static_cast<Int32>(p->sections.size());
	// The handle holds n zero-cleared entries in stored section order. With no sections it is
	// zero-sized and nSection is 0. The caller owns the handle.
	GSHandle h = BMAllocateHandle(n * static_cast<Int32>(sizeof(API_LibPartSection)), ALLOCATE_CLEAR, 0);
	if (h == nullptr) return APIERR_MEMFULL;
	auto* out = reinterpret_cast<API_LibPartSection*>(*h);
	for (Int32 i = 0; i < n; ++i) out[i] = API_LibPartSection{p->sections[static_cast<std::size_t>(i)].type, p->sections[static_cast<std::size_t>(i)].subIdent};
	*nSection = n;
	*sections = reinterpret_cast<API_LibPartSection**>(h);
	return NoError;
}

GSErrCode ACAPI_LibraryPart_GetSection(Int32 libInd, API_LibPartSection* section, GSHandle* sectionHdl, GS::UniString* sectionStr, const GS::UniString* password)
{
	if (section == nullptr || sectionHdl == nullptr) return APIERR_BADPARS;
	if (const GSErrCode err = vhost::CheckSectionSet("ACAPI_LibraryPart_GetSection", *section)) return err;
	// Any password at all is refused, before the index is checked.
	if (password != nullptr) return APIERR_NOTSUPPORTED;
	const vhost::LibraryPartRecord* p = vhost::PartByIndex(libInd);
	if (p == nullptr) return APIERR_BADINDEX;
	// The first section with both the same type and the same subIdent is returned. Its handle
	// holds exactly the stored bytes, with no added terminator counted in its size.
	for (const auto& s : p->sections) {
		if (s.type != section->sectType || s.subIdent != section->subIdent) continue;
		GSHandle h = BMAllocateHandle(static_cast<Int32>(s.bytes.size()), 0, 0);
		if (h == nullptr) return APIERR_MEMFULL;
		std::memcpy(*h, s.bytes.data(), s.bytes.size());
		*sectionHdl = h;
		if (sectionStr != nullptr) *sectionStr = GS::UniString(s.bytes);
		return NoError;
	}
	return APIERR_NOLIBSECT;
}

GSErrCode ACAPI_LibraryPart_UpdateSection(Int32, const API_LibPartSection*, GSHandle, GS::UniString*, const GS::UniString*)
{
	// Sections cannot be changed after a part is saved; every call fails.
	return APIERR_NOTSUPPORTED;
}

// A new part moves through Create, then sections (NewSection, WriteSection, EndSection or
// AddSection), then Save. Only Save touches the disk, and one part is pending at a time.
GSErrCode ACAPI_LibraryPart_Create(const API_LibPart* libPart)
{
	vhost::LibraryStore& s = Library();
	if (libPart == nullptr) return APIERR_BADPARS;
	if (const GSErrCode err = vhost::CheckNewPartSet(*libPart)) return err;
	if (libPart->location == nullptr || libPart->location->IsEmpty()) return APIERR_BADPARS;
	if (const GSErrCode fault = vhost::FaultFor("ACAPI_LibraryPart_Create", vhost::PathOf(*libPart->location)); fault != NoError)
		return fault;
	// A part still open from an earlier Create was never saved: it is dropped, nothing of it
	// reaches the disk.
	if (s.creating) {
		// The earlier part is dropped before this call's own checks, so a later failure in this
		// call also leaves nothing pending.
		vhost::Current().debug.push_back("ACAPI_LibraryPart_Create: dropped the unsaved part \"" + vhost::Utf16ToUtf8(s.pending.name) + "\"");
		s.creating = false;
		s.sectionOpen = false;
		s.pending = vhost::LibraryPartRecord();
	}
	vhost::LibraryPartRecord part;
	// Empty names and names containing '/' are refused because the name can become the file name.
	if (!vhost::FieldText(libPart->docu_UName, API_UniLongNameLen, part.name) || part.name.empty() ||
		part.name.find(u'/') != std::u16string::npos)
		return APIERR_BADNAME;
	if (!vhost::FieldText(libPart->ownUnID, API_GuidStrLen, part.ownUnID) ||
		!vhost::FieldText(libPart->parentUnID, API_GuidStrLen, part.parentUnID))
		return APIERR_BADPARS;
	const std::string where = vhost::PathOf(*libPart->location);
	// A folder location gets "<folder>/<name>" plus the part extension; any other location is
	// taken as the file path itself, and its parent must exist.
	part.file = vhost::IsFolder(where) ? where + "/" + vhost::Utf16ToUtf8(part.name) + vhost::kLibPartExtension : where;
	if (!vhost::IsFolder(vhost::fs::u8path(part.file).parent_path().u8string())) return APIERR_BADPARS;
	// The part's file must be one the file system can name.
	const std::size_t fileName = vhost::fs::u8path(part.file).filename().u8string().size();
	// The limit counts UTF-8 bytes of the file name alone, not its folder.
	if (fileName > vhost::kLongestFileName) {
		vhost::Current().debug.push_back("ACAPI_LibraryPart_Create: the part's file name has " + std::to_string(fileName) +
		                                 " bytes, more than " + std::to_string(vhost::kLongestFileName));
		return APIERR_BADNAME;
	}
	part.typeID = libPart->typeID;
	part.isTemplate = libPart->isTemplate;
	part.isPlaceable = libPart->isPlaceable;
	// A part of that name anywhere loaded clashes; overwrite replaces only one in the folder
	// being written to, and a namesake in another library stays.
	const vhost::LibraryPartRecord* same = vhost::KnownByFile(part.file);
	// A record for the same file, or a same-named part in the same folder, is the one an overwrite
	// replaces.
	if (same == nullptr) same = vhost::FindInFolder(part.name, vhost::fs::u8path(part.file).parent_path().u8string());
	std::error_code ec;
	// A loaded namesake anywhere or an existing file on disk also counts as a clash. Overwrite
	// lets it through, but only same sets replaces; the others stay and the new part gets its own
	// index.
	const bool clash = same != nullptr || vhost::FindLoaded(part.name, "", false) != nullptr ||
		vhost::fs::exists(vhost::fs::u8path(part.file), ec);
	if (clash && !s.overwrite) return APIERR_NAMEALREADYUSED;
	part.replaces = same != nullptr ? same->index : 0;
	s.pending = part;
	s.creating = true;
	s.sectionOpen = false;
	return NoError;
}

GSErrCode ACAPI_LibraryPart_NewSection(const API_LibPartSection* section)
{
	vhost::LibraryStore& s = Library();
	if (section == nullptr) return APIERR_BADPARS;
	if (const GSErrCode err = vhost::CheckSectionSet("ACAPI_LibraryPart_NewSection", *section)) return err;
	// A section can only start inside a Create and while no other section is open.
	if (!s.creating || s.sectionOpen) return APIERR_REFUSEDCMD;
	if (const GSErrCode fault = vhost::FaultFor("ACAPI_LibraryPart_NewSection"); fault != NoError) return fault;
	// The section starts with no bytes; WriteSection appends to it.
	s.openSection = vhost::LibrarySectionRecord{section->sectType, section->subIdent, {}};
	s.sectionOpen = true;
	return NoError;
}

GSErrCode ACAPI_LibraryPart_WriteSection(Int32 nByte, GSConstPtr data)
{
	vhost::LibraryStore& s = Library();
	// nByte 0 with null data is allowed and appends nothing; repeated writes accumulate in call
	// order.
	if (nByte < 0 || (nByte > 0 && data == nullptr)) return APIERR_BADPARS;
	if (!s.sectionOpen) return APIERR_REFUSEDCMD;
	if (const GSErrCode fault = vhost::FaultFor("ACAPI_LibraryPart_WriteSection"); fault != NoError) return fault;
	s.openSection.bytes.append(data, static_cast<std::size_t>(nByte));
	return NoError;
}

GSErrCode ACAPI_LibraryPart_EndSection()
{
	vhost::LibraryStore& s = Library();
	if (!s.sectionOpen) return APIERR_REFUSEDCMD;
	// Sections are kept in the order they are ended.
	s.pending.sections.push_back(s.openSection);
	s.sectionOpen = false;
	return NoError;
}

GSErrCode ACAPI_LibraryPart_AddSection(const API_LibPartSection* section, GSConstHandle sectionHdl, const GS::UniString* sectionStr)
{
	vhost::LibraryStore& s = Library();
	// The whole handle becomes one section; a text form is not supported, and this cannot run
	// while a NewSection is open.
	if (section == nullptr || sectionHdl == nullptr) return APIERR_BADPARS;
	if (const GSErrCode err = vhost::CheckSectionSet("ACAPI_LibraryPart_AddSection", *section)) return err;
	if (sectionStr != nullptr) return APIERR_NOTSUPPORTED;
	if (!s.creating || s.sectionOpen) return APIERR_REFUSEDCMD;
	if (const GSErrCode fault = vhost::FaultFor("ACAPI_LibraryPart_AddSection"); fault != NoError) return fault;
	const Int32 size = BMGetHandleSize(sectionHdl);
	s.pending.sections.push_back({section->sectType, section->subIdent, std::string(*sectionHdl, static_cast<std::size_t>(size))});
	return NoError;
}

GSErrCode ACAPI_LibraryPart_Save(API_LibPart* libPart)
{
	vhost::LibraryStore& s = Library();
	// The location check runs before the pending state is checked.
	if (libPart != nullptr)
		if (const GSErrCode err = vhost::CheckLocationSet("ACAPI_LibraryPart_Save", *libPart)) return err;
	if (!s.creating) return APIERR_REFUSEDCMD;
	// An open section is ended first, so its bytes are saved.
	if (s.sectionOpen) ACAPI_LibraryPart_EndSection();
	vhost::LibraryPartRecord part = s.pending;
	// The pending part is cleared before writing, so if the write fails the part is gone and has
	// to be created again.
	s.creating = false;
	s.pending = vhost::LibraryPartRecord();
	if (const GSErrCode err = vhost::WritePartFile(part); err != NoError) return err;
	Int32 index = 0;
	// A replaced record keeps its index and is overwritten in place. Its old file is deleted when
	// the path differs, and errors from that delete are ignored. A replaces value of 0, or a
	// record gone since Create, appends a new record instead.
	if (vhost::LibraryPartRecord* old = vhost::PartByIndex(part.replaces)) {
		std::error_code ec;
		if (vhost::Normal(old->file) != vhost::Normal(part.file)) vhost::fs::remove(vhost::fs::u8path(old->file), ec);
		index = old->index;
		part.index = index;
		part.replaces = 0;
		*old = part;
	} else {
		part.replaces = 0;
		index = vhost::AddPart(part);
	}
	if (libPart != nullptr) {
		libPart->index = index;
		// The caller learns the index and the final file path, which may include the added
		// extension.
		if (libPart->location != nullptr) *libPart->location = IO::Location(part.file.c_str());
	}
	return NoError;
}

GSErrCode ACAPI_LibraryPart_Register(API_LibPart* libPart)
{
	if (libPart == nullptr) return APIERR_BADPARS;
	static const vhost::RecordField fields[] = {VHOST_FIELD(API_LibPart, typeID), VHOST_FIELD(API_LibPart, location)};
	if (const GSErrCode err = vhost::CheckFieldsSet("ACAPI_LibraryPart_Register", libPart, fields)) return err;
	if (vhost::UnterminatedFill(libPart->docu_UName, API_UniLongNameLen)) return vhost::RefuseUnset("ACAPI_LibraryPart_Register", "docu_UName");
	if (libPart->location == nullptr) return APIERR_BADPARS;
	const std::string file = vhost::PathOf(*libPart->location);
	std::error_code ec;
	// Only an existing regular file can be registered; it is not parsed and no sections are read.
	if (!vhost::fs::is_regular_file(vhost::fs::u8path(file), ec)) return APIERR_BADPARS;
	// A file already known keeps its record and index, and the passed name and type are ignored.
	if (const vhost::LibraryPartRecord* known = vhost::KnownByFile(file)) {
		libPart->index = known->index;
		return NoError;
	}
	vhost::LibraryPartRecord part;
	if (!vhost::FieldText(libPart->docu_UName, API_UniLongNameLen, part.name)) return APIERR_BADNAME;
	// An empty name falls back to the file name, extension included.
	if (part.name.empty()) part.name = vhost::Units(GS::UniString(vhost::fs::u8path(file).filename().u8string(), GS::CC_UTF8));
	part.typeID = libPart->typeID;
	part.file = file;
	// Registration does not need the file to be in a loaded library, but FindLoaded sees it only
	// if it is.
	libPart->index = vhost::AddPart(part);
	return NoError;
}

GSErrCode ACAPI_LibraryPart_CompareLibPartUnIds(const char* unID1, const char* unID2)
{
	const vhost::NamedCall named(__func__);
	if (unID1 == nullptr || unID2 == nullptr) return APIERR_BADPARS;
	// "{main}-{revision}": the main identity is the first 38 characters.
	const GS::UniString a(unID1), b(unID2);
	// Equal main identities but different revisions, ignoring case, give APIERR_NOTEQUALREVISION;
	// different main identities give APIERR_NOTEQUALMAIN.
	if (!a.GetPrefix(38).IsEqual(b.GetPrefix(38), GS::CaseInsensitive)) return APIERR_NOTEQUALMAIN;
	return a.IsEqual(b, GS::CaseInsensitive) ? NoError : APIERR_NOTEQUALREVISION;
}

// These entry points all report through NotModelled under their own name and do nothing else.
GSErrCode ACAPI_LibraryPart_GetBuiltInLibpartUnId(short, char*) { return vhost::NotModelled(__func__); }
GSErrCode ACAPI_AddOnIntegration_RegisterBuiltInLibrary() { return vhost::NotModelled(__func__); }
GSErrCode ACAPI_LibraryPart_OpenParameters(API_ParamOwnerType*) { return vhost::NotModelled(__func__); }
GSErrCode ACAPI_LibraryPart_CloseParameters() { return vhost::NotModelled(__func__); }
GSErrCode ACAPI_LibraryPart_GetActParameters(API_GetParamsType*) { return vhost::NotModelled(__func__); }
GSErrCode ACAPI_LibraryPart_GetParamValues(API_GetParamValuesType*) { return vhost::NotModelled(__func__); }
GSErrCode ACAPI_LibraryPart_ChangeAParameter(API_ChangeParamType*) { return vhost::NotModelled(__func__); }
