// Records handed to the host with a field never set: the host refuses them and names the
// call and the field; the same record with the field set gets the answer it always got.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "ACAPI_GeoLocation.h"
#include "ACAPinc.h"
#include "ElementsTestSupport.hpp"
#include "vhost/AttributeIndex.hpp"
#include "vhost/Unset.hpp"

namespace {

using namespace elementstest;

class UnsetFields : public ElementsTest {};

// What a stack record nobody set holds, put into one field.
template <typename T>
void Unset(T& field, bool unset)
{
	if (unset) std::memset(static_cast<void*>(&field), vhost::kUnsetFill, sizeof field);
}

// A square mesh, spoilt before the host sees it; the handles made are freed either way.
GSErrCode CreateMesh(const std::function<void(API_Element&, API_ElementMemo&)>& spoil, API_Guid* guid = nullptr)
{
	API_Element e = Defaults(API_MeshID);
	e.mesh.poly = {5, 1, 0};
	API_ElementMemo memo;
	BNZeroMemory(&memo, sizeof memo);
	FillPolygon(memo, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true);
	memo.meshPolyZ = NewTable<double>(6);
	API_ElementMemo made = memo;
	spoil(e, memo);
	const GSErrCode err = InStep([&] { return ACAPI_Element_Create(&e, &memo); });
	ACAPI_DisposeElemMemoHdls(&made);
	if (guid != nullptr) *guid = e.header.guid;
	return err;
}

GSErrCode SearchLayer(const std::function<void(API_Attr_Head&)>& spoil)
{
	API_Attribute layer;
	BNZeroMemory(&layer, sizeof layer);
	layer.header.typeID = API_LayerID;
	std::strcpy(layer.header.name, "Terrain");
	spoil(layer.header);
	return ACAPI_Attribute_Search(&layer.header);
}

GSErrCode WithParamList(const std::function<GSErrCode(GSHandle)>& call)
{
	GSHandle list = nullptr;
	EXPECT_EQ(ACAPI_AddOnAddOnCommunication_InitMDCLParameterList(&list), NoError);
	API_MDCLParameter par;
	BNZeroMemory(&par, sizeof par);
	par.name = "LibIndex";
	par.type = MDCLPar_int;
	EXPECT_EQ(ACAPI_AddOnAddOnCommunication_AddMDCLParameter(list, &par), NoError);
	const GSErrCode err = call(list);
	ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList(&list);
	return err;
}


// A valid element of the kind (objects and lamps of the part), spoilt before the host sees it.
GSErrCode CreateKind(API_ElemTypeID kind, Int32 part, const std::function<void(API_Element&)>& spoil, API_Guid* guid = nullptr)
{
	if (kind == API_MeshID) return CreateMesh([&](API_Element& e, API_ElementMemo&) { spoil(e); }, guid);
	API_Element e = Defaults(kind);
	API_ElementMemo memo;
	BNZeroMemory(&memo, sizeof memo);
	GS::UniString text("a");
	e.object.libInd = kind == API_ObjectID || kind == API_LampID ? part : e.object.libInd;
	if (kind == API_LineID) e = Line({0, 0}, {1, 1});
	if (kind == API_PolyLineID) {
		e.polyLine.poly = {3, 1, 0};
		FillPolygon(memo, {{0, 0}, {1, 0}, {1, 1}}, true);
	}
	if (kind == API_ArcID) e.arc = {e.arc.head, 1, {}, {0, 0}, 1.0, 0.0, 1.0};
	if (kind == API_CircleID) e.circle = {e.circle.head, 1, {}, {0, 0}, 1.0};
	if (kind == API_TextID) memo.textContent = &text;
	spoil(e);
	const GSErrCode err = InStep([&] { return ACAPI_Element_Create(&e, &memo); });
	memo.textContent = nullptr; // the caller's own text
	ACAPI_DisposeElemMemoHdls(&memo);
	if (guid != nullptr) *guid = e.header.guid;
	return err;
}

// A valid element of the kind changed to a copy of itself, spoilt, with every byte masked in.
GSErrCode ChangeKind(API_ElemTypeID kind, Int32 part, const std::function<void(API_Element&)>& spoil)
{
	API_Element e;
	BNZeroMemory(&e, sizeof e);
	if (CreateKind(kind, part, [](API_Element&) {}, &e.header.guid) != NoError || ACAPI_Element_Get(&e, 0) != NoError)
		return APIERR_GENERAL;
	API_Element mask;
	ACAPI_ELEMENT_MASK_SETFULL(mask);
	spoil(e);
	return InStep([&] { return ACAPI_Element_Change(&e, &mask, nullptr, 0, true); });
}

// The memo calls, each with a memo whose handles are the host's (or null) and then spoilt;
// every handle made is freed either way.
GSErrCode CreateWithMemo(const std::function<void(API_ElementMemo&)>& spoil)
{
	return CreateMesh([&](API_Element&, API_ElementMemo& m) { spoil(m); });
}

GSErrCode ChangeWithMemo(const std::function<void(API_ElementMemo&)>& spoil)
{
	API_Element e = Line({0, 0}, {1, 1});
	if (InStep([&] { return ACAPI_Element_Create(&e, nullptr); }) != NoError) return APIERR_GENERAL;
	API_Element mask;
	ACAPI_ELEMENT_MASK_CLEAR(mask);
	API_ElementMemo memo;
	BNZeroMemory(&memo, sizeof memo);
	spoil(memo);
	return InStep([&] { return ACAPI_Element_Change(&e, &mask, &memo, 0, true); });
}

GSErrCode GetMemoWith(const std::function<void(API_ElementMemo&)>& spoil)
{
	API_Guid guid;
	if (CreateMesh([](API_Element&, API_ElementMemo&) {}, &guid) != NoError) return APIERR_GENERAL;
	API_ElementMemo memo;
	BNZeroMemory(&memo, sizeof memo);
	spoil(memo);
	const GSErrCode err = ACAPI_Element_GetMemo(guid, &memo);
	if (err == NoError) ACAPI_DisposeElemMemoHdls(&memo);
	return err;
}

GSErrCode DisposeWith(const std::function<void(API_ElementMemo&)>& spoil)
{
	API_ElementMemo memo;
	BNZeroMemory(&memo, sizeof memo);
	memo.coords = NewTable<API_Coord>(2);
	const API_ElementMemo made = memo;
	spoil(memo);
	const GSErrCode err = ACAPI_DisposeElemMemoHdls(&memo);
	if (err != NoError) {
		API_ElementMemo mine = made;
		ACAPI_DisposeElemMemoHdls(&mine);
	}
	return err;
}

// A material record named name, with every field set (to zero) and no texture file.
API_Attribute Material(const char* name)
{
	API_Attribute m;
	BNZeroMemory(&m, sizeof m);
	m.header.typeID = API_MaterialID;
	std::strcpy(m.header.name, name);
	return m;
}

// A new material named after the field that the row leaves unset.
GSErrCode CreateMaterial(const char* name, const std::function<void(API_Attribute&)>& spoil)
{
	API_Attribute m = Material(name);
	spoil(m);
	return ACAPI_Attribute_Create(&m, nullptr);
}

// The material at index changed to a fresh record of it, spoilt as the row says.
GSErrCode ModifyMaterial(API_AttributeIndex index, const std::function<void(API_Attribute&)>& spoil)
{
	API_Attribute m = Material("Stone");
	m.header.index = index;
	spoil(m);
	return ACAPI_Attribute_Modify(&m, nullptr);
}

GSErrCode CreateLayer(const char* name, const std::function<void(API_Attribute&)>& spoil)
{
	API_Attribute layer;
	BNZeroMemory(&layer, sizeof layer);
	layer.header.typeID = API_LayerID;
	std::strcpy(layer.header.name, name);
	spoil(layer);
	return ACAPI_Attribute_Create(&layer, nullptr);
}

// A part record as an add-on makes one for Create: a placeable object in the embedded library.
GSErrCode CreatePart(const std::u16string& name, const std::function<void(API_LibPart&)>& spoil)
{
	API_LibPart p;
	BNZeroMemory(&p, sizeof p);
	std::copy(name.begin(), name.end(), p.docu_UName);
	IO::Location folder(vhost::EmbeddedLibraryFolder().c_str());
	p.typeID = APILib_ObjectID;
	p.isPlaceable = true;
	p.location = &folder;
	spoil(p);
	return ACAPI_LibraryPart_Create(&p);
}

// A part of that name being created, then call on it.
GSErrCode WithNewPart(const std::function<GSErrCode()>& call, const std::u16string& name = u"Unsaved")
{
	if (CreatePart(name, [](API_LibPart&) {}) != NoError) return APIERR_GENERAL;
	vhost::Current().debug.clear(); // the line of a part an earlier run left unsaved is not the call's
	return call();
}

GSErrCode AddParam(API_MDCLParameterType type, const std::function<void(API_MDCLParameter&)>& spoil)
{
	return WithParamList([&](GSHandle list) {
		API_MDCLParameter par;
		BNZeroMemory(&par, sizeof par);
		par.name = "Value";
		par.type = type;
		spoil(par);
		return ACAPI_AddOnAddOnCommunication_AddMDCLParameter(list, &par);
	});
}

GSErrCode SetGeoLocation(const std::function<void(API_GeoLocation&)>& spoil)
{
	API_GeoLocation g {};
	g.geoReferenceData.scale = 1.0;
	spoil(g);
	return ACAPI_GeoLocation_SetGeoLocation(&g);
}

GSErrCode DrawRubberLine(const std::function<void(API_RubberLineType&)>& spoil)
{
	API_RubberLineType line;
	BNZeroMemory(&line, sizeof line);
	spoil(line);
	return ACAPI_UserInput_DrawRubberLine(&line);
}

GSErrCode SetToolBoxMode(const std::function<void(API_ToolBoxItem&)>& spoil)
{
	API_ToolBoxItem item;
	BNZeroMemory(&item, sizeof item);
	item.type.typeID = API_LineID;
	spoil(item);
	return ACAPI_Toolbox_SetToolBoxMode(&item);
}

// Answers APIERR_BADID with every field set: no dialog is open.
GSErrCode SetUserControlCallback(const std::function<void(API_UCCallbackType&)>& spoil)
{
	API_UCCallbackType control;
	BNZeroMemory(&control, sizeof control);
	control.dialogID = 7;
	spoil(control);
	return ACAPI_Dialog_SetUserControlCallback(&control);
}

GSErrCode SetDetails(const std::function<void(API_LibPartDetails&)>& spoil)
{
	API_LibPartDetails details;
	BNZeroMemory(&details, sizeof details);
	spoil(details);
	API_LibPart p;
	BNZeroMemory(&p, sizeof p);
	double a = 1.0, b = 1.0;
	API_AddParType** none = NewTable<API_AddParType>(0);
	GSHandle section = nullptr;
	GSErrCode err = ACAPI_LibraryPart_GetSect_ParamDef(&p, none, &a, &b, nullptr, &section);
	if (err == NoError) err = ACAPI_LibraryPart_SetDetails_ParamDef(&p, section, &details);
	BMKillHandle(&section);
	ACAPI_DisposeAddParHdl(&none);
	return err;
}

GSErrCode Regularize(const std::function<void(API_RegularizedPoly&)>& spoil)
{
	API_ElementMemo memo;
	BNZeroMemory(&memo, sizeof memo);
	FillPolygon(memo, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, true);
	API_RegularizedPoly poly;
	BNZeroMemory(&poly, sizeof poly);
	poly.coords = memo.coords;
	poly.pends = memo.pends;
	spoil(poly);
	Int32 count = 0;
	API_RegularizedPoly** pieces = nullptr;
	const GSErrCode err = ACAPI_Polygon_RegularizePolygon(&poly, &count, &pieces);
	for (Int32 i = 0; i < count; ++i) ACAPI_Polygon_DisposeRegularizedPoly(&(*pieces)[i]);
	BMKillHandle(reinterpret_cast<GSHandle*>(&pieces));
	ACAPI_DisposeElemMemoHdls(&memo);
	return err;
}

GSErrCode GetLayer(const std::function<void(API_Attribute&)>& spoil)
{
	API_Attribute layer;
	BNZeroMemory(&layer, sizeof layer);
	layer.header.typeID = API_LayerID;
	layer.header.index = vhost::MakeIndex(1);
	spoil(layer);
	return ACAPI_Attribute_Get(&layer);
}

GSErrCode SearchPart(const std::function<void(API_LibPart&)>& spoil)
{
	API_LibPart p;
	BNZeroMemory(&p, sizeof p);
	const std::u16string name = u"Box";
	std::copy(name.begin(), name.end(), p.docu_UName);
	IO::Location where;
	p.location = &where;
	spoil(p);
	return ACAPI_LibraryPart_Search(&p, false, false);
}

GSErrCode GetPart(Int32 part, const std::function<void(API_LibPart&)>& spoil)
{
	API_LibPart p;
	BNZeroMemory(&p, sizeof p);
	p.index = part;
	IO::Location where;
	p.location = &where;
	spoil(p);
	return ACAPI_LibraryPart_Get(&p);
}

// Answers APIERR_BADPARS with every field set: the location is null.
GSErrCode RegisterPart(const std::function<void(API_LibPart&)>& spoil)
{
	API_LibPart p;
	BNZeroMemory(&p, sizeof p);
	p.typeID = APILib_ObjectID;
	spoil(p);
	return ACAPI_LibraryPart_Register(&p);
}

GSErrCode NewSection(const std::function<void(API_LibPartSection&)>& spoil)
{
	API_LibPartSection section{API_SectParamDef, 0};
	spoil(section);
	return WithNewPart([&] { return ACAPI_LibraryPart_NewSection(&section); });
}

GSErrCode AddSection(const std::function<void(API_LibPartSection&)>& spoil)
{
	API_LibPartSection section{API_SectParamDef, 0};
	spoil(section);
	GSHandle bytes = BMAllocateHandle(0, ALLOCATE_CLEAR, 0);
	const GSErrCode err = WithNewPart([&] { return ACAPI_LibraryPart_AddSection(&section, bytes, nullptr); });
	BMKillHandle(&bytes);
	return err;
}

GSErrCode GetSection(Int32 part, const std::function<void(API_LibPartSection&)>& spoil)
{
	API_LibPartSection section{API_SectParamDef, 0};
	spoil(section);
	GSHandle bytes = nullptr;
	const GSErrCode err = ACAPI_LibraryPart_GetSection(part, &section, &bytes, nullptr, nullptr);
	BMKillHandle(&bytes);
	return err;
}

// The list's parameter "LibIndex" found and read, or changed to 5.
GSErrCode GetParam(const std::function<void(API_MDCLParameter&)>& spoil)
{
	return WithParamList([&](GSHandle list) {
		API_MDCLParameter par;
		BNZeroMemory(&par, sizeof par);
		par.name = "LibIndex";
		spoil(par);
		return ACAPI_AddOnAddOnCommunication_GetMDCLParameter(list, &par);
	});
}

GSErrCode ChangeParam(const std::function<void(API_MDCLParameter&)>& spoil)
{
	return WithParamList([&](GSHandle list) {
		API_MDCLParameter par;
		BNZeroMemory(&par, sizeof par);
		par.name = "LibIndex";
		par.type = MDCLPar_int;
		par.int_par = 5;
		spoil(par);
		return ACAPI_AddOnAddOnCommunication_ChangeMDCLParameter(list, &par);
	});
}

// Answer APIERR_MODULNOTINSTALLED with every field set: no add-on of that id is there.
GSErrCode CallAddOn(const std::function<void(API_ModulID&)>& spoil)
{
	API_ModulID id{1, 2};
	spoil(id);
	return ACAPI_AddOnAddOnCommunication_Call(&id, 0x54455354, 1, nullptr, nullptr, true);
}

GSErrCode TestAddOn(const std::function<void(API_ModulID&)>& spoil)
{
	API_ModulID id{1, 2};
	spoil(id);
	return ACAPI_AddOnAddOnCommunication_Test(&id, 0x54455354, 1);
}

// What a memo nobody cleared may hold: a pointer to memory that is no handle of the host's.
void* Leftover()
{
	static char block[64];
	static char* slot = block;
	return &slot;
}

// A name not used before in this run: each row creates its own layer or material.
std::string NextName(const char* stem)
{
	static int made = 0;
	return std::string(stem) + " " + std::to_string(++made);
}

// One row of the table: a call, the field left unset in the second run, the call's answer
// with the field set.
struct Case {
	const char* call;
	const char* field;
	GSErrCode whenSet;
	std::function<GSErrCode(bool unset)> run;
};

// What a run in a process of its own did, as that process told it.
struct Apart {
	std::string ended;                 // empty, else how the process ended before it told anything
	GSErrCode err = NoError;
	int handlesLeft = 0;               // the host's handles it left live
	std::vector<std::string> debug;    // its debug lines
	std::vector<std::string> failures; // the test's own checks that failed in it
};

// The child's side: what it did, as fields each ended by a zero byte.
std::string Told(GSErrCode err, int handlesLeft, const std::vector<std::string>& debug, const ::testing::TestPartResultArray& failures)
{
	std::string told = std::to_string(err) + '\0' + std::to_string(handlesLeft) + '\0' + std::to_string(debug.size()) + '\0';
	for (const std::string& d : debug) told += d + '\0';
	for (int i = 0; i < failures.size(); ++i) {
		const ::testing::TestPartResult& f = failures.GetTestPartResult(i);
		told += std::string(f.file_name() ? f.file_name() : "?") + ":" + std::to_string(f.line_number()) + ": " + f.message() + '\0';
	}
	return told;
}

Apart EndedEarly(const std::string& how)
{
	Apart apart;
	apart.ended = how;
	return apart;
}

// The parent's side: what the child told, read back.
Apart Heard(const std::string& told)
{
	std::vector<std::string> fields;
	for (std::size_t at = 0, end; (end = told.find('\0', at)) != std::string::npos; at = end + 1) fields.push_back(told.substr(at, end - at));
	if (fields.size() < 3) return EndedEarly("told nothing");
	Apart apart;
	apart.err = static_cast<GSErrCode>(std::stol(fields[0]));
	apart.handlesLeft = std::stoi(fields[1]);
	const std::size_t lines = std::min<std::size_t>(std::stoul(fields[2]), fields.size() - 3);
	apart.debug.assign(fields.begin() + 3, fields.begin() + 3 + static_cast<std::ptrdiff_t>(lines));
	apart.failures.assign(fields.begin() + 3 + static_cast<std::ptrdiff_t>(lines), fields.end());
	return apart;
}

// Runs run in a child process of its own: a run that the host crashes on ends that process
// alone, so that its row fails and the rows after it still run.
Apart RunApart(const std::function<GSErrCode()>& run)
{
	const testsupport::ChildRun child = testsupport::RunInChild([&run] {
		::testing::TestPartResultArray failures;
		const ::testing::ScopedFakeTestPartResultReporter keep(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
		                                                       &failures);
		std::vector<std::string>& debug = vhost::Current().debug;
		debug.clear();
		const int before = vhost::LiveHandles();
		const GSErrCode err = run();
		return Told(err, vhost::LiveHandles() - before, debug, failures);
	});
	return child.ended.empty() ? Heard(child.answer) : EndedEarly(child.ended);
}

// Each case answers whenSet with its field set; with it unset, it is refused with the one debug
// line that names the call and the field. Each refused run is made in a process of its own, so
// that every row runs, also after one the host crashes on. Answers how many of the host's
// handles the refused runs left live between them.
int ExpectEachRefusedAndNamed(const std::vector<Case>& cases)
{
	std::vector<std::string>& debug = vhost::Current().debug;
	int handlesLeft = 0;
	for (const Case& c : cases) {
		const std::string line = std::string(c.call) + ": " + c.field + " was never set";
		debug.clear();
		EXPECT_EQ(c.run(false), c.whenSet) << c.call << " " << c.field << " set";
		for (const std::string& d : debug) EXPECT_EQ(d.find("was never set"), std::string::npos) << d;
		const Apart refused = RunApart([&c] { return c.run(true); });
		if (!refused.ended.empty()) {
			ADD_FAILURE() << line << ": the run " << refused.ended;
			continue;
		}
		for (const std::string& f : refused.failures) ADD_FAILURE() << line << ": " << f;
		EXPECT_EQ(refused.err, APIERR_BADPARS) << line;
		EXPECT_EQ(refused.debug.size(), 1u) << line; // every row reports, not only the first that fails
		if (!refused.debug.empty()) {
			EXPECT_EQ(refused.debug[0], line);
		}
		handlesLeft += refused.handlesLeft;
	}
	return handlesLeft;
}

// One field of a Record that a call is to check, and how a caller leaves it unset.
template <typename Record>
struct Field {
	const char* name;
	void (*spoil)(Record&);
};
#define VELMORA_FIELD_AS(name, field) {name, [](auto& r) { Unset(r.field, true); }}
#define VELMORA_FIELD(field) VELMORA_FIELD_AS(#field, field)
#define VELMORA_MEMO_FIELD(part) VELMORA_FIELD_AS("memo." #part, part)

// A row for each of the fields that the call is to check; run makes the call with the record
// spoilt by the function it is handed.
template <typename Record, typename Run>
void AddRows(std::vector<Case>& cases, const char* call, GSErrCode whenSet, Run run, const std::vector<Field<Record>>& fields)
{
	for (const Field<Record>& f : fields)
		cases.push_back({call, f.name, whenSet, [run, f](bool u) {
							 return run(std::function<void(Record&)>([&](Record& r) {
								 if (u) f.spoil(r);
							 }));
						 }});
}

// Rows for the fields of elements of the kind, both when created and when changed.
void AddElementRows(std::vector<Case>& cases, API_ElemTypeID kind, Int32 part, const std::vector<Field<API_Element>>& fields)
{
	AddRows(cases, "ACAPI_Element_Create", NoError, [kind, part](const auto& spoil) { return CreateKind(kind, part, spoil); }, fields);
	AddRows(cases, "ACAPI_Element_Change", NoError, [kind, part](const auto& spoil) { return ChangeKind(kind, part, spoil); }, fields);
}

// The handle parts of a memo, and its text.
const std::vector<Field<API_ElementMemo>>& MemoParts()
{
	static const std::vector<Field<API_ElementMemo>> parts = {VELMORA_MEMO_FIELD(coords), VELMORA_MEMO_FIELD(pends),
		VELMORA_MEMO_FIELD(parcs), VELMORA_MEMO_FIELD(vertexIDs), VELMORA_MEMO_FIELD(meshPolyZ),
		VELMORA_MEMO_FIELD(meshLevelCoords), VELMORA_MEMO_FIELD(meshLevelEnds), VELMORA_MEMO_FIELD(params),
		VELMORA_MEMO_FIELD(textContent)};
	return parts;
}

// The calls that take a memo.
using MemoCall = GSErrCode (*)(const std::function<void(API_ElementMemo&)>&);
struct MemoCallRow {
	const char* call;
	MemoCall run;
};
const MemoCallRow kMemoCalls[] = {{"ACAPI_Element_Create", CreateWithMemo}, {"ACAPI_Element_Change", ChangeWithMemo},
	{"ACAPI_Element_GetMemo", GetMemoWith}, {"ACAPI_DisposeElemMemoHdls", DisposeWith}};

// A memo whose part holds another owner's live handle, where the element's kind takes nothing:
// what a memo nobody cleared holds when the stack held such a handle.
template <typename Part>
Case OtherOwnersHandle(const char* call, MemoCall run, const char* part, Part API_ElementMemo::*member)
{
	return {call, part, NoError, [run, member](bool u) {
				GSHandle other = BMAllocateHandle(8, ALLOCATE_CLEAR, 0);
				const GSErrCode err = run([&](API_ElementMemo& m) {
					if (u) m.*member = reinterpret_cast<Part>(other);
				});
				BMKillHandle(&other);
				return err;
			}};
}

// One field of a record of a call, left unset in the second run; the call otherwise answers whenSet.
#define VELMORA_UNSET_ROW(call, field, whenSet, ...) \
	Case { call, #field, whenSet, [part](bool u) { (void)part; return (__VA_ARGS__)([u](auto& r) { Unset(r.field, u); }); } }

TEST_F(UnsetFields, ARecordWithAFieldNeverSetIsRefusedAndTheFieldNamed)
{
	MakeLayer("Terrain");
	const Int32 part = MakePart("Box");
	API_Attribute made = Material("Stone");
	ASSERT_EQ(ACAPI_Attribute_Create(&made, nullptr), NoError);
	const API_AttributeIndex stone = made.header.index;
	std::vector<Case> cases = {
		{"ACAPI_Element_GetDefaults", "header.type.typeID", NoError, [](bool u) {
			 API_Element e;
			 BNZeroMemory(&e, sizeof e);
			 e.header.type.typeID = API_LineID;
			 Unset(e.header.type.typeID, u);
			 return ACAPI_Element_GetDefaults(&e, nullptr);
		 }},
		{"ACAPI_Element_Create", "memo.textContent", NoError, [](bool u) { // an element that takes text
			 API_Element e = Defaults(API_TextID);
			 API_ElementMemo memo;
			 BNZeroMemory(&memo, sizeof memo);
			 GS::UniString text("a");
			 memo.textContent = &text;
			 Unset(memo.textContent, u);
			 return InStep([&] { return ACAPI_Element_Create(&e, &memo); });
		 }},
		{"ACAPI_Element_Change", "object.pen", NoError, [part](bool u) {
			 API_Element e = Defaults(API_ObjectID);
			 e.object.libInd = part;
			 if (InStep([&] { return ACAPI_Element_Create(&e, nullptr); }) != NoError) return APIERR_GENERAL;
			 API_Element mask;
			 ACAPI_ELEMENT_MASK_CLEAR(mask);
			 ACAPI_ELEMENT_MASK_SET(mask, API_ObjectType, pen);
			 e.object.pen = 3;
			 Unset(e.object.pen, u);
			 return InStep([&] { return ACAPI_Element_Change(&e, &mask, nullptr, 0, true); });
		 }},
		{"ACAPI_Element_Change", "mask header.guid", NoError, [](bool u) {
			 API_Element e = Line({0, 0}, {1, 1});
			 if (InStep([&] { return ACAPI_Element_Create(&e, nullptr); }) != NoError) return APIERR_GENERAL;
			 API_Element mask;
			 ACAPI_ELEMENT_MASK_CLEAR(mask);
			 Unset(mask, u); // a mask never cleared
			 if (!u) ACAPI_ELEMENT_MASK_SET(mask, API_LineType, linePen);
			 return InStep([&] { return ACAPI_Element_Change(&e, &mask, nullptr, 0, true); });
		 }},
		{"ACAPI_Element_Get", "header.guid", NoError, [](bool u) {
			 API_Element e = Line({0, 0}, {1, 1});
			 if (InStep([&] { return ACAPI_Element_Create(&e, nullptr); }) != NoError) return APIERR_GENERAL;
			 Unset(e.header.guid, u);
			 return ACAPI_Element_Get(&e, 0);
		 }},
		{"ACAPI_Element_Change", "header.guid", NoError, [](bool u) {
			 API_Element e = Line({0, 0}, {1, 1});
			 if (InStep([&] { return ACAPI_Element_Create(&e, nullptr); }) != NoError) return APIERR_GENERAL;
			 API_Element mask;
			 ACAPI_ELEMENT_MASK_CLEAR(mask);
			 Unset(e.header.guid, u);
			 return InStep([&] { return ACAPI_Element_Change(&e, &mask, nullptr, 0, true); });
		 }},
		VELMORA_UNSET_ROW("ACAPI_LibraryManagement_RunGDLParScript", guid, NoError, [](auto spoil) {
			 API_Elem_Head head;
			 BNZeroMemory(&head, sizeof head);
			 spoil(head);
			 return ACAPI_LibraryManagement_RunGDLParScript(&head, 0);
		 }),
		{"ACAPI_Attribute_Get", "material.texture.fileLoc", NoError, [stone](bool u) {
			 API_Attribute m;
			 BNZeroMemory(&m, sizeof m);
			 m.header.typeID = API_MaterialID;
			 m.header.index = stone;
			 IO::Location texture;
			 m.material.texture.fileLoc = &texture;
			 Unset(m.material.texture.fileLoc, u);
			 return ACAPI_Attribute_Get(&m);
		 }},
		{"ACAPI_LibraryPart_Save", "location", NoError, [](bool u) {
			 API_LibPart p;
			 BNZeroMemory(&p, sizeof p);
			 IO::Location where;
			 p.location = &where;
			 Unset(p.location, u);
			 return WithNewPart([&] { return ACAPI_LibraryPart_Save(&p); }, u ? u"Shelf" : u"Saved"); // the first is saved
		 }},
		VELMORA_UNSET_ROW("ACAPI_AddOnAddOnCommunication_AddMDCLParameter", int_par, NoError,
			[](auto spoil) { return AddParam(MDCLPar_int, spoil); }),
		VELMORA_UNSET_ROW("ACAPI_AddOnAddOnCommunication_AddMDCLParameter", float_par, NoError,
			[](auto spoil) { return AddParam(MDCLPar_float, spoil); }),
		VELMORA_UNSET_ROW("ACAPI_AddOnAddOnCommunication_AddMDCLParameter", string_par, NoError,
			[](auto spoil) { return AddParam(MDCLPar_string, spoil); }),
		VELMORA_UNSET_ROW("ACAPI_AddOnAddOnCommunication_AddMDCLParameter", ptr_par, NoError,
			[](auto spoil) { return AddParam(MDCLPar_pointer, spoil); }),
	};

	// Each call with every field it is to check, written here rather than taken from the host's
	// own lists: a field dropped there leaves its row here unrefused.
	AddRows<API_Element>(cases, "ACAPI_Element_Create", NoError, [part](const auto& spoil) { return CreateKind(API_LineID, part, spoil); },
		{VELMORA_FIELD(header.type.typeID)});
	AddElementRows(cases, API_LineID, part, {VELMORA_FIELD(header.layer), VELMORA_FIELD(header.floorInd),
		VELMORA_FIELD(line.linePen), VELMORA_FIELD(line.begC.x), VELMORA_FIELD(line.begC.y), VELMORA_FIELD(line.endC.x),
		VELMORA_FIELD(line.endC.y)});
	const std::vector<Field<API_Element>> placed = {VELMORA_FIELD(object.libInd), VELMORA_FIELD(object.pos.x),
		VELMORA_FIELD(object.pos.y), VELMORA_FIELD(object.level), VELMORA_FIELD(object.xRatio), VELMORA_FIELD(object.yRatio),
		VELMORA_FIELD(object.pen), VELMORA_FIELD(object.reflected), VELMORA_FIELD(object.useObjPens),
		VELMORA_FIELD(object.useObjLtypes), VELMORA_FIELD(object.angle)};
	AddElementRows(cases, API_ObjectID, part, placed);
	AddElementRows(cases, API_LampID, part, placed);
	AddElementRows(cases, API_MeshID, part, {VELMORA_FIELD(header.layer), VELMORA_FIELD(mesh.poly.nCoords),
		VELMORA_FIELD(mesh.poly.nSubPolys), VELMORA_FIELD(mesh.poly.nArcs), VELMORA_FIELD(mesh.levelLines.nCoords),
		VELMORA_FIELD(mesh.levelLines.nSubLines), VELMORA_FIELD(mesh.level), VELMORA_FIELD(mesh.skirtLevel),
		VELMORA_FIELD(mesh.contPen), VELMORA_FIELD(mesh.levelPen), VELMORA_FIELD(mesh.useSectPens),
		VELMORA_FIELD(mesh.sectContPen), VELMORA_FIELD(mesh.sectLevelPen), VELMORA_FIELD(mesh.topMat.overridden),
		VELMORA_FIELD(mesh.topMat.attributeIndex), VELMORA_FIELD(mesh.materialsChained), VELMORA_FIELD(mesh.showLevelLines),
		VELMORA_FIELD(mesh.skirt), VELMORA_FIELD(mesh.fillPen), VELMORA_FIELD(mesh.fillBGPen), VELMORA_FIELD(mesh.fillInd)});
	AddElementRows(cases, API_PolyLineID, part, {VELMORA_FIELD(polyLine.linePen), VELMORA_FIELD(polyLine.poly.nCoords),
		VELMORA_FIELD(polyLine.poly.nSubPolys), VELMORA_FIELD(polyLine.poly.nArcs)});
	AddElementRows(cases, API_ArcID, part, {VELMORA_FIELD(arc.linePen), VELMORA_FIELD(arc.origC.x), VELMORA_FIELD(arc.origC.y),
		VELMORA_FIELD(arc.r), VELMORA_FIELD(arc.begAng), VELMORA_FIELD(arc.endAng)});
	AddElementRows(cases, API_CircleID, part, {VELMORA_FIELD(circle.linePen), VELMORA_FIELD(circle.origC.x),
		VELMORA_FIELD(circle.origC.y), VELMORA_FIELD(circle.r)});
	AddElementRows(cases, API_TextID, part, {VELMORA_FIELD(text.pen), VELMORA_FIELD(text.size), VELMORA_FIELD(text.angle),
		VELMORA_FIELD(text.loc.x), VELMORA_FIELD(text.loc.y), VELMORA_FIELD(text.nonBreaking), VELMORA_FIELD(text.charCode)});
	for (const MemoCallRow& m : kMemoCalls) AddRows(cases, m.call, NoError, m.run, MemoParts());

	const std::vector<Field<API_Attr_Head>> head = {VELMORA_FIELD(typeID), VELMORA_FIELD(uniStringNamePtr), VELMORA_FIELD(name)};
	AddRows(cases, "ACAPI_Attribute_Search", NoError, SearchLayer, head);
	AddRows<API_Attribute>(cases, "ACAPI_Attribute_Get", NoError, GetLayer,
		{VELMORA_FIELD_AS("typeID", header.typeID), VELMORA_FIELD_AS("uniStringNamePtr", header.uniStringNamePtr),
			VELMORA_FIELD_AS("index", header.index)});
	AddRows<API_Attribute>(cases, "ACAPI_Attribute_Create", NoError,
		[](const auto& spoil) { return CreateLayer(NextName("Layer").c_str(), spoil); },
		{VELMORA_FIELD_AS("typeID", header.typeID), VELMORA_FIELD_AS("uniStringNamePtr", header.uniStringNamePtr),
			VELMORA_FIELD_AS("name", header.name), VELMORA_FIELD(header.flags), VELMORA_FIELD(layer.conClassId)});
	AddRows<API_Attribute>(cases, "ACAPI_Attribute_Modify", NoError, [stone](const auto& spoil) { return ModifyMaterial(stone, spoil); },
		{VELMORA_FIELD_AS("typeID", header.typeID), VELMORA_FIELD_AS("uniStringNamePtr", header.uniStringNamePtr),
			VELMORA_FIELD_AS("name", header.name), VELMORA_FIELD_AS("index", header.index)});
	const std::vector<Field<API_Attribute>> material = {VELMORA_FIELD(material.mtype), VELMORA_FIELD(material.ambientPc),
		VELMORA_FIELD(material.diffusePc), VELMORA_FIELD(material.specularPc), VELMORA_FIELD(material.transpPc),
		VELMORA_FIELD(material.shine), VELMORA_FIELD(material.transpAtt), VELMORA_FIELD(material.emissionAtt),
		VELMORA_FIELD(material.surfaceRGB.f_red), VELMORA_FIELD(material.surfaceRGB.f_green),
		VELMORA_FIELD(material.surfaceRGB.f_blue), VELMORA_FIELD(material.specularRGB.f_red),
		VELMORA_FIELD(material.specularRGB.f_green), VELMORA_FIELD(material.specularRGB.f_blue),
		VELMORA_FIELD(material.emissionRGB.f_red), VELMORA_FIELD(material.emissionRGB.f_green),
		VELMORA_FIELD(material.emissionRGB.f_blue), VELMORA_FIELD(material.ffillInd), VELMORA_FIELD(material.fillCol),
		VELMORA_FIELD(material.texture.fileLoc), VELMORA_FIELD(material.texture.texName), VELMORA_FIELD(material.texture.status),
		VELMORA_FIELD(material.texture.xSize), VELMORA_FIELD(material.texture.ySize), VELMORA_FIELD(material.texture.rotAng)};
	AddRows(cases, "ACAPI_Attribute_Create", NoError,
		[](const auto& spoil) { return CreateMaterial(NextName("Material").c_str(), spoil); }, material);
	AddRows(cases, "ACAPI_Attribute_Modify", NoError, [stone](const auto& spoil) { return ModifyMaterial(stone, spoil); }, material);

	AddRows<API_RegularizedPoly>(cases, "ACAPI_Polygon_RegularizePolygon", NoError, Regularize, {VELMORA_FIELD(coords),
		VELMORA_FIELD(pends), VELMORA_FIELD(parcs), VELMORA_FIELD(vertexIDs), VELMORA_FIELD(needVertexAttrs)});

	AddRows<API_LibPart>(cases, "ACAPI_LibraryPart_Create", NoError, [](const auto& spoil) { return CreatePart(u"Crate", spoil); },
		{VELMORA_FIELD(typeID), VELMORA_FIELD(isTemplate), VELMORA_FIELD(isPlaceable), VELMORA_FIELD(location),
			VELMORA_FIELD(docu_UName), VELMORA_FIELD(ownUnID), VELMORA_FIELD(parentUnID)});
	AddRows<API_LibPart>(cases, "ACAPI_LibraryPart_Search", NoError, SearchPart,
		{VELMORA_FIELD(ownUnID), VELMORA_FIELD(docu_UName), VELMORA_FIELD(location)});
	AddRows<API_LibPart>(cases, "ACAPI_LibraryPart_Get", NoError, [part](const auto& spoil) { return GetPart(part, spoil); },
		{VELMORA_FIELD(index), VELMORA_FIELD(location)});
	AddRows<API_LibPart>(cases, "ACAPI_LibraryPart_Register", APIERR_BADPARS, RegisterPart,
		{VELMORA_FIELD(typeID), VELMORA_FIELD(location), VELMORA_FIELD(docu_UName)});
	const std::vector<Field<API_LibPartSection>> section = {VELMORA_FIELD(sectType), VELMORA_FIELD(subIdent)};
	AddRows(cases, "ACAPI_LibraryPart_NewSection", NoError, NewSection, section);
	AddRows(cases, "ACAPI_LibraryPart_AddSection", NoError, AddSection, section);
	AddRows(cases, "ACAPI_LibraryPart_GetSection", NoError, [part](const auto& spoil) { return GetSection(part, spoil); }, section);
	AddRows<API_LibPartDetails>(cases, "ACAPI_LibraryPart_SetDetails_ParamDef", NoError, SetDetails,
		{VELMORA_FIELD(object), VELMORA_FIELD(fixSize), VELMORA_FIELD(autoHotspot)});

	AddRows<API_MDCLParameter>(cases, "ACAPI_AddOnAddOnCommunication_AddMDCLParameter", NoError,
		[](const auto& spoil) { return AddParam(MDCLPar_int, spoil); }, {VELMORA_FIELD(name), VELMORA_FIELD(type)});
	AddRows<API_MDCLParameter>(cases, "ACAPI_AddOnAddOnCommunication_GetMDCLParameter", NoError, GetParam,
		{VELMORA_FIELD(index), VELMORA_FIELD(name)});
	AddRows<API_MDCLParameter>(cases, "ACAPI_AddOnAddOnCommunication_ChangeMDCLParameter", NoError, ChangeParam,
		{VELMORA_FIELD(index), VELMORA_FIELD(name), VELMORA_FIELD(type), VELMORA_FIELD(int_par)});
	const std::vector<Field<API_ModulID>> modul = {VELMORA_FIELD(developerID), VELMORA_FIELD(localID)};
	AddRows(cases, "ACAPI_AddOnAddOnCommunication_Call", APIERR_MODULNOTINSTALLED, CallAddOn, modul);
	AddRows(cases, "ACAPI_AddOnAddOnCommunication_Test", APIERR_MODULNOTINSTALLED, TestAddOn, modul);

	AddRows<API_GeoLocation>(cases, "ACAPI_GeoLocation_SetGeoLocation", NoError, SetGeoLocation, {VELMORA_FIELD(latitude),
		VELMORA_FIELD(longitude), VELMORA_FIELD(altitude), VELMORA_FIELD(north), VELMORA_FIELD(surveyPointPosition.x),
		VELMORA_FIELD(surveyPointPosition.y), VELMORA_FIELD(surveyPointPosition.z), VELMORA_FIELD(geoReferenceData.eastings),
		VELMORA_FIELD(geoReferenceData.northings), VELMORA_FIELD(geoReferenceData.orthogonalHeight),
		VELMORA_FIELD(geoReferenceData.xAxisAbscissa), VELMORA_FIELD(geoReferenceData.xAxisOrdinate),
		VELMORA_FIELD(geoReferenceData.scale)});
	AddRows<API_ToolBoxItem>(cases, "ACAPI_Toolbox_SetToolBoxMode", NoError, SetToolBoxMode,
		{VELMORA_FIELD(type.typeID), VELMORA_FIELD(type.variationID), VELMORA_FIELD(type.classID)});
	AddRows<API_UCCallbackType>(cases, "ACAPI_Dialog_SetUserControlCallback", APIERR_BADID, SetUserControlCallback,
		{VELMORA_FIELD(type), VELMORA_FIELD(dialogID), VELMORA_FIELD(itemID)});
	AddRows<API_RubberLineType>(cases, "ACAPI_UserInput_DrawRubberLine", NoError, DrawRubberLine,
		{VELMORA_FIELD(c1.x), VELMORA_FIELD(c1.y), VELMORA_FIELD(c1.z), VELMORA_FIELD(c2.x), VELMORA_FIELD(c2.y),
			VELMORA_FIELD(c2.z)});
	ExpectEachRefusedAndNamed(cases);
}

// A memo held inside a class with a constructor gets no fill: what it holds when nobody
// cleared it are leftovers that point anywhere. Every call that takes a memo (or a polygon to
// regularise) refuses a handle that is not one of the host's, and a text on an element that
// takes none.
TEST_F(UnsetFields, AMemoHoldingLeftoversIsRefusedAndThePartNamed)
{
	MakeLayer("Terrain");
	std::vector<Case> cases = {
		OtherOwnersHandle("ACAPI_Element_Create", CreateWithMemo, "memo.params", &API_ElementMemo::params), // a mesh's
		OtherOwnersHandle("ACAPI_Element_Change", ChangeWithMemo, "memo.coords", &API_ElementMemo::coords), // a line's
		OtherOwnersHandle("ACAPI_Element_Change", ChangeWithMemo, "memo.meshPolyZ", &API_ElementMemo::meshPolyZ),
	};
#define VELMORA_LEFTOVER_AS(name, part) {name, [](auto& m) { m.part = reinterpret_cast<decltype(m.part)>(Leftover()); }}
#define VELMORA_LEFTOVER(part) VELMORA_LEFTOVER_AS("memo." #part, part)
	for (const MemoCallRow& m : kMemoCalls)
		AddRows<API_ElementMemo>(cases, m.call, NoError, m.run, {VELMORA_LEFTOVER(coords), VELMORA_LEFTOVER(pends),
			VELMORA_LEFTOVER(parcs), VELMORA_LEFTOVER(vertexIDs), VELMORA_LEFTOVER(meshPolyZ), VELMORA_LEFTOVER(meshLevelCoords),
			VELMORA_LEFTOVER(meshLevelEnds), VELMORA_LEFTOVER(params)});
	// A mesh and a line take no text. Get memo and dispose know no kind: a text there cannot
	// be told from a leftover.
	AddRows<API_ElementMemo>(cases, "ACAPI_Element_Create", NoError, CreateWithMemo, {VELMORA_LEFTOVER(textContent)});
	AddRows<API_ElementMemo>(cases, "ACAPI_Element_Change", NoError, ChangeWithMemo, {VELMORA_LEFTOVER(textContent)});
	AddRows<API_RegularizedPoly>(cases, "ACAPI_Polygon_RegularizePolygon", NoError, Regularize, {VELMORA_LEFTOVER_AS("coords", coords),
		VELMORA_LEFTOVER_AS("pends", pends), VELMORA_LEFTOVER_AS("parcs", parcs), VELMORA_LEFTOVER_AS("vertexIDs", vertexIDs)});
#undef VELMORA_LEFTOVER
#undef VELMORA_LEFTOVER_AS
	const int before = vhost::LiveHandles();
	const int refusedLeft = ExpectEachRefusedAndNamed(cases);
	EXPECT_EQ(vhost::LiveHandles(), before); // a memo's own handles are freed by its caller
	EXPECT_EQ(refusedLeft, 0);                // a refused one's too
}

// The fill the host's checks look for is really there in the test builds: the compiler writes it
// into every field of a record declared without an initialiser (its padding it clears). The
// fields are read through the host's own check. Reading what nobody set is the point here; a
// build without the fill warns of it, and the test is to fail at run time then, not to vanish.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define VELMORA_EXPECT_FILLED(field) EXPECT_TRUE(vhost::HoldsFill(&(field), sizeof(field))) << #field
TEST(UnsetFill, ARecordDeclaredWithoutAnInitialiserHoldsTheFill)
{
	API_Element element;
	API_LibPart part; // the biggest record
	VELMORA_EXPECT_FILLED(element.header.type.typeID);
	VELMORA_EXPECT_FILLED(element.header.layer);
	VELMORA_EXPECT_FILLED(element.text.pen);
	VELMORA_EXPECT_FILLED(element.text.size);
	VELMORA_EXPECT_FILLED(element.text.nonBreaking);
	VELMORA_EXPECT_FILLED(part.docu_UName);
	VELMORA_EXPECT_FILLED(part.isPlaceable);
	VELMORA_EXPECT_FILLED(part.location);
}
#pragma GCC diagnostic pop

// And the test runs' allocator into every fresh block: a record made with new holds it, also
// when a block of its size was just written and freed by another user.
TEST(UnsetFill, ARecordMadeWithNewHoldsTheFill)
{
	auto* used = new API_Attribute;
	std::memset(static_cast<void*>(used), 0x11, sizeof *used);
	EXPECT_FALSE(vhost::HoldsFill(used, sizeof *used)); // written: the bytes are there until freed
	delete used;
	const std::unique_ptr<API_Attribute> attribute(new API_Attribute);
	EXPECT_TRUE(vhost::HoldsFill(attribute.get(), sizeof *attribute));
	const std::unique_ptr<API_LibPart[]> parts(new API_LibPart[2]);
	EXPECT_TRUE(vhost::HoldsFill(parts.get(), 2 * sizeof(API_LibPart)));
}

} // namespace
