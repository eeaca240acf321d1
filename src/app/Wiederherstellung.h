#pragma once

class MDIForm1;

// After the main window is up: offers each reading that a program which no longer
// runs left unsaved (a crash, a kill, a power cut), to bring it back into the editor
// or to let it go. A damaged snapshot is set aside with a message.
void schnappschuesseAnbieten(MDIForm1& haupt);
