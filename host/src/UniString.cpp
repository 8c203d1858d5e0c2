/*
 * Implements GS::UniString on a UTF-16 storage that grows by at least doubling, with the host's
 * conversions between UTF-8, UTF-16 and Latin-1. Text from 8-bit strings is read as Latin-1 or
 * UTF-8 by its char code and the current project's defaultCodeLatin1 flag, each bad UTF-8 sequence
 * becoming U+FFFD. Comparisons that ignore case lower both sides unit by unit through ToLower, so
 * a position found in the lowered copy is the same position in the text.
 */
#include "UniString.hpp"

#include "vhost/Project.hpp"
#include "vhost/Text.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace GS {

const UniString EmptyUniString;

static_assert(sizeof(UniString) <= 32, "a text of up to 14 units is held in the object's 32 bytes");

// Grows to the larger of count and twice the capacity, so capacity 20 asked for 21 becomes 40; the
// allocation holds one unit more than the capacity, and n + 1 units are copied so the unit after
// the text moves with it.
void UniString::Storage::Reserve(USize count)
{
	if (count <= Capacity()) return;
	const USize capacity = std::max(count, 2 * Capacity());
	UniChar* units = new UniChar[capacity + 1];
	const USize n = size();
	std::memcpy(units, data(), (n + 1) * sizeof(UniChar));
	Free();
	SetHeap(units, n, capacity);
}

void UniString::Storage::Assign(const UniChar* units, USize count)
{
	// Growing goes through a separate storage because Reserve on this one would free the old
	// buffer before units, when it points there, were copied; within capacity memmove copes with
	// overlap.
	if (count > Capacity()) {
		Storage fresh;   // units may lie inside this text
		fresh.Reserve(count);
		std::memcpy(fresh.data(), units, count * sizeof(UniChar));
		fresh.SetSize(count);
		*this = std::move(fresh);
		return;
	}
	if (count != 0) std::memmove(data(), units, count * sizeof(UniChar));
	SetSize(count);
}

// Units added by growing are zeros; shrinking only lowers the size and keeps the capacity.
void UniString::Storage::resize(USize count)
{
	const USize n = size();
	Reserve(count);
	if (count > n) std::fill(data() + n, data() + count, UniChar(0));
	SetSize(count);
}

void UniString::Storage::Append(const UniChar* units, USize count)
{
	const USize n = size();
	// The copy is taken before Reserve frees the old buffer, so a text appended to itself still
	// reads its own units.
	if (n + count > Capacity()) {
		const std::u16string copy(units, count);   // units may lie inside this text
		Reserve(n + count);
		std::memcpy(data() + n, copy.data(), count * sizeof(UniChar));
	} else if (count != 0) {
		std::memmove(data() + n, units, count * sizeof(UniChar));
	}
	SetSize(n + count);
}

void UniString::Storage::Replace(USize pos, USize count, std::u16string_view with)
{
	// The edit runs on a full copy and is written back through Assign, which grows the storage
	// when the result is longer.
	std::u16string text(View());
	text.replace(pos, count, with);   // throws std::out_of_range for a position past the end
	Assign(text.data(), text.size());
}

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Splits code points past U+FFFF into a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
// 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
void AppendCodePoint(std::u16string& out, char32_t cp)
{
	if (cp < 0x10000) {
		out += static_cast<char16_t>(cp);
	} else {
		cp -= 0x10000;
		out += static_cast<char16_t>(0xD800 + (cp >> 10));
		out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
	}
}

// Decodes one UTF-8 sequence at text[i]; answers the code point and advances i.
// Overlong forms, surrogates and values past U+10FFFF are invalid.
bool DecodeOne(const unsigned char* text, USize length, USize& i, char32_t& cp)
{
	// A stray continuation byte or a lead from 0xF8 up fails after one byte; a sequence cut short
	// fails with i on the byte that broke it, so E2 82 41 gives a failure and then A. An overlong
	// C0 80 decodes to 0, below min, and fails after taking both bytes.
	const unsigned char lead = text[i];
	int extra;
	char32_t min;
	if (lead < 0x80) { cp = lead; ++i; return true; }
	if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; min = 0x80; }
	else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; min = 0x800; }
	else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; min = 0x10000; }
	else { ++i; return false; }
	USize j = i + 1;
	for (int k = 0; k < extra; ++k, ++j) {
		if (j >= length || (text[j] & 0xC0) != 0x80) { i = j; return false; }
		cp = (cp << 6) | (text[j] & 0x3F);
	}
	i = j;
	return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

