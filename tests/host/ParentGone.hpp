// A process whose parent ends in the instant before it sets its parent-death signal: the case
// that the checks after setting it are for, which only a pause at that point makes certain.
#ifndef VELMORA_TESTS_PARENTGONE_HPP
#define VELMORA_TESTS_PARENTGONE_HPP

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace parentgone {

// Runs start() in a new process P (start never returns: it execs or ends with _exit), under a
// process of the test's own that adopts orphans (a child subreaper). A child of P's is to pause
// by opening the FIFO at pause for reading and reading it to its end. Once it has opened it, P
// is killed and reaped, then the FIFO is closed: the child goes on, P gone. Answers the wait
// status of the next process to end after P (the child, adopted), or -1 when that could not be
// had; a run that has not ended in a minute counts as failed rather than hanging the test.
inline int OrphanedAtPause(const std::string& pause, const std::function<void()>& start)
{
	int answer[2];
	if (::pipe2(answer, O_CLOEXEC) != 0) return -1;
	const pid_t adopter = ::fork();
	if (adopter == 0) {
		::close(answer[0]);
		::alarm(60);
		if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) ::_exit(1);
		const pid_t parent = ::fork();
		if (parent == 0) {
			start();
			::_exit(127);
		}
		const int writer = parent > 0 ? ::open(pause.c_str(), O_WRONLY | O_CLOEXEC) : -1; // the child waits in it
		if (writer < 0) ::_exit(1);
		::kill(parent, SIGKILL);
		while (::waitpid(parent, nullptr, 0) < 0 && errno == EINTR) {}
		::close(writer);
		int status = 0;
		pid_t ended;
		while ((ended = ::waitpid(-1, &status, 0)) < 0 && errno == EINTR) {}
		if (ended < 0 || ::write(answer[1], &status, sizeof status) != static_cast<ssize_t>(sizeof status)) ::_exit(1);
		::_exit(0);
	}
	::close(answer[1]);
	int status = -1;
	ssize_t got;
	while ((got = ::read(answer[0], &status, sizeof status)) < 0 && errno == EINTR) {}
	::close(answer[0]);
	if (adopter > 0) {
		while (::waitpid(adopter, nullptr, 0) < 0 && errno == EINTR) {}
	}
	return got == static_cast<ssize_t>(sizeof status) ? status : -1;
}

} // namespace parentgone

#endif
