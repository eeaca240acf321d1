#pragma once

// What belongs to the application as a whole rather than to one window: its
// name, its icon and Qt's own texts in German, which every window then shows.
// Runs before the first window is made.
void anwendungEinrichten();

#include <functional>

// SIGTERM and SIGHUP (logout, shutdown): zuletzt runs on the window's thread, as any other
// event, and the program then ends at once, without a question and without closing its windows. The handler itself only
// writes a byte into a pipe that the event loop watches; nothing else is safe inside a signal handler.
void signaleAbfangen(std::function<void()> zuletzt);

// Whether such a signal has come: a question open at that moment returns with no answer of
// the user's, and nothing may be thrown away on its account.
bool wirdBeendet();
