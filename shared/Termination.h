#pragma once

#include <QString>

// SIGINT, SIGTERM and SIGHUP end the program as they always do (the shell sees the signal as
// the cause), with two guarantees that files on disk rely on:
// - a signal that arrives while a set of files is being replaced ends the program only once
//   the set is whole (DeferTermination);
// - lock files registered for release are let go, and removed where no one else holds them
//   (an updater that inherited the lock holds it on), and files registered for removal
//   are removed first.
// A signal the program was started with ignored (nohup, a background job) stays ignored.
namespace Termination {

// Puts the handlers in place; once, at the start of main. Safe to call again.
void install();

// While one lives, on any thread, SIGINT, SIGTERM and SIGHUP wait: the last to go ends the
// program if one came. Scopes nest. Keep them short: the user's Ctrl-C waits on them.
class DeferTermination
{
public:
    DeferTermination();
    ~DeferTermination();
    DeferTermination(const DeferTermination &) = delete;
    DeferTermination &operator=(const DeferTermination &) = delete;
};

// Removes path when a signal ends the program, until forgotten. At most a handful of paths
// at once (a run holds two locks); false when there is no room left.
bool removeOnTermination(const QString &path);
void forgetOnTermination(const QString &path);

// Releases the lock file at path, held through fd, when a signal ends the program, until
// forgotten (as releaseLockFile does). At most a handful at once; false when there is no
// room left.
bool releaseLockOnTermination(const QString &path, int fd);
void forgetLockOnTermination(int fd);

// Closes fd, which holds a lock (flock) on the file at path, and removes the file where it
// is still that file and no other process holds the lock (a child that inherited the
// descriptor). Async-signal-safe.
void releaseLockFile(const char *path, int fd);

} // namespace Termination