bool IsSpace(UniChar c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0xA0;
}

UniChar ToUpper(UniChar c)
{
	if (c >= 'a' && c <= 'z') return static_cast<UniChar>(c - 32);
	// Latin-1 small letters sit 32 above their capitals; 0xF7 is left alone, and 0xFF's capital
	// lies at U+0178.
	if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<UniChar>(c - 32);
	if (c == 0xFF) return 0x178;
	// In U+0100 to U+017F capitals are even and small letters odd, except from 0x139 to 0x148 and
	// 0x179 to 0x17E where capitals are odd: 0x101 gives 0x100 and 0x13A gives 0x139.
	if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
		const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
		if (oddUpper ? (c % 2 == 0) : (c % 2 == 1)) return static_cast<UniChar>(c - 1);
	}
	return c;
}

UniChar ToLower(UniChar c)
{
	if (c >= 'A' && c <= 'Z') return static_cast<UniChar>(c + 32);
	if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<UniChar>(c + 32);
	if (c == 0x178) return 0xFF;
	// Mirrors ToUpper's pairing: 0x100 gives 0x101 and 0x139 gives 0x13A; here 0x130 is left alone
	// as 0x131 is there.
	if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x17F) {
		const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
		if (oddUpper ? (c % 2 == 1) : (c % 2 == 0)) return static_cast<UniChar>(c + 1);
	}
	return c;
}

// A case-sensitive comparison gets the text unchanged; otherwise it gets a lowered copy, made
// again on each call.
std::u16string Folded(std::u16string_view s, CaseComparison cmp)
{
	if (cmp == CaseSensitive) return std::u16string(s);
	std::u16string r(s);
	for (auto& c : r) c = ToLower(c);
	return r;
}

} // namespace
} // namespace GS

namespace vhost {

using GS::AppendCodePoint;
using GS::DecodeOne;
using GS::Replacement;

// Each bad sequence becomes one U+FFFD and makes the result false, while decoding goes on to the
// end; no sequence yields more units than it has bytes, so length is enough to reserve.
bool Utf8ToUtf16(const char* text, USize length, std::u16string& out)
{
	const auto* bytes = reinterpret_cast<const unsigned char*>(text);
	bool valid = true;
	out.clear();
	out.reserve(length);
	for (USize i = 0; i < length;) {
		char32_t cp = 0;
		if (!DecodeOne(bytes, length, i, cp)) { valid = false; cp = Replacement; }
		AppendCodePoint(out, cp);
	}
	return valid;
}

bool IsValidUtf8(const char* text, USize length)
{
	const auto* bytes = reinterpret_cast<const unsigned char*>(text);
	for (USize i = 0; i < length;) {
		if (bytes[i] < 0x80) { ++i; continue; } // most text is ASCII
		char32_t cp = 0;
		if (!DecodeOne(bytes, length, i, cp)) return false;
	}
	return true;
}

namespace {

// The text with each invalid sequence given to `bad`, which appends what stands for it.
std::string ReplaceInvalidUtf8(std::string_view text, void (*bad)(std::string& out, std::string_view sequence))
{
	const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
	std::string out;
	out.reserve(text.size());
	for (USize i = 0; i < text.size();) {
		const USize from = i;
		char32_t cp = 0;
		// The bytes given to bad are the ones DecodeOne took, which for a sequence cut short
		// leaves out the byte that broke it; valid sequences are copied byte for byte.
		if (DecodeOne(bytes, text.size(), i, cp)) out.append(text.substr(from, i - from));
		else bad(out, text.substr(from, i - from));
	}
	return out;
}

} // namespace

std::string ValidUtf8(std::string_view text)
{
	// Each bad sequence, of one byte or more, becomes one three-byte replacement.
	return ReplaceInvalidUtf8(text, [](std::string& out, std::string_view) { out += "\xEF\xBF\xBD"; });
}

std::string ShownUtf8(std::string_view text)
{
	// Each bad byte is shown as a lowercase \x escape, so a lone 0xFF byte reads \xff; ParseScript
	// quotes a bad path this way.
	return ReplaceInvalidUtf8(text, [](std::string& out, std::string_view sequence) {
		static const char kHex[] = "0123456789abcdef";
		for (const unsigned char byte : sequence) out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
	});
}

std::string Utf16ToUtf8(const std::u16string& units)
{
	std::string out;
	out.reserve(units.size());
	for (USize i = 0; i < units.size(); ++i) {
		char32_t cp = units[i];
		// A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 +
		// (0x3D << 10) + 0x200 = 0x1F600, written in four bytes.
		if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
			cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
			++i;
		} else if (cp >= 0xD800 && cp <= 0xDFFF) {
			cp = Replacement; // a lone surrogate has no UTF-8 form
		}
		if (cp < 0x80) {
			out += static_cast<char>(cp);
		} else if (cp < 0x800) {
			out += static_cast<char>(0xC0 | (cp >> 6));
			out += static_cast<char>(0x80 | (cp & 0x3F));
		} else if (cp < 0x10000) {
			out += static_cast<char>(0xE0 | (cp >> 12));
			out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
			out += static_cast<char>(0x80 | (cp & 0x3F));
		} else {
			out += static_cast<char>(0xF0 | (cp >> 18));
			out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
			out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
			out += static_cast<char>(0x80 | (cp & 0x3F));
		}
	}
	return out;
}

