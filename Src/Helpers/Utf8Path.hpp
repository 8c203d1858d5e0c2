// A host location as the text the platform's own file calls take.
#ifndef VELMORA_HELPERS_UTF8PATH_HPP
#define VELMORA_HELPERS_UTF8PATH_HPP

#include <string>

#include "Location.hpp"

// The location's path as UTF-8, the text the platform's own file calls take here.
std::string Utf8Path(const IO::Location& location);

#endif
