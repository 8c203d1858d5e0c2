// A run's hold on its own folder in the import folder: a lock file inside it, locked with flock
// for the run's whole life. The lock goes with the last descriptor of it, however the run ends
// (a killed process included), so another run can tell a folder whose run has ended from one
// whose run goes on, and from a user's folder of a like name, which holds no lock file. Paths are
// UTF-8; uses the platform's own calls (open, openat, flock, rename, fstat, fstatat, unlink,
// geteuid; Linux and macOS alike). On Windows no lock is taken and no folder counts as a run's: a killed
// run's folder stays there, as the expansion's PowerShell does not end with the host either.
#ifndef VELMORA_RUNLOCK_HPP
#define VELMORA_RUNLOCK_HPP

#include <functional>
#include <string>

#include "Helpers/PrivateFolder.hpp"

namespace RunLock {

// The lock file's name inside the run's folder.
constexpr const char* kFileName = "run.lock";
// The sub-folder of the run's folder the archive expands into: not the map data folder's name,
// so that the run's folder, were it listed as a project, shows nothing to import. A run's folder
// holds nothing but these two.
constexpr const char* kExpansionName = "expanded";

// A failed step: the call ("open", "flock", "rename") and its errno.
using Failure = PrivateFolder::Failure;

// A lock held, let go when the object goes (or is given another), with the descriptor of the
// folder it was found in when TakeEnded took it (else -1), closed with it.
class Hold {
public:
	Hold() = default;
	~Hold();
	Hold(const Hold&) = delete;
	Hold& operator=(const Hold&) = delete;
	bool Held() const { return fd_ >= 0; }
	int Folder() const { return folder_; }
	void Reset(int fd = -1, int folder = -1);

private:
	int fd_ = -1;
	int folder_ = -1;
};

// Puts the lock file into folder, a folder this run has just made, before anything else goes
// in: the file is made under another name, locked, and only then given its name, so no other
// run ever finds it unlocked while this one lives. The lock stays with hold, and with every
// process the run starts while it holds it (its descriptor is inherited on purpose), so that a
// folder something started by the run may still write into never counts as ended. True; else
// false with the failed step, nothing of the lock file left.
bool Take(const std::string& folder, Hold& hold, Failure& failure);

// Whether name in the folder parent is a run's own folder: a folder (not a link) named with the
// private folders' prefix that holds the lock file as a regular file and nothing but it and the expansion. A
// folder this user cannot look into is not.
bool IsRunFolder(const std::string& parent, const std::string& name);

// When the folder name in parent is a run's own folder of this user's and no live process
// holds its lock, takes the lock into hold, with the folder's descriptor (hold.Folder()), and
// answers true: its run has ended, and the caller may remove the folder, working through that
// descriptor, while it holds the lock. The folder must itself, opened without following a link,
// belong to the user the process runs as: another user's folder (in a shared import folder) is
// never taken. Any doubt (no lock file, anything else beside it and the expansion, a link, not
// openable, another's, locked) answers false.
bool TakeEnded(const std::string& parent, const std::string& name, Hold& hold);

// Test seam: Take calls it with the folder between its two steps, the lock and the lock file's
// naming (null: nothing is called).
void SetBetweenLockAndNameForTests(std::function<void(const std::string& folder)> call);

// Test seam: Take's call ("open", "flock", "rename") answers failure with the errno, made not
// at all (null call: none does).
void SetFailingCallForTests(const char* call, int error);

} // namespace RunLock

#endif
