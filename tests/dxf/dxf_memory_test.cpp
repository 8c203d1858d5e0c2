// The reader when memory runs out: every allocation of a load is made to fail in turn.
#include <cstdlib>
#include <new>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "DxfTestUtil.hpp"

namespace {

// Allocations of this thread still to pass before one fails; -1: none fails.
thread_local long allocationsLeft = -1;
thread_local int failedAllocations = 0;

// While it lives, the allocation after `pass` more of this thread fails, once.
class FailingAllocation {
public:
	explicit FailingAllocation(long pass) { allocationsLeft = pass; failedAllocations = 0; }
	~FailingAllocation() { allocationsLeft = -1; }
	FailingAllocation(const FailingAllocation&) = delete;
	FailingAllocation& operator=(const FailingAllocation&) = delete;
	static bool Failed() { return failedAllocations > 0; }
};

} // namespace

// The test program's own plain new and delete (the containers' allocations go through them),
// with the failure above; the memory is the C library's. (GCC takes the free in operator delete for a
// mismatch with new; here they are the pair.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
	if (allocationsLeft == 0) {
		allocationsLeft = -1;
		++failedAllocations;
		throw std::bad_alloc();
	}
	if (allocationsLeft > 0) --allocationsLeft;
	if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
	throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// Wherever memory runs out, while the sections are read or while the inserts are resolved,
// the load ends as one that does not fit in memory, never as damaged data: the callers name
// the two in different words.
TEST(DxfLoad, MemoryRunningOutAnywhereEndsTheLoadAsOutOfMemory)
{
	const std::string text = dxftest::SmallDrawing();
	std::set<std::string> errors;
	for (long pass = 0;; ++pass) {
		SimpleDxf::SimpleDxf dxf;
		bool read = false, failed = false;
		try {
			const FailingAllocation fail(pass);
			read = dxftest::Load(dxf, text);
			failed = FailingAllocation::Failed();
		} catch (const std::exception& e) {
			FAIL() << "allocation " << pass << ": " << e.what() << " left the load";
		}
		if (!failed) {
			EXPECT_TRUE(read) << dxf.error;
			EXPECT_EQ(dxf.outcome, ReadOutcome::Read);
			break;
		}
		EXPECT_FALSE(read) << "allocation " << pass << " failed unseen";
		EXPECT_EQ(dxf.outcome, ReadOutcome::OutOfMemory) << "allocation " << pass << ": " << dxf.error;
		errors.insert(dxf.error);
	}
	// Both steps ran out somewhere.
	EXPECT_EQ(errors, (std::set<std::string>{"out of memory while reading", "out of memory while resolving the inserts"}));
}

} // namespace
