// The host's system(): the shell it starts ends with the process that started it, and runs
// with the signals the C library's system() gives it.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ParentGone.hpp"
#include "TestSupport.hpp"
#include "vhost/Shell.hpp"

namespace {

// A process that runs a shell through system() is killed with SIGKILL: the shell, which holds
// a pipe the test watches, goes with it, though it runs more than one command (so it never
// becomes the last one) and waits for ever.
TEST(Shell, TheShellEndsWithTheProcessThatStartedIt)
{
	const testsupport::TempDir dir;
	testsupport::WatchPipe pipe(dir / "pipe");
	ASSERT_EQ(::mkfifo((dir / "never").c_str(), 0600), 0); // opened for reading, it waits for a writer that never comes
	const std::string line = "exec 3>'" + dir.Path() + "/pipe'; echo waiting >&3; exec 4<'" + dir.Path() + "/never'; true";
	const pid_t caller = ::fork();
	if (caller == 0) {
		const int status = std::system(line.c_str());
		::_exit(status == 0 ? 0 : 1);
	}
	ASSERT_GT(caller, 0);
	const std::string said = pipe.Line();
	::kill(caller, SIGKILL);
	int status = 0;
	::waitpid(caller, &status, 0);
	EXPECT_EQ(said, "waiting");
	EXPECT_TRUE(pipe.WritersGone());
	// A shell that outlived its caller is let go.
	const int writer = ::open((dir / "never").c_str(), O_WRONLY | O_NONBLOCK);
	if (writer >= 0) ::close(writer);
}

// A stand-in for the host: a process of the test's, with SIGINT and SIGQUIT at their defaults
// and no signal blocked, that runs through system() a shell which says its process id on a
// watched pipe, waits until the test lets it go, and then ends with status 7. The process ends
// with the status system() answered (100 when the shell did not end by itself).
class WaitingShell {
public:
	explicit WaitingShell(const testsupport::TempDir& dir) : said_(dir / "said")
	{
		const std::string go = dir / "go";
		// Held open by the test for reading and writing: what it writes waits there for the shell.
		if (::mkfifo(go.c_str(), 0600) == 0) go_ = ::open(go.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
		if (go_ < 0) return;
		const std::string line = "echo $$ >'" + dir.Path() + "/said'; read -r _ <'" + go + "'; exit 7";
		host_ = ::fork();
		if (host_ == 0) {
			std::signal(SIGINT, SIG_DFL);
			std::signal(SIGQUIT, SIG_DFL);
			sigset_t none;
			sigemptyset(&none);
			::sigprocmask(SIG_SETMASK, &none, nullptr);
			const int status = std::system(line.c_str());
			::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100);
		}
	}
	~WaitingShell()
	{
		Finish();
		if (go_ >= 0) ::close(go_);
	}
	WaitingShell(const WaitingShell&) = delete;
	WaitingShell& operator=(const WaitingShell&) = delete;

	pid_t Host() const { return host_; }
	// The shell's process id as it said it, once it waits; -1 when it said none.
	pid_t Shell()
	{
		const std::string line = host_ > 0 ? said_.Line() : "";
		return line.empty() ? -1 : static_cast<pid_t>(std::stol(line));
	}
	// Lets the shell go on, and answers the host's wait status (-1 when there is no host).
	int Finish()
	{
		if (host_ <= 0) return -1;
		if (::write(go_, "go\n", 3) != 3) ::kill(host_, SIGKILL); // the shell goes with it
		int status = -1;
		while (::waitpid(host_, &status, 0) < 0 && errno == EINTR) {}
		host_ = -1;
		return status;
	}

private:
	testsupport::WatchPipe said_;
	int go_ = -1;
	pid_t host_ = -1;
};

// A wait status as a failure message tells it.
std::string Described(int status)
{
	if (WIFSIGNALED(status)) return std::string("killed by ") + ::strsignal(WTERMSIG(status));
	return WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status)) : "wait status " + std::to_string(status);
}

// SIGINT sent to the host while the shell runs is ignored, as the C library's system() has it:
// the host lives on and gets the shell's own status.
TEST(Shell, TheHostIgnoresSigintWhileTheShellRuns)
{
	const testsupport::TempDir dir;
	WaitingShell run(dir);
	ASSERT_GT(run.Shell(), 0);
	ASSERT_EQ(::kill(run.Host(), SIGINT), 0);
	const int status = run.Finish();
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << Described(status);
}

// The host's own signal state while the shell runs (SIGINT and SIGQUIT ignored, SIGCHLD
// blocked) is not the shell's: the shell of a host whose signals are at their defaults has
// none of them ignored or blocked.
TEST(Shell, TheShellHasTheHostsSignalsNotThoseHeldWhileItRuns)
{
	const testsupport::TempDir dir;
	WaitingShell run(dir);
	const pid_t shell = run.Shell();
	ASSERT_GT(shell, 0);
	const std::string status = testsupport::ReadFile("/proc/" + std::to_string(shell) + "/status");
	for (const char* mask : {"SigIgn", "SigBlk"}) {
		const std::size_t at = status.find(std::string("\n") + mask + ":");
		ASSERT_NE(at, std::string::npos) << mask << " in " << status;
		const unsigned long long bits = std::strtoull(status.c_str() + at + std::strlen(mask) + 2, nullptr, 16);
		for (const int signal : {SIGINT, SIGQUIT, SIGCHLD}) {
			EXPECT_EQ(bits & (1ULL << (signal - 1)), 0u) << mask << " holds " << ::strsignal(signal);
		}
	}
	const int ended = run.Finish();
	EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 7) << Described(ended);
}

// Where the shell's child waits for the test, in the instant before it sets its parent-death
// signal: it reads this FIFO to its end (only calls that are safe in a fresh child).
const char* pauseFifo = nullptr;

void PauseAtFifo()
{
	const int fd = ::open(pauseFifo, O_RDONLY | O_CLOEXEC);
	if (fd < 0) return;
	for (char byte; ::read(fd, &byte, 1) > 0;) {}
	::close(fd);
}

// A host that ends after the shell's child was made and before the child set its signal would
// never send it: the child sees that its parent is another and runs nothing.
TEST(Shell, AShellWhoseHostEndedBeforeItsSignalWasSetDoesNotRun)
{
	const testsupport::TempDir dir;
	const std::string fifo = dir / "pause";
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
	pauseFifo = fifo.c_str();
	const std::string line = "echo ran >'" + dir.Path() + "/ran'; exit 5";
	const int status = parentgone::OrphanedAtPause(fifo, [&line] {
		vhost::SetBeforeShellDeathSignalForTests(PauseAtFifo);
		std::system(line.c_str());
		::_exit(0);
	});
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 127) << Described(status);
	EXPECT_FALSE(std::filesystem::exists(dir / "ran"));
}

} // namespace
