#pragma once

// The wait cursor over every window of the program while a window loads or saves its
// files: put up when the guard is made, taken down when it goes out of scope, also when
// the work throws. Guards nest: the cursor stays until the outermost one ends. A message
// box shown meanwhile waits for the user under the arrow (MessageBoxes); a window still
// shows its own messages once its work is done, after the guard's scope.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

    // Test seam: how many guards were made since the program started.
    static int made();
};
