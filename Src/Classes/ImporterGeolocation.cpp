// The importer's local origin, origin macro, geocoordinate object and project geolocation.
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "APICommon.hpp"
#include "Classes/ImportStep.hpp"
#include "Classes/OriginFile.hpp"
#include "Classes/import_map.hpp"
#include "File.hpp"
#include "GSRoot.hpp"
#include "Helpers/BinFileHelper.hpp"
#include "Helpers/LibraryManager.hpp"
#include "Helpers/MemoOwner.hpp"
#include "generic/GenericHelpers.hpp"
#include "generic/LibraryManager.hpp"
#include "generic/LibraryPart.hpp"
#include "generic/Story.hpp"

namespace {

// The origin macro's part name: once a part of this name is found, CreateMacroObject keeps it and
// writes no new rows.
const char* const kMacroName = "Velmora_XYZ";
const char* const kGeocoordinateName = "Velmora_Geocoordinate";
// A parameter of the geocoordinate part that is set to 1.0 on each placed element.
const char* const kGeodeticFlag = "bGeodeticData";
// A latitude or longitude beyond this is a geolocation the user set.
constexpr double kSetAngle = 0.00001;

std::string CText(const GS::UniString& text) { return std::string(text.ToCStr(GS::CC_Default).Get()); }

// Copies at most API_UniLongNameLen - 1 characters and writes no terminator, so the part must come
// in zeroed, as the API_LibPart{} of every caller here is.
void SetName(API_LibPart& part, const char* name)
{
	const GS::UniString text(name);
	for (USize i = 0; i < text.GetLength() && i + 1 < static_cast<USize>(API_UniLongNameLen); ++i) part.docu_UName[i] = text[i];
}

// A function-local static, so the hook exists before its first use. It stays empty until a test
// sets it, and ReadWhole calls it only after a successful open.
std::function<void(const IO::Location&)>& OpenedHook()
{
	static std::function<void(const IO::Location&)> hook;
	return hook;
}

// The whole file, or false (silently) when it cannot be read whole.
bool ReadWhole(const IO::Location& location, std::vector<char>& bytes)
{
	IO::File file(location);
	UInt64 length = 0;
	// The cap keeps the length within the UInt32 count that ReadBin takes. A longer file fails
	// before it is opened.
	if (file.GetStatus() != NoError || file.GetDataLength(&length) != NoError || length > 0x7FFFFFFF) return false;
	if (file.Open(IO::File::ReadMode) != NoError) return false;
	if (OpenedHook()) OpenedHook()(location);
	bytes.assign(length, 0);
	UInt32 read = 0;
	// An empty file skips the read: read stays 0, equal to length, so the answer is true with no
	// bytes.
	if (length > 0 && file.ReadBin(bytes.data(), static_cast<UInt32>(length), &read) != NoError) return false;
	return read == length;
}

// The keyed values of the file; nothing when it cannot be read.
bool ReadKeys(const IO::Location& location, const std::vector<OriginKeyRule>& rules, bool skipBom, OriginValues& values,
	GSErrCode& err)
{
	std::vector<unsigned char> data;
	// err carries the read's code to the caller. A file that reads gives true even when no key
	// matches.
	err = ReadBinaryData(data, location);
	if (err != NoError) return false;
	// The unique_ptr frees the character array built from the bytes once the keys are scanned.
	const std::unique_ptr<char[]> text(convertVectorToCharArray(data));
	values = ScanOriginKeys(text.get(), rules, skipBom);
	return true;
}

GSErrCode WriteMacro(API_LibPart& part, const std::vector<std::string>& rows)
{
	// Overwriting is on only around Create, so later part creations do not replace existing parts.
	kivel::LibraryPart::OverwriteLibPart(true);
	const GSErrCode created = kivel::LibraryPart::Create(&part);
	kivel::LibraryPart::OverwriteLibPart(false);
	if (created != NoError) {
		WriteReport_Alert("Error creating libpart");
		return APIERR_BADPARS;
	}
	API_LibPartSection section{};
	section.sectType = API_Sect1DScript;
	if (kivel::LibraryPart::NewSection(&section) != NoError) {
		WriteReport_Alert("Error creating section in libpart");
		return APIERR_BADPARS;
	}
	// Each row is one write into the 1D script section. The answer is Save's code.
	for (const std::string& row : rows) kivel::LibraryPart::WriteSection(static_cast<int>(row.size()), row.c_str());
	kivel::LibraryPart::EndSection();
	return kivel::LibraryPart::Save(&part);
}

// The level of the active story, through the story list.
GSErrCode ActiveStoryLevel(double& level)
{
	API_StoryInfo info{};
	if (const GSErrCode err = kivel::Story::GetSettings(info, 0)) return err;
	// The active story's index counted from the first story. For example, firstStory -1 and
	// actStory 1 give position 2.
	const short position = static_cast<short>(info.actStory - info.firstStory);
	// Only the position is needed, so the story list handle is freed before the level is looked
	// up.
	BMKillHandle(reinterpret_cast<GSHandle*>(&info.data));
	return kivel::Story::GetStoryLevel(position, level);
}

// The geocoordinate object at the picked origin, in the undoable step. Its level is the
// frame's lowest height over the active story, as for every placed object.
GSErrCode PlaceGeocoordinateElement(const import_object* object, Int32 libInd, double storyLevel)
{
	API_Element element;
	BNZeroMemory(&element, sizeof element);
	MemoOwner owner;
	kivel::SetTypeId(element, API_ObjectID);
	if (const GSErrCode err = ACAPI_Element_GetDefaults(&element, &owner.memo)) {
		WriteReport_Alert("Error while getting default settings of VELMORA Geocoordinate: %d", static_cast<int>(err));
		return err;
	}
	// The default memo is dropped, so the params come from the geocoordinate part itself through
	// GetParameters; owner still frees what that call fills.
	ACAPI_DisposeElemMemoHdls(&owner.memo);
	double a = 0.0, b = 0.0;
	int count = 0;
	if (const GSErrCode err = kivel::LibraryPart::GetParameters(libInd, a, b, count, owner.memo.params)) {
		WriteReport_Alert("Error while getting parameters of VELMORA Geocoordinate: %d", static_cast<int>(err));
		return err;
	}
	for (int i = 0; i < count; ++i)
		if (std::strcmp((*owner.memo.params)[i].name, kGeodeticFlag) == 0) (*owner.memo.params)[i].value.real = 1.0;
	element.object.pos.x = Importer::rubber_pos.x;
	element.object.pos.y = Importer::rubber_pos.y;
	// Without an object the level is 0 minus the story level. With min_z 12.0 and a story at 3.0,
	// the level is 9.0.
	element.object.level = (object != nullptr ? object->min_z : 0.0) - storyLevel;
	element.object.libInd = libInd;
	// Layer 0 or no object falls back to attribute index 1.
	element.header.layer = kivel::CreateAttributeIndex(object != nullptr && object->layer != 0 ? object->layer : 1);
	element.object.useObjPens = false;
	element.object.useObjLtypes = false;
	// A failed create is only reported: NoError is answered, so the import step keeps what it has.
	if (const GSErrCode err = ACAPI_Element_Create(&element, &owner.memo))
		WriteReport_Alert("Error while placing VELMORA Geocoordinate: %d", static_cast<int>(err));
	return NoError;
}

} // namespace

