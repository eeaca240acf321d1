#pragma once

// What belongs to the application as a whole rather than to one window: its
// name, its icon and Qt's own texts in German, which every window then shows.
// Runs before the first window is made.
void anwendungEinrichten();
