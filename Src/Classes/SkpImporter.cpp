/*
 * Imports a surroundings SketchUp model through another add-on of the host, then restyles the
 * object element the import added. The import builds an MDCL parameter list, calls the add-on,
 * reads "LibIndex" back and frees the list. ImportSurroundingModel lists the project's object
 * elements before and after that call, so it can tell which elements are new. It then gives the
 * first new one the import object's pen and layer.
 */
#include "Classes/SkpImporter.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ACUtils.hpp"
#include "APICommon.hpp"
#include "Classes/ImportStep.hpp"
#include "Helpers/GSErrorCodes.hpp"
#include "Helpers/ResourceHelpers.hpp"
#include "VelmoraMain.hpp"
#include "generic/Communication.hpp"
#include "generic/GenericHelpers.hpp"

namespace {

// Only string_par or int_par is read, depending on type; int_par is zeroed so that "LibIndex" goes
// out as 0, and its string is null.
GSErrCode AddParameter(char** params, const char* name, API_MDCLParameterType type, const char* text)
{
	API_MDCLParameter par;
	BNZeroMemory(&par, sizeof par);
	par.name = name;
	par.type = type;
	par.string_par = text;
	par.int_par = 0;
	return kivel::Communication::AddMDCLParameter(params, par);
}

// The call with its parameters built, once the list exists.
GSErrCode CallLoad(char** params, const std::string& path, bool silent)
{
	// The parameters are added in a fixed order, and the first failure ends the call before the
	// add-on is reached.
	if (const GSErrCode err = AddParameter(params, "path", MDCLPar_string, path.c_str())) return err;
	if (const GSErrCode err = AddParameter(params, "originalFileName", MDCLPar_string, "SurroundingArea")) return err;
	if (const GSErrCode err = AddParameter(params, "LibIndex", MDCLPar_int, nullptr)) return err;
	const API_ModulID target{SkpImporter::kDeveloperID, SkpImporter::kLocalID};
	return kivel::Communication::InterAddonCommunicationCall(&target, SkpImporter::kLoadCommand, SkpImporter::kLoadVersion, params,
		nullptr, silent);
}

GS::Array<API_Guid> ObjectElements()
{
	GS::Array<API_Guid> list;
	API_ElemType type;
	BNZeroMemory(&type, sizeof type);
	type.typeID = API_ObjectID;
	// Every object element of the project, unfiltered; its error code is ignored, so a failed
	// listing yields an empty array.
	ACAPI_Element_GetElemList(type, &list, APIFilt_None, APIVarId_Generic, APINULLGuid);
	return list;
}

// A GUID's bytes as an ordered key: the object elements before the import are looked up by
// it, so that a project of many objects is not searched once per object.
using GuidKey = std::array<UInt8, 16>;

GuidKey KeyOf(const API_Guid& g)
{
	// The fields are split most significant byte first, so comparing two keys matches comparing
	// the GUIDs' fields in order, and equal GUIDs give equal keys.
	return {static_cast<UInt8>(g.time_low >> 24), static_cast<UInt8>(g.time_low >> 16), static_cast<UInt8>(g.time_low >> 8),
	        static_cast<UInt8>(g.time_low), static_cast<UInt8>(g.time_mid >> 8), static_cast<UInt8>(g.time_mid),
	        static_cast<UInt8>(g.time_hi_and_version >> 8), static_cast<UInt8>(g.time_hi_and_version), g.clock_seq_hi_and_reserved,
	        g.clock_seq_low, g.node[0], g.node[1], g.node[2], g.node[3], g.node[4], g.node[5]};
}

std::vector<GuidKey> SortedKeys(const GS::Array<API_Guid>& guids)
{
	std::vector<GuidKey> keys;
	keys.reserve(guids.GetSize());
	for (const API_Guid& g : guids) keys.push_back(KeyOf(g));
	// Sorted so that ImportSurroundingModel can use std::binary_search; with n elements before and
	// m after, the lookup costs m·log n instead of m·n.
	std::sort(keys.begin(), keys.end());
	return keys;
}

void ReportFailure(const char* call, GSErrCode err)
{
	WriteReport_Alert("Surroundings model # %s *%d:%s:%s*", call, static_cast<int>(err), GetGSErrName(err), GetGSErrDetail(err));
}

} // namespace

GSErrCode SkpImporter::Import()
{
	char** params = nullptr;
	// No list exists on this path, so there is nothing to free.
	if (const GSErrCode err = kivel::Communication::InitMDCLParameterList(&params)) return err;
	const std::string path = location.ToDisplayText().ToCStr().Get();
	GSErrCode err = CallLoad(params, path, silent);
	if (err == NoError && params != nullptr) {
		API_MDCLParameter back;
		BNZeroMemory(&back, sizeof back);
		back.name = "LibIndex";
		// resultLibIndex changes only when the call succeeded and the parameter could be read
		// back; otherwise it keeps its previous value, 0 for a new importer.
		if (kivel::Communication::GetMDCLParameter(params, back) == NoError) resultLibIndex = back.int_par;
	}
	kivel::Communication::FreeMDCLParameterList(&params);
	return err;
}

GSErrCode SkpImporter::SetAttributes(API_Guid guid, short pen, const API_AttributeIndex& layer)
{
	if (guid == APINULLGuid) return APIERR_BADID;
	API_Element element;
	BNZeroMemory(&element, sizeof element);
	element.header.guid = guid;
	if (const GSErrCode err = ACAPI_Element_Get(&element)) return err;
	API_Element mask;
	BNZeroMemory(&mask, sizeof mask);
	ACAPI_ELEMENT_MASK_CLEAR(mask);
	// The mask marks only the pen and the layer, so ACAPI_Element_Change writes just those two
	// fields of the element that was read.
	ACAPI_ELEMENT_MASK_SET(mask, API_ObjectType, pen);
	ACAPI_ELEMENT_MASK_SET(mask, API_Elem_Head, layer);
	element.object.pen = pen;
	element.header.layer = layer;
	// The change runs inside RunImportStep under that step name, with the RollBack throw policy.
	return RunImportStep("Change Surrounding elements", OnThrow::RollBack,
		[&] { return ACAPI_Element_Change(&element, &mask, nullptr, 0, true); });
}

GSErrCode ImportSurroundingModel(const import_object& object)
{
	kivel::WriteReport_utf8_Alert(GetResUniString(IsArchiCADNorwegian() ? 133 : 132, 1));
	SkpImporter importer(object.location);
	// This listing must be taken before Import; otherwise the new elements could not be told apart
	// from the old ones.
	const std::vector<GuidKey> before = SortedKeys(ObjectElements());
	const GSErrCode imported = importer.Import();
	const GS::Array<API_Guid> after = ObjectElements();
	if (imported != NoError) {
		ReportFailure("SkpImporter::Import", imported);
		return imported;
	}
	// Only the first new element in list order is changed. For example, with A and B before and A,
	// B, C, D after, C gets the pen and layer and D is left alone. The break runs even when the
	// change failed, and that failure is only reported: the function still answers 0.
	for (const API_Guid& guid : after) {
		if (std::binary_search(before.begin(), before.end(), KeyOf(guid))) continue;
		const GSErrCode err = importer.SetAttributes(guid, object.pen, kivel::CreateAttributeIndex(object.layer));
		if (err != NoError) ReportFailure("SkpImporter::SetAttributes", err);
		break;
	}
	return NoError;
}
