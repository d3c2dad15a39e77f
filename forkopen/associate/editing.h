// The Associate dialog's editing commands, which ASSOCIATE hands on.
#pragma once

#include <windows.h>

// Applies the fields to WIN.INI and the list for IDC_ADD, IDC_CHANGE or
// IDC_DELETE.
void EditAssociation(HWND dialog, WORD command);
