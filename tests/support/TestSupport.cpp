/*
 * Gives the tests small tools: readers for SVG text, temporary folders, a comma-decimal C locale,
 * file reading and writing, forked children that run a task (optionally after dropping root) and
 * send back a string, a second process that holds a flock, a FIFO read with a timeout, and scoped
 * environment variables. The scoped types change process-wide state (locale, LOCPATH, working
 * folder, environment) in their constructors and undo it in their destructors, so they must not
 * overlap across tests. HostTest resets the host to a fresh root before each test and checks for
 * memory faults after it.
 */
#include "TestSupport.hpp"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The add-on's update check never leaves the machine in a test: unless a test names its own
// server, it goes to a loopback port where nothing listens and fails at once.
[[maybe_unused]] const int kUpdateBaseSet = ::setenv("VELMORA_UPDATE_BASE", "http://127.0.0.1:9", 0);

} // namespace

namespace testsupport {

std::vector<std::pair<double, double>> SvgPathPoints(const std::string& d)
{
	std::vector<std::pair<double, double>> points;
	// Each 'M' or 'L' starts a point: x is read right after the letter, one separator character is
	// skipped, then y is read; for "M1,2L3,4" this yields (1,2) and (3,4).
	for (std::size_t at = 0; (at = d.find_first_of("ML", at)) != std::string::npos;) {
		char* end = nullptr;
		const double x = std::strtod(d.c_str() + at + 1, &end);
		const double y = std::strtod(end + 1, &end);
		points.emplace_back(x, y);
		at = static_cast<std::size_t>(end - d.c_str());
	}
	return points;
}

std::string SvgGroup(const std::string& svg, const std::string& guid)
{
	const std::size_t at = svg.find("data-guid=\"" + guid + "\"");
	if (at == std::string::npos) return std::string();
	// The group runs from the nearest "<g " before the guid attribute to the first "</g>" after
	// it; the closing tag itself is not included.
	const std::size_t from = svg.rfind("<g ", at);
	return svg.substr(from, svg.find("</g>", at) - from);
}

std::string SvgAttribute(const std::string& element, const std::string& name)
{
	const std::size_t at = element.find(" " + name + "=\"");
	if (at == std::string::npos) return std::string();
	// Skips the leading space, the '=' and the opening quote: for "fill" the match " fill=\"" is 4
	// + 3 characters long.
	const std::size_t from = at + name.size() + 3;
	return element.substr(from, element.find('"', from) - from);
}

TempDir::TempDir()
{
	std::string pattern = (fs::temp_directory_path() / "velmora-test-XXXXXX").string();
	// mkdtemp fills in the XXXXXX in place, so the pattern then holds the created folder's path.
	if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
	path_ = pattern;
}

TempDir::~TempDir()
{
	std::error_code ec;
	// The error_code overload keeps the destructor from throwing if removal fails.
	fs::remove_all(path_, ec);
}

CommaLocale::CommaLocale()
{
	static TempDir folder; // outlives every test of the process, so localedef runs once
	// Both the build and its outcome are cached, so a failed localedef is not retried by later
	// tests.
	static const bool built = [] {
		const std::string command = "localedef -i de_DE -f UTF-8 '" + folder.Path() + "/de_DE.UTF-8' >/dev/null 2>&1";
		return std::system(command.c_str()) == 0;
	}();
	if (!built) {
		why_ = "localedef cannot build de_DE.UTF-8 (are the locale sources of Debian's \"locales\" installed?)";
		return;
	}
	::setenv("LOCPATH", folder.Path().c_str(), 1);
	// setlocale, not a C++ locale: newlocale keeps the LOCPATH list it parsed (a leak the
	// sanitizer build reports), and the add-on writes no number through a stream.
	if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
		why_ = "the built de_DE.UTF-8 does not load";
		::unsetenv("LOCPATH");
		return;
	}
	char probe[16];
	std::snprintf(probe, sizeof probe, "%.1f", 1.5);
	// Loading the locale is not enough; the probe checks that printf really writes a comma.
	if (std::string(probe) != "1,5") why_ = std::string("de_DE.UTF-8 writes 1.5 as ") + probe;
}

CommaLocale::~CommaLocale()
{
	// Goes back to "C", not to whatever locale was active before the constructor.
	std::setlocale(LC_ALL, "C");
	::unsetenv("LOCPATH");
}

