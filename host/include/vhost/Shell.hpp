// The stand-in's system() (host/src/Shell.cpp): the shell it starts ends with the host.
#ifndef VHOST_SHELL_HPP
#define VHOST_SHELL_HPP

namespace vhost {

// Test seam: called in the shell's child process after the fork, before it sets its
// parent-death signal and checks that the host still lives (null: nothing is). A host that
// ends in that instant is the one the check is for. The call runs in a fresh child of a
// process that may have threads: it must do only what is safe there.
void SetBeforeShellDeathSignalForTests(void (*call)());

} // namespace vhost

#endif