// The story level is read and the embedded library is looked up before the macro is written, so
// neither failure leaves a macro behind. The macro's x and y are relative to rubber_pos, and
// placement runs as a step that rolls back on a throw.
GSErrCode Importer::PlaceGeolocalTag(import_object* object, double x, double y, const GS::UniString& datum,
	const GS::UniString& projection, const GS::UniString& zone)
{
	double storyLevel = 0.0;
	if (const GSErrCode err = ActiveStoryLevel(storyLevel)) {
		WriteReport_Alert("Error while reading the active story's level: %d", static_cast<int>(err));
		return err;
	}
	IO::Location* found = nullptr;
	const GSErrCode located = GetEmbeddedLocation(found, true);
	const std::unique_ptr<IO::Location> folder(found);
	if (located != NoError || folder == nullptr) {
		WriteReport_Alert("Error in finding GSM location");
		return located != NoError ? located : APIERR_GENERAL;
	}
	if (const GSErrCode err = CreateMacroObject(x - rubber_pos.x, y - rubber_pos.y, 0.0, datum, projection, zone)) {
		WriteReport_Alert("Error while setting global geolocation object");
		return err;
	}
	API_LibPart part{};
	SetName(part, kGeocoordinateName);
	kivel::LibraryManager::Search(part, false, false, false);
	const Int32 libInd = part.index;
	RunImportStep("Placing VELMORA Geocoordinate", OnThrow::RollBack,
		[&]() -> GSErrCode { return PlaceGeocoordinateElement(object, libInd, storyLevel); });
	// The step's own result is not passed on: the tag answers NoError once the macro exists.
	return NoError;
}

void Importer::ReadCoordSystemOrigo(const IO::Location& location, double& x, double& y)
{
	// An unreadable file leaves the origin at 0, 0.
	x = y = 0.0;
	std::vector<char> bytes;
	// The raw bytes go to the parser with their count, not as a terminated string.
	if (ReadWhole(location, bytes)) ParseOriginLines(bytes.data(), bytes.size(), x, y);
}

void Importer::ReadCoordSystemData(const IO::Location& location, GS::UniString& datum, GS::UniString& projection,
	GS::UniString& zone)
{
	OriginValues values;
	GSErrCode err = NoError;
	// No BOM is skipped here. A missing file or key leaves that output as the caller passed it.
	if (!ReadKeys(location, CoordSystemKeyRules(), false, values, err)) return;
	if (values.Has(OriginKey::HeightSystem)) datum = values.Text(OriginKey::HeightSystem);
	if (values.Has(OriginKey::Projection)) projection = values.Text(OriginKey::Projection);
	if (values.Has(OriginKey::Zone)) zone = values.Text(OriginKey::Zone);
}