std::u16string Units(const GS::UniString& text) { return std::u16string(text.ToUStr(), text.GetLength()); }
GS::UniString FromUnits(const std::u16string& units) { return GS::UniString(units.data(), units.size()); }
std::string ToUtf8(const GS::UniString& text) { return Utf16ToUtf8(Units(text)); }
std::string PathOf(const IO::Location& location) { return ToUtf8(location.ToDisplayText()); }

} // namespace vhost

namespace GS {

using vhost::Utf16ToUtf8;
using vhost::Utf8ToUtf16;

namespace {

// Whether 8-bit text in code is Latin-1: the legacy code, or the default where the project's
// system has Latin-1 for its default.
bool Latin1(CharCode code) { return code == CC_Legacy || (code == CC_Default && vhost::Current().defaultCodeLatin1); }

} // namespace

UniString::UniString(const char* text, CharCode code)
{
	// A null pointer leaves the text empty, and the text ends at the first zero byte. In Latin-1
	// each byte becomes the unit of the same value; otherwise Utf8ToUtf16's validity result is
	// dropped, leaving U+FFFD where bytes were bad.
	if (text == nullptr) return;
	const USize length = std::char_traits<char>::length(text);
	if (Latin1(code)) {
		for (USize i = 0; i < length; ++i) units_ += static_cast<UniChar>(static_cast<unsigned char>(text[i]));
	} else {
		std::u16string units;
		Utf8ToUtf16(text, length, units);
		units_.Assign(units.data(), units.size());
	}
}

UniString::UniString(const std::string& text, CharCode code)
{
	// Unlike the pointer form, the string's size is used, so zero bytes inside it are kept.
	if (Latin1(code)) {
		for (char c : text) units_ += static_cast<UniChar>(static_cast<unsigned char>(c));
	} else {
		std::u16string units;
		Utf8ToUtf16(text.data(), text.size(), units);
		units_.Assign(units.data(), units.size());
	}
}

UniString::UniString(const UniChar* units)
{
	if (units != nullptr) units_.Assign(units, std::char_traits<UniChar>::length(units));
}

UniString::UniString(const UniChar* units, USize count) : units_(units, count) {}

UniString UniString::VPrintf(const char* format, va_list args)
{
	// The first vsnprintf measures on a copy, because a va_list read once cannot be read again; a
	// length of zero or a format error returns an empty text.
	va_list copy;
	va_copy(copy, args);
	const int n = std::vsnprintf(nullptr, 0, format, copy);
	va_end(copy);
	if (n <= 0) return UniString();
	std::vector<char> buf(static_cast<USize>(n) + 1);
	std::vsnprintf(buf.data(), buf.size(), format, args);
	return UniString(std::string(buf.data(), static_cast<USize>(n)));
}

UniString UniString::Printf(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	UniString s = VPrintf(format, args);
	va_end(args);
	return s;
}

void UniString::SPrintf(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	*this = VPrintf(format, args);
	va_end(args);
}

UniString::CStr UniString::ToCStr(CharCode code) const
{
	if (!Latin1(code)) return CStr(vhost::ToUtf8(*this));
	std::string out;
	for (UniChar c : units_) out += c < 0x100 ? static_cast<char>(c) : '?';
	return CStr(out);
}

bool UniString::IsEqual(const UniString& other, CaseComparison cmp) const
{
	return Compare(other, cmp) == 0;
}

int UniString::Compare(const UniString& other, CaseComparison cmp) const
{
	// Orders by UTF-16 unit values after folding, so when case is ignored A and a compare equal.
	return Folded(units_.View(), cmp).compare(Folded(other.units_.View(), cmp));
}

USize UniString::FindFirst(const UniString& what, USize from, CaseComparison cmp) const
{
	const auto pos = Folded(units_.View(), cmp).find(Folded(what.units_.View(), cmp), from);
	return pos == std::u16string::npos ? MaxLength : pos;
}

USize UniString::FindFirst(UniChar c, USize from) const
{
	const auto pos = units_.View().find(c, from);
	return pos == std::u16string::npos ? MaxLength : pos;
}

USize UniString::FindLast(const UniString& what, CaseComparison cmp) const
{
	const auto pos = Folded(units_.View(), cmp).rfind(Folded(what.units_.View(), cmp));
	return pos == std::u16string::npos ? MaxLength : pos;
}

USize UniString::FindLast(UniChar c) const
{
	const auto pos = units_.View().rfind(c);
	return pos == std::u16string::npos ? MaxLength : pos;
}

bool UniString::Contains(const UniString& what, CaseComparison cmp) const
{
	return FindFirst(what, 0, cmp) != MaxLength;
}

bool UniString::BeginsWith(const UniString& what, CaseComparison cmp) const
{
	return what.GetLength() <= GetLength() && GetPrefix(what.GetLength()).IsEqual(what, cmp);
}

bool UniString::EndsWith(const UniString& what, CaseComparison cmp) const
{
	return what.GetLength() <= GetLength() && GetSuffix(what.GetLength()).IsEqual(what, cmp);
}

UniString UniString::GetSubstring(USize from, USize count) const
{
	// A start at or past the end gives an empty text; count is clipped to what remains.
	if (from >= units_.size()) return UniString();
	const std::u16string_view part = units_.View().substr(from, count);
	return UniString(part.data(), part.size());
}

UniString UniString::GetSuffix(USize count) const
{
	if (count >= units_.size()) return *this;
	const std::u16string_view part = units_.View().substr(units_.size() - count);
	return UniString(part.data(), part.size());
}

USize UniString::ReplaceAll(const UniString& what, const UniString& with)
{
	// An empty pattern would be found again at the same position without end.
	if (what.IsEmpty()) return 0;
	USize n = 0;
	// Each search resumes after the inserted text, so a replacement holding the pattern is not
	// searched again: aaa with a replaced by aa finds positions 0, 2 and 4 and returns 3.
	for (USize pos = units_.View().find(what.units_.View()); pos != std::u16string::npos;
	     pos = units_.View().find(what.units_.View(), pos + with.GetLength())) {
		units_.Replace(pos, what.GetLength(), with.units_.View());
		++n;
	}
	return n;
}

UniString& UniString::SetToUpperCase()
{
	for (auto& c : units_) c = ToUpper(c);
	return *this;
}

UniString& UniString::SetToLowerCase()
{
	for (auto& c : units_) c = ToLower(c);
	return *this;
}

UniString& UniString::TrimLeft()
{
	USize i = 0;
	while (i < units_.size() && IsSpace(units_.at(i))) ++i;
	units_.Replace(0, i, {});
	return *this;
}

UniString& UniString::TrimRight()
{
	USize n = units_.size();
	while (n > 0 && IsSpace(units_.at(n - 1))) --n;
	units_.resize(n);
	return *this;
}

// The right side goes first, which leaves fewer units for TrimLeft's removal to move.
UniString& UniString::Trim() { return TrimRight().TrimLeft(); }

} // namespace GS
