/*
 * Gives a location's path as UTF-8 text, converted from its display text.
 */
#include "Helpers/Utf8Path.hpp"

#include "UniString.hpp"

std::string Utf8Path(const IO::Location& location) { return location.ToDisplayText().ToCStr(GS::CC_UTF8).Get(); }