// The old folder is remembered first so the destructor can return to it.
ScopedWorkingFolder::ScopedWorkingFolder() : previous_(fs::current_path().string()) { fs::current_path(dir_.Path()); }

ScopedWorkingFolder::~ScopedWorkingFolder()
{
	std::error_code ec;
	fs::current_path(previous_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
	const fs::path p = fs::u8path(path);
	// Missing parent folders are created, so a test can write deep paths directly.
	if (p.has_parent_path()) fs::create_directories(p.parent_path());
	std::ofstream out(p, std::ios::binary);
	out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path)
{
	std::ifstream in(fs::u8path(path), std::ios::binary);
	if (!in) throw std::runtime_error("cannot read " + path);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

IO::Location Loc(const std::string& path) { return IO::Location(path.c_str()); }

bool AnyFileHolds(const std::string& folder, const std::string& bytes)
{
	for (const auto& e : fs::recursive_directory_iterator(fs::u8path(folder)))
		if (fs::is_regular_file(e.symlink_status()) && ReadFile(e.path().u8string()).find(bytes) != std::string::npos) return true;
	return false;
}

unsigned ModeOf(const std::string& path)
{
	struct stat status {};
	// The mask keeps the permission, setuid, setgid and sticky bits and drops the file type; 0
	// means lstat failed.
	return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

void GiveToUnprivilegedUser(const std::string& folder)
{
	// Only root can give files away; other users skip this and keep them.
	if (::geteuid() != 0) return;
	ASSERT_EQ(::chown(folder.c_str(), kUnprivilegedId, kUnprivilegedId), 0) << folder;
	for (const auto& e : fs::recursive_directory_iterator(folder))
		ASSERT_EQ(::lchown(e.path().c_str(), kUnprivilegedId, kUnprivilegedId), 0) << e.path();
}

namespace {

// In the child: gives up root's rights for good; an empty text, else why not.
std::string DropToUnprivilegedUser()
{
	if (::geteuid() != 0) return std::string();
	const gid_t group = kUnprivilegedId;
	const uid_t user = kUnprivilegedId;
	// Order matters: supplementary groups and the group must go while still root, since after
	// setresuid the process can no longer change them; setting real, effective and saved ids
	// leaves no way back.
	if (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 || ::setresuid(user, user, user) != 0)
		return std::string("cannot become user 65534: ") + std::strerror(errno);
	if (::geteuid() != user || ::getegid() != group) return "still privileged after dropping rights";
	return std::string();
}

void WriteAll(int fd, const std::string& text)
{
	for (std::size_t done = 0; done < text.size();) {
		// Retries on EINTR and advances past partial writes; any other error or a zero write
		// silently stops.
		const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
		if (n < 0 && errno == EINTR) continue;
		if (n <= 0) return;
		done += static_cast<std::size_t>(n);
	}
}

} // namespace

ChildRun RunInChild(const std::function<std::string()>& task)
{
	int ends[2];
	if (::pipe(ends) != 0) return ChildRun{"", std::string("could not be started: no pipe: ") + std::strerror(errno)};
	const pid_t child = ::fork();
	if (child < 0) {
		::close(ends[0]);
		::close(ends[1]);
		return ChildRun{"", std::string("could not be started: ") + std::strerror(errno)};
	}
	if (child == 0) {
		::close(ends[0]);
		// The task's string reaches the parent through the pipe; it does not need to fit the pipe
		// buffer because the parent reads while the child writes.
		WriteAll(ends[1], task());
		::_exit(0); // no exit handlers: they are the parent's
	}
	::close(ends[1]);
	ChildRun run;
	char chunk[4096];
	// read returns 0 only once every write end is closed, which is why the parent closed its own
	// copy before this loop.
	for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) != 0;) {
		if (n < 0 && errno == EINTR) continue;
		if (n < 0) break;
		run.answer.append(chunk, static_cast<std::size_t>(n));
	}
	::close(ends[0]);
	int status = 0;
	while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
	// ended stays empty only for a normal exit with status 0.
	if (WIFSIGNALED(status)) run.ended = std::string("was killed by ") + ::strsignal(WTERMSIG(status));
	else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.ended = "ended with wait status " + std::to_string(status);
	return run;
}

std::string AsUnprivilegedUser(const std::function<std::string()>& task)
{
	// Rights are dropped inside the child, so the test process itself stays root.
	const ChildRun run = RunInChild([&task] {
		const std::string why = DropToUnprivilegedUser();
		return why.empty() ? task() : "unprivileged run: " + why;
	});
	return run.ended.empty() ? run.answer : "unprivileged run: the child " + run.ended + ": " + run.answer;
}

LockHolder::LockHolder(const std::string& path)
{
	// answer carries one byte telling whether the lock was taken; keep is held open by the parent
	// and the child blocks on it, so the lock lives until the destructor closes keep_.
	int answer[2], keep[2];
	if (::pipe2(answer, O_CLOEXEC) != 0) return;
	if (::pipe2(keep, O_CLOEXEC) != 0) {
		::close(answer[0]);
		::close(answer[1]);
		return;
	}
	pid_ = ::fork();
	if (pid_ == 0) {
		::close(answer[0]);
		::close(keep[1]);
		const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
		const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
		if (::write(answer[1], &held, 1) != 1) ::_exit(1);
		char byte;
		// End of file on keep means the parent closed keep_; the child then exits and its
		// descriptor, and with it the lock, goes away.
		while (::read(keep[0], &byte, 1) != 0 && errno == EINTR) {}
		::_exit(0); // no exit handlers: they are the parent's
	}
	::close(answer[1]);
	::close(keep[0]);
	keep_ = keep[1];
	char held = '0';
	// If fork failed, pid_ is negative and the lock is reported as not held.
	while (pid_ > 0 && ::read(answer[0], &held, 1) < 0 && errno == EINTR) {}
	held_ = pid_ > 0 && held == '1';
	::close(answer[0]);
}

// Closing keep_ wakes the child; waiting reaps it so the lock is surely released on return.
LockHolder::~LockHolder()
{
	::close(keep_);
	int status = 0;
	while (pid_ > 0 && ::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
}

WatchPipe::WatchPipe(const std::string& path)
{
	// Opened without waiting for a writer; no writer yet is no end.
	if (::mkfifo(path.c_str(), 0600) == 0) fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

WatchPipe::~WatchPipe()
{
	if (fd_ >= 0) ::close(fd_);
}

// Returns the next byte (0 to 255), -2 after 60 seconds with no data, or -1 at end of input or on
// an error.
int WatchPipe::Next()
{
	constexpr int kMostMilliseconds = 60000;
	while (fd_ >= 0) {
		// Asked first: a read before any writer came would answer the end.
		pollfd wait{fd_, POLLIN, 0};
		const int ready = ::poll(&wait, 1, kMostMilliseconds);
		if (ready == 0) return -2;
		if (ready < 0 && errno == EINTR) continue;
		unsigned char byte = 0;
		const ssize_t n = ready < 0 ? -1 : ::read(fd_, &byte, 1);
		if (n == 1) return byte;
		// EAGAIN means poll woke without data and is retried; 0 means every writer has closed.
		if (n == 0 || (errno != EINTR && errno != EAGAIN)) return -1;
	}
	return -1;
}

std::string WatchPipe::Line()
{
	std::string line;
	// Stops at a newline, which is not kept, or at an end or timeout, which leaves a partial line.
	for (int c; (c = Next()) >= 0 && c != '\n';) line += static_cast<char>(c);
	return line;
}

bool WatchPipe::WritersGone()
{
	int c;
	// Drains any remaining bytes; true only if the writers closed, false if it timed out instead.
	while ((c = Next()) >= 0) {}
	return c == -1;
}

std::string BuildProgram(const std::string& name)
{
	const std::string launcher = VELMORA_LAUNCHER;
	// When a launcher is configured, the command starts with it followed by a space.
	return (launcher.empty() ? "" : launcher + " ") + VELMORA_BUILD_DIR "/" + name;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name)
{
	// had_ tells an unset variable apart from an empty one, so the destructor puts back the exact
	// previous state.
	if (const char* old = std::getenv(name)) old_ = old, had_ = true;
	::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
	if (had_)
		::setenv(name_, old_.c_str(), 1);
	else
		::unsetenv(name_);
}

void HostTest::SetUp() { vhost::Reset(root_.Path(), VELMORA_BUILD_DIR); }

void HostTest::TearDown()
{
	// Any memory fault the host recorded during the test fails it.
	EXPECT_TRUE(vhost::Current().memoryFaults.empty());
}

std::vector<std::string> HostTest::ReportTexts() const
{
	std::vector<std::string> texts;
	for (const auto& r : vhost::Current().reports) texts.push_back(r.text);
	return texts;
}

} // namespace testsupport
