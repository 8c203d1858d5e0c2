/*
 * Refuses records whose fields were left unset: a field counts as unset when each of its bytes
 * equals kUnsetFill, and a handle field when it is non-null but not live; either refusal logs the
 * call and field and answers APIERR_BADPARS.
 */
#include "vhost/Unset.hpp"

#include <cstring>

#include "GSDebug.hpp"
#include "vhost/Project.hpp"

namespace vhost {

bool HoldsFill(const void* field, std::size_t size)
{
	const auto* bytes = static_cast<const unsigned char*>(field);
	for (std::size_t i = 0; i < size; ++i)
		if (bytes[i] != kUnsetFill) return false;
	// A zero-size field holds no fill, so it never counts as unset.
	return size > 0;
}

GSErrCode RefuseUnset(const char* call, const char* field) noexcept
{
	try {
		DBPrintf("%s: %s was never set", call, field);
	} catch (...) {
		// Out of memory: the refusal stands without its debug line.
	}
	return APIERR_BADPARS;
}

GSErrCode CheckFieldsSet(const char* call, const void* base, const RecordField* fields, std::size_t count) noexcept
{
	const auto* bytes = static_cast<const unsigned char*>(base);
	for (std::size_t i = 0; i < count; ++i)
		if (HoldsFill(bytes + fields[i].offset, fields[i].size)) return RefuseUnset(call, fields[i].name);
	return NoError;
}

GSErrCode CheckHandlesLive(const char* call, const void* base, const RecordField* fields, std::size_t count) noexcept
{
	const auto* bytes = static_cast<const unsigned char*>(base);
	for (std::size_t i = 0; i < count; ++i) {
		const void* handle = nullptr;
		// Copied out because the field's offset need not be aligned for a pointer.
		std::memcpy(&handle, bytes + fields[i].offset, sizeof handle);
		if (handle != nullptr && !IsLiveHandle(handle)) return RefuseUnset(call, fields[i].name);
	}
	return NoError;
}

} // namespace vhost
