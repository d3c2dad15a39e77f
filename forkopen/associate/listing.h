// The Associate dialog's list as WIN.INI holds it.  Other programs, and
// other instances of ours, change the file while the dialog is open; the
// list must never show them an association that is no longer there.
#pragma once

#include <windows.h>

// Fills the empty list with every multiple association of [forkopen] and
// remembers what the file held.
void ListAssociations(void);
// Lists the file's associations afresh when they are no longer what the
// list was made of: TRUE when the list changed.
BOOL RefreshList(void);
// Takes what the file holds now as what the list shows, after our own
// change that the list already shows.
void NoteListed(void);
// Lets go of what was remembered, as the dialog ends.
void ForgetListed(void);
