// The C library's system(), as the add-on sees it inside this host: every command is recorded,
// then run as the C library runs it ("sh -c", SIGINT and SIGQUIT ignored and SIGCHLD blocked
// while it runs), except that the shell ends with the host: it gets SIGKILL when the host's
// thread that started it ends, a killed host included, and does not run at all when the host
// has already gone. The tools the shell starts tie themselves to it in turn (host/tools/ditto),
// so that nothing of a run goes on writing after it.
#include <cerrno>
#include <csignal>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vhost/Project.hpp"
#include "vhost/Shell.hpp"

namespace {

void (*beforeDeathSignal)() = nullptr;

// The signal state the shell's parent keeps while the shell runs; the child takes back the old.
struct SignalState {
	struct sigaction interrupt {}, quit {};
	sigset_t mask {};
};

SignalState Shield()
{
	SignalState old;
	struct sigaction ignore {};
	ignore.sa_handler = SIG_IGN;
	sigemptyset(&ignore.sa_mask);
	::sigaction(SIGINT, &ignore, &old.interrupt);
	::sigaction(SIGQUIT, &ignore, &old.quit);
	sigset_t child;
	sigemptyset(&child);
	sigaddset(&child, SIGCHLD);
	::sigprocmask(SIG_BLOCK, &child, &old.mask);
	return old;
}

void Restore(const SignalState& old)
{
	::sigaction(SIGINT, &old.interrupt, nullptr);
	::sigaction(SIGQUIT, &old.quit, nullptr);
	::sigprocmask(SIG_SETMASK, &old.mask, nullptr);
}

[[noreturn]] void RunInChild(char* const argv[], pid_t host, const SignalState& old)
{
	Restore(old);
	if (beforeDeathSignal != nullptr) beforeDeathSignal();
	// Checked after the signal is set: a host gone before it would never send it.
	if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != host) ::_exit(127);
	::execv("/bin/sh", argv);
	::_exit(127);
}

int RunShell(const char* command)
{
	char sh[] = "sh", c[] = "-c", end[] = "--";
	char* const argv[] = {sh, c, end, const_cast<char*>(command), nullptr};
	const pid_t host = ::getpid();
	const SignalState old = Shield();
	const pid_t child = ::fork();
	if (child == 0) RunInChild(argv, host, old);
	int status = -1;
	if (child > 0) {
		while (::waitpid(child, &status, 0) < 0) {
			if (errno != EINTR) {
				status = -1;
				break;
			}
		}
	}
	const int error = errno;
	Restore(old);
	errno = error;
	return status;
}

} // namespace

void vhost::SetBeforeShellDeathSignalForTests(void (*call)()) { beforeDeathSignal = call; }

extern "C" int system(const char* command)
{
	if (command == nullptr) return ::access("/bin/sh", X_OK) == 0 ? 1 : 0;
	vhost::Current().shell.push_back(command);
	return RunShell(command);
}
