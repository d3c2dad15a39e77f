// The Associate dialog's editing commands, which ASSOCIATE hands on.
#pragma once

#include <windows.h>

// The programs field's text is stored whole up to this size, its zero
// included; a longer one is refused with longProgramsText.
#define PROGRAMS_TEXT_SIZE 160
extern const char longProgramsText[];

// Applies the fields to WIN.INI and the list for IDC_ADD, IDC_CHANGE or
// IDC_DELETE.
void EditAssociation(HWND dialog, WORD command);
