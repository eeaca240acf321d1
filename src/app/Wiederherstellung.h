#pragma once

class MDIForm1;

// After the main window is up: offers each reading that a program which no longer
// runs left unsaved (a crash, a kill, a power cut), to bring it back into the editor
// or to let it go. A damaged snapshot is set aside, and what is still readable of it
// offered; a reading whose save a kill cut off before the rename is offered too.
void schnappschuesseAnbieten(MDIForm1& haupt);

// Told to end from outside (SIGTERM, SIGHUP: logout, shutdown), the program first writes
// the editor's unsaved reading as a snapshot that the next start offers.
void beimAbbruchSichern(MDIForm1& haupt);
