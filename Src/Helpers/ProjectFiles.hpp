// The files of one map project that an import may read, copy or hand to another add-on: those
// whose path stays inside the project folder, links followed only while they do. A package
// copied or expanded into the import folder by hand keeps the links it holds, and a link that
// leads out of the project would carry a file of the user's into the host project; a FIFO or a
// device in place of a file would block or flood the reader that opens it.
#ifndef VELMORA_HELPERS_PROJECTFILES_HPP
#define VELMORA_HELPERS_PROJECTFILES_HPP

#include <memory>
#include <string>
#include <vector>

#include "Helpers/PathJudge.hpp"
#include "Location.hpp"
#include "UniString.hpp"

class ProjectFiles {
public:
	// No project: nothing is judged and every file is admitted (options made for one reader).
	ProjectFiles() = default;
	// The project folder; it may itself be reached through links (so may the import folder).
	explicit ProjectFiles(const IO::Location& project);

	// Whether the file may be read, copied or handed on now (or, as a Folder, listed): true for a
	// path that stays inside the project at every hop and leads to what it is taken for (a regular
	// file, a folder), and for one that is not there or an empty location (its reader tells so,
	// as for any missing file). A path that leads outside, leads to something else (a FIFO, a
	// device, ...), leads nowhere (a link loop) or cannot be checked counts as absent: it is
	// noted (once) for the report and answers false. Copies share the notes.
	bool Admit(const IO::Location& file, PathKind kind = PathKind::File) const;
	// The file when Admit takes it as a file; else an empty location, as for a file not found.
	IO::Location Admitted(const IO::Location& file) const;

	// The files noted so far, each once in the order met: the path below the import folder
	// ("<project>/3D-modell/...") and why it was left out.
	struct LeftOut {
		GS::UniString path;
		const char* why;
	};
	std::vector<LeftOut> Noted() const;
	// One alert naming every file noted and why ("<path> leads outside the project; it was not
	// read.", "<path> is not a regular file; ...", "<path> leads nowhere; ..."); nothing when none
	// was.
	void Report() const;

private:
	std::string root_;   // the project folder as UTF-8; empty: no project
	GS::UniString parent_; // what precedes the project's name in a noted path
	std::shared_ptr<std::vector<LeftOut>> notes_ = std::make_shared<std::vector<LeftOut>>();
};

#endif
