#pragma once

// What belongs to the application as a whole rather than to one window: its
// names and its icon, which every window then shows. Runs once per process.
void anwendung_einrichten();
