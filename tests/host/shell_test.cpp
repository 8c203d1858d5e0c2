// The host's system(): the shell it starts ends with the process that started it.
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.hpp"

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

} // namespace
