/*
 * GS memory blocks and handles are implemented with every live allocation tracked. Each block
 * holds one byte more than requested, kept zero. Handles and plain pointers are registered in
 * separate maps keyed by what the caller holds, so size queries and kills can recognise unknown or
 * already-freed values. New bytes are zero with ALLOCATE_CLEAR and the unset fill otherwise.
 */
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "GSMemory.hpp"
#include "vhost/Project.hpp"
#include "vhost/Unset.hpp"

namespace {

// Every live block: handles point at a heap slot that holds the block's address.
struct Block {
	std::vector<char> bytes;
};

std::map<const void*, Block*>& Handles()
{
	static std::map<const void*, Block*> handles;
	return handles;
}

std::map<const void*, Block*>& Ptrs()
{
	static std::map<const void*, Block*> ptrs;
	return ptrs;
}

// What new bytes hold: zero with ALLOCATE_CLEAR, else the unset fill.
char NewBytes(Int32 flags) { return (flags & ALLOCATE_CLEAR) != 0 ? 0 : static_cast<char>(vhost::kUnsetFill); }

// The byte past a block's end stays zero, so a text block read as a C string ends there.
Block* NewBlock(Int32 size, Int32 flags)
{
	// Example: size 4 gives five bytes, four filled and a final 0.
	auto* block = new Block{std::vector<char>(static_cast<std::size_t>(size) + 1, NewBytes(flags))};
	block->bytes.back() = 0;
	return block;
}

struct HandleSlot {
	char* data;
};

// Releases never allocate: a fault they find is recorded without throwing.
void Fault(const char* what) { vhost::RecordMemoryFault(what); }

} // namespace

namespace vhost {
int LiveHandles() { return static_cast<int>(Handles().size() + Ptrs().size()); }
bool IsLiveHandle(const void* h) noexcept { return Handles().count(h) != 0; }
}

GSHandle BMAllocateHandle(Int32 size, Int32 flags, Int32 /*reserved*/)
{
	if (size < 0) return nullptr;
	auto* block = NewBlock(size, flags);
	auto* slot = new HandleSlot{block->bytes.data()};
	// The handle is the slot's address, and the slot holds the data pointer, so *h always reads
	// the current block address.
	GSHandle h = &slot->data;
	Handles()[h] = block;
	return h;
}

GSHandle BMhAll(Int32 size) { return BMAllocateHandle(size, 0, 0); }
GSHandle BMhAllClear(Int32 size) { return BMAllocateHandle(size, ALLOCATE_CLEAR, 0); }

GSHandle BMReallocHandle(GSHandle h, Int32 size, Int32 flags, Int32 /*reserved*/)
{
	const auto it = Handles().find(h);
	if (it == Handles().end() || size < 0) return nullptr;
	std::vector<char>& bytes = it->second->bytes;
	// Example: a 4-byte block resized to 6 turns old byte 4 and the new byte 5 into fill, and byte
	// 6 becomes the new terminator.
	bytes.back() = NewBytes(flags); // the old end byte becomes a data byte
	bytes.resize(static_cast<std::size_t>(size) + 1, NewBytes(flags));
	bytes.back() = 0;
	*h = it->second->bytes.data();
	return h;
}

GSErrCode BMKillHandle(GSHandle* h)
{
	// Null is a no-op. An unknown or already-freed handle is recorded as a fault and reported as
	// ErrNilHandle.
	if (h == nullptr || *h == nullptr) return NoError;
	const auto it = Handles().find(*h);
	if (it == Handles().end()) {
		Fault("BMKillHandle: unknown or already freed handle");
		return ErrNilHandle;
	}
	delete it->second;
	// The slot was allocated separately from the block, so both are freed.
	delete reinterpret_cast<HandleSlot*>(*h);
	Handles().erase(it);
	*h = nullptr;
	return NoError;
}

void BMhKill(GSHandle* h) { BMKillHandle(h); }

Int32 BMGetHandleSize(GSConstHandle h)
{
	const auto it = Handles().find(h);
	// Unknown handles report size 0; known ones report their size without the extra terminator
	// byte.
	return it == Handles().end() ? 0 : static_cast<Int32>(it->second->bytes.size() - 1);
}

Int32 BMhGetSize(GSConstHandle h) { return BMGetHandleSize(h); }

GSPtr BMAllocatePtr(Int32 size, Int32 flags, Int32 /*reserved*/)
{
	if (size < 0) return nullptr;
	auto* block = NewBlock(size, flags);
	Ptrs()[block->bytes.data()] = block;
	return block->bytes.data();
}

GSPtr BMpAll(Int32 size) { return BMAllocatePtr(size, 0, 0); }
GSPtr BMpAllClear(Int32 size) { return BMAllocatePtr(size, ALLOCATE_CLEAR, 0); }

GSErrCode BMKillPtr(GSPtr* p)
{
	if (p == nullptr || *p == nullptr) return NoError;
	const auto it = Ptrs().find(*p);
	if (it == Ptrs().end()) {
		Fault("BMKillPtr: unknown or already freed pointer");
		return ErrNilHandle;
	}
	delete it->second;
	Ptrs().erase(it);
	*p = nullptr;
	return NoError;
}

void BMpKill(GSPtr* p) { BMKillPtr(p); }

Int32 BMGetPtrSize(GSConstPtr p)
{
	const auto it = Ptrs().find(p);
	// Sizes of unknown pointers read as 0, the same as for handles.
	return it == Ptrs().end() ? 0 : static_cast<Int32>(it->second->bytes.size() - 1);
}

void BNFillMemory(void* ptr, Int32 size, unsigned char value)
{
	if (ptr != nullptr && size > 0) std::memset(ptr, value, static_cast<std::size_t>(size));
}

void BNZeroMemory(void* ptr, Int32 size) { BNFillMemory(ptr, size, 0); }
