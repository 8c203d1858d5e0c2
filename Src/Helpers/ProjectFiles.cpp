/*
 * Decides which files of a map project an import may use. Each path is judged against the project
 * folder by JudgePathUnder, and the verdict becomes either admission or a reason text. Every
 * refused path is recorded once in a notes list that copies share, and Report later names them all
 * in one alert.
 */
#include "Helpers/ProjectFiles.hpp"

#include "APICommon.hpp"
#include "Helpers/Utf8Path.hpp"

namespace {

// Why a path read as kind is left out, by verdict; null: it is admitted.
const char* WhyLeftOut(PathVerdict verdict, PathKind kind)
{
	// Inside and Missing both fall through to null, so Admit lets a missing file through for its
	// reader to report as not found.
	switch (verdict) {
		case PathVerdict::Outside: return "leads outside the project";
		case PathVerdict::NotRegular: return kind == PathKind::Folder ? "is not a folder" : "is not a regular file";
		case PathVerdict::Nowhere: return "leads nowhere";
		case PathVerdict::Unchecked: return "could not be checked for links leading outside the project";
		case PathVerdict::Inside:
		case PathVerdict::Missing: break;
	}
	return nullptr;
}

} // namespace

ProjectFiles::ProjectFiles(const IO::Location& project) : root_(Utf8Path(project))
{
	const GS::UniString text = project.ToDisplayText();
	// For "/x/imports/Proj", parent_ becomes "/x/imports/", so noted paths begin at the project's
	// name. With no slash, parent_ stays empty and the whole text is shown.
	const USize slash = text.FindLast(u'/');
	if (slash != GS::UniString::MaxLength) parent_ = text.GetSubstring(0, slash + 1);
}

bool ProjectFiles::Admit(const IO::Location& file, PathKind kind) const
{
	if (root_.empty() || file.IsEmpty()) return true; // an empty location is a file not found
	const std::string path = Utf8Path(file);
	const char* why = WhyLeftOut(JudgePathUnder(path, root_, kind), kind);
	if (why == nullptr) return true;
	const GS::UniString text = file.ToDisplayText();
	const GS::UniString shown =
		text.BeginsWith(parent_) ? text.GetSubstring(parent_.GetLength(), text.GetLength() - parent_.GetLength()) : text;
	// A linear search keeps each shown path once. Admit is const but still appends through the
	// shared pointer.
	for (const LeftOut& note : *notes_)
		if (note.path == shown) return false;
	notes_->push_back(LeftOut{shown, why});
	return false;
}

IO::Location ProjectFiles::Admitted(const IO::Location& file) const { return Admit(file) ? file : IO::Location(); }

std::vector<ProjectFiles::LeftOut> ProjectFiles::Noted() const { return *notes_; }

void ProjectFiles::Report() const
{
	if (notes_->empty()) return;
	GS::UniString text("Files of the map project were left out:");
	for (const LeftOut& note : *notes_)
		text += GS::UniString("\n") + note.path + GS::UniString(" ") + GS::UniString(note.why) + GS::UniString("; it was not read.");
	WriteReport_Alert("%s", text.ToCStr().Get());
}
