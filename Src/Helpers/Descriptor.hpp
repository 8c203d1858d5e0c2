// A file descriptor owned by one object, closed when the object goes. POSIX (close).
#ifndef VELMORA_DESCRIPTOR_HPP
#define VELMORA_DESCRIPTOR_HPP

#include <unistd.h>

class Descriptor {
public:
	explicit Descriptor(int fd = -1) : fd_(fd) {}
	~Descriptor() { Reset(); }
	Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
	Descriptor& operator=(Descriptor&& other) noexcept
	{
		Reset(other.Release());
		return *this;
	}
	Descriptor(const Descriptor&) = delete;
	Descriptor& operator=(const Descriptor&) = delete;
	// The descriptor, or -1 when none is held.
	int Get() const { return fd_; }
	// Hands the descriptor over: the object no longer closes it.
	int Release()
	{
		const int fd = fd_;
		fd_ = -1;
		return fd;
	}
	// Closes the descriptor held, if any, and holds fd instead.
	void Reset(int fd = -1)
	{
		if (fd_ >= 0) ::close(fd_);
		fd_ = fd;
	}

private:
	int fd_;
};

#endif
