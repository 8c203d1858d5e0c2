// What a process that has ended leaves behind, told by a lock: a live process keeps its file
// locked (flock) from just after making it to its end, and the lock goes with the process, so a
// file whose lock can be taken belongs to no live process. Written once for the run folders'
// lock files and the saves' temporaries. POSIX (openat, fstat, fstatat, flock); Linux and macOS.
#ifndef VELMORA_ENDEDLOCK_HPP
#define VELMORA_ENDEDLOCK_HPP

#include <functional>

// The regular file name in the folder open at folder, when no live process holds its lock:
// opened without following a link and without waiting (a FIFO never blocks the caller), its
// type checked on the opened descriptor (so nothing put there after a look counts), locked
// exclusively without waiting, and only then seen still at name. Answers its descriptor, which
// holds the lock; -1 on any doubt: a link, not a regular file, not openable, locked, or the name
// no longer the file locked.
int TakeEndedLock(int folder, const char* name);

// Locks the file open at fd exclusively (flock) without waiting: false when another holds it
// or the call fails (errno tells).
bool LockWithoutWaiting(int fd);

// Whether the entry name in the folder open at folder is the file open at fd (the entry itself,
// a link not followed).
bool NamesFile(int folder, const char* name, int fd);

// Test seam: called with the folder and the name between taking the lock and the check that
// the name is still the file's (null: nothing is).
void SetBeforeNameCheckForTests(std::function<void(int folder, const char* name)> call);

#endif
