#pragma once

namespace ui {

// SDL connects to the desktop's session bus (screen saver, input methods) the first time any part
// of it is started, and once only. Where the environment names no session bus, libdbus starts one:
// it forks, runs dbus-launch in the child and waits for its answer. A child forked while other
// threads run can wait for ever on a lock one of them held at the fork (the allocator's, under the
// sanitizers), and the program with it. A program with a window calls this before it starts any
// thread of its own, so that such a fork copies a process of one thread.
void connectToSessionBus();

}  // namespace ui