GSErrCode Importer::CreateMacroObject(double x, double y, double z, const GS::UniString& datum,
	const GS::UniString& projection, const GS::UniString& zone)
{
	API_LibPart part{};
	part.typeID = APILib_ObjectID;
	SetName(part, kMacroName);
	// The search result also decides the name's use: a found macro is never rewritten, even when
	// the new origin differs.
	if (kivel::LibraryManager::Search(part, false, false, false) == NoError) return NoError; // kept as it stands
	IO::Location* found = nullptr;
	const GSErrCode located = GetEmbeddedLocation(found, true);
	const std::unique_ptr<IO::Location> folder(found);
	if (located != NoError || folder == nullptr) {
		WriteReport_Alert("Error in finding GSM location");
		return APIERR_GENERAL;
	}
	// Cleared again because the search may have filled fields of part.
	part = API_LibPart{};
	part.typeID = APILib_ObjectID;
	SetName(part, kMacroName);
	part.location = folder.get();
	return WriteMacro(part, OriginMacroRows(x, y, z, CText(datum), CText(projection), CText(zone), GS::EOL));
}

// changed reports that a latitude or longitude already set (beyond kSetAngle) is being
// overwritten. A file with no keys leaves geolocation and geolocation_valid untouched.
GSErrCode Importer::ReadPlanGeoLocation(bool& changed)
{
	changed = false;
	OriginValues values;
	GSErrCode err = NoError;
	// The origin path is judged against the project again before it is read.
	if (!ReadKeys(options.files.Admitted(options.origin_location), GeoLocationKeyRules(), true, values, err)) return err;
	if (values.Count() == 0) return NoError;
	API_GeoLocation current {};
	// The project's current record is the base, so keys absent from the file keep their values.
	if (const GSErrCode readErr = ACAPI_GeoLocation_GetGeoLocation(&current)) {
		// Never put a zeroed record over the project's own.
		WriteReport_Alert("Error while reading the project's geolocation: %d:%s", static_cast<int>(readErr), ErrID_To_Name(readErr));
		return readErr;
	}
	API_GeoReferenceData& ref = current.geoReferenceData;
	if (values.Has(OriginKey::Latitude)) {
		if (std::fabs(current.latitude) > kSetAngle) changed = true;
		current.latitude = values.Number(OriginKey::Latitude);
	}
	if (values.Has(OriginKey::Longitude)) {
		if (std::fabs(current.longitude) > kSetAngle) changed = true;
		current.longitude = values.Number(OriginKey::Longitude);
	}
	if (values.Has(OriginKey::East)) {
		// The survey point lies at minus the easting. For example, East 600000 gives
		// surveyPointPosition.x -600000 and eastings 600000.
		current.surveyPointPosition.x = -values.Number(OriginKey::East);
		ref.eastings = values.Number(OriginKey::East);
	}
	if (values.Has(OriginKey::North)) {
		current.surveyPointPosition.y = -values.Number(OriginKey::North);
		ref.northings = values.Number(OriginKey::North);
	}
	if (values.Has(OriginKey::CoordinateSystem)) {
		// The coordinate system's text is used both as the name and as the description.
		ref.name = values.Text(OriginKey::CoordinateSystem);
		ref.description = values.Text(OriginKey::CoordinateSystem);
	}
	if (values.Has(OriginKey::HeightSystem)) ref.verticalDatum = values.Text(OriginKey::HeightSystem);
	if (values.Has(OriginKey::Projection)) ref.mapProjection = values.Text(OriginKey::Projection);
	if (values.Has(OriginKey::Zone)) ref.mapZone = values.Text(OriginKey::Zone);
	geolocation = current;
	geolocation_valid = true;
	return NoError;
}

GSErrCode Importer::SetPlanGeoLocation()
{
	// Only a ReadPlanGeoLocation that found keys makes this succeed; otherwise APIERR_BADDATABASE
	// is answered.
	if (!geolocation_valid) return APIERR_BADDATABASE;
	return ACAPI_GeoLocation_SetGeoLocation(&geolocation);
}

// Always answers NoError: an unreadable file gives 0, 0, and null outputs are skipped.
GSErrCode Importer::ExtractOrigo(double* east, double* north) const
{
	double x = 0.0, y = 0.0;
	ReadCoordSystemOrigo(options.files.Admitted(options.origin_location), x, y);
	if (east != nullptr) *east = x;
	if (north != nullptr) *north = y;
	return NoError;
}

// Replaces the hook; an empty function turns it off again.
void SetOriginFileOpenedHookForTests(std::function<void(const IO::Location& file)> hook) { OpenedHook() = std::move(hook); }
