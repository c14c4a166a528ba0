#pragma once

#include <QString>

// SIGINT, SIGTERM and SIGHUP end the program as they always do (the shell sees the signal as
// the cause), with two guarantees that files on disk rely on:
// - a signal that arrives while a set of files is being replaced ends the program only once
//   the set is whole (DeferTermination);
// - files registered for removal (lock files) are removed first.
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

} // namespace Termination
