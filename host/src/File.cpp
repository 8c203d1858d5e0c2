#include "File.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "RegularFile.hpp"
#include "vhost/Project.hpp"
#include "vhost/Text.hpp"

namespace IO {

namespace {

constexpr std::size_t ReadBuffer = 64 * 1024;

GSErrCode FromErrno(int e)
{
	switch (e) {
		case ENOENT: case ENOTDIR: return ErrFileNotFound;
		case EACCES: case EPERM: case EROFS: return ErrAccessDenied;
		// ENXIO: a FIFO no one reads, a socket, a device that is not there.
		case EISDIR: case ENXIO: return ErrNotAFile;
		case EMFILE: case ENFILE: return ErrNoMoreOSFile;
		default: return vhost::WriteRefused(e); // ErrIO, a full disk counted
	}
}

// Each open mode as open(2) flags and as the stream's mode.
struct ModeOpen {
	int flags;
	const char* stream;
};
const ModeOpen kModes[] = {
	{O_RDONLY, "rb"}, {O_RDWR, "r+b"}, {O_RDWR, "r+b"}, {O_WRONLY | O_CREAT | O_TRUNC, "wb"}, {O_WRONLY | O_CREAT | O_APPEND, "ab"},
};

// The file at path opened as `mode` asks, only when it is a regular file: a FIFO or a device
// answers ErrNotAFile at once instead of blocking the host. Null with `status` set on failure.
std::FILE* OpenStream(const std::string& path, const ModeOpen& mode, GSErrCode& status)
{
	const int fd = vhost::OpenRegularFile(path, mode.flags);
	if (fd < 0) {
		status = fd == vhost::kNotRegularFile ? ErrNotAFile : FromErrno(errno);
		return nullptr;
	}
	std::FILE* fp = ::fdopen(fd, mode.stream);
	if (fp == nullptr) {
		status = FromErrno(errno);
		::close(fd);
	}
	return fp;
}

} // namespace

File::File(const Location& loc, OnNotFound onNotFound) : loc_(loc)
{
	status_ = vhost::FaultFor("IO::File::File", vhost::PathOf(loc));
	if (status_ != NoError) return;
	if (loc.IsEmpty()) { status_ = ErrLocation; return; }
	struct stat st{};
	if (::stat(vhost::PathOf(loc).c_str(), &st) == 0) {
		status_ = S_ISREG(st.st_mode) ? NoError : ErrNotAFile;
		return;
	}
	if (onNotFound == Fail) { status_ = ErrFileNotFound; return; }
	std::FILE* fp = OpenStream(vhost::PathOf(loc), kModes[WriteEmptyMode], status_);
	if (fp != nullptr) std::fclose(fp);
}

// Closing as the object goes never allocates or throws (no fault applies to it).
File::~File()
{
	if (fp_ != nullptr) std::fclose(fp_);
}

GSErrCode File::Open(OpenMode mode, AccessDeniedTreatment /*adt*/)
{
	if (const GSErrCode f = vhost::FaultFor("IO::File::Open", vhost::PathOf(loc_))) return f;
	if (status_ != NoError) return status_;
	if (fp_ != nullptr) Close();
	GSErrCode opened = NoError;
	fp_ = OpenStream(vhost::PathOf(loc_), kModes[mode], opened);
	if (fp_ == nullptr) return opened;
	// Whole-file readers ask for small pieces: a large buffer serves them with few system calls.
	if (mode == ReadMode) std::setvbuf(fp_, nullptr, _IOFBF, ReadBuffer);
	return NoError;
}

GSErrCode File::Close()
{
	if (fp_ == nullptr) return NoError;
	const int rc = std::fclose(fp_);
	fp_ = nullptr;
	if (const GSErrCode f = vhost::FaultFor("IO::File::Close", vhost::PathOf(loc_))) return f;
	return rc == 0 ? NoError : vhost::WriteRefused(errno);
}

GSErrCode File::ReadBin(char* dest, UInt32 n, UInt32* read)
{
	if (read != nullptr) *read = 0;
	if (fp_ == nullptr) return ErrNotOpen;
	if (vhost::FaultsArmed())
		if (const GSErrCode f = vhost::FaultFor("IO::File::ReadBin", vhost::PathOf(loc_))) return f;
	const std::size_t got = std::fread(dest, 1, n, fp_);
	if (read != nullptr) *read = static_cast<UInt32>(got);
	if (got == n) return NoError;
	return std::ferror(fp_) ? ErrIO : ErrEndOfFile;
}

GSErrCode File::WriteBin(const char* source, UInt32 n, UInt32* written)
{
	if (written != nullptr) *written = 0;
	if (fp_ == nullptr) return ErrNotOpen;
	if (const GSErrCode f = vhost::FaultFor("IO::File::WriteBin", vhost::PathOf(loc_))) return f;
	const std::size_t put = std::fwrite(source, 1, n, fp_);
	if (written != nullptr) *written = static_cast<UInt32>(put);
	return put == n ? NoError : vhost::WriteRefused(errno);
}

GSErrCode File::GetDataLength(UInt64* length) const
{
	if (const GSErrCode f = vhost::FaultFor("IO::File::GetDataLength", vhost::PathOf(loc_))) return f;
	if (status_ != NoError) return status_;
	struct stat st{};
	if (::stat(vhost::PathOf(loc_).c_str(), &st) != 0) return FromErrno(errno);
	*length = static_cast<UInt64>(st.st_size);
	return NoError;
}

GSErrCode File::SetDataLength(UInt64 length)
{
	if (status_ != NoError) return status_;
	if (fp_ != nullptr) std::fflush(fp_);
	return ::truncate(vhost::PathOf(loc_).c_str(), static_cast<off_t>(length)) == 0 ? NoError : FromErrno(errno);
}

GSErrCode File::Seek(UInt64 pos)
{
	if (fp_ == nullptr) return ErrNotOpen;
	return std::fseek(fp_, static_cast<long>(pos), SEEK_SET) == 0 ? NoError : ErrIllegalPosition;
}

GSErrCode File::Flush()
{
	if (fp_ == nullptr) return ErrNotOpen;
	if (const GSErrCode f = vhost::FaultFor("IO::File::Flush", vhost::PathOf(loc_))) return f;
	return std::fflush(fp_) == 0 ? NoError : vhost::WriteRefused(errno);
}

} // namespace IO
