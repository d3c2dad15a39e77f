// The Associate dialog's list: one entry for every multiple association.
#pragma once

#include <windows.h>

// The whole value of a key in [forkopen]; the caller frees it.  NULL when
// memory ran out.
char *ReadPrograms(LPCSTR key);
// Reads the key's programs from [forkopen] and lists them, unless they are
// empty or the key is an option.  The key is upper-cased in place.
void ListKey(LPSTR key);
// Makes the entry of a key show what WIN.INI holds for it.
void RelistKey(LPCSTR key);
// Adds the entry of a key and its programs in the suffix column.
void AddEntry(LPCSTR key, LPCSTR programs);
// The index of the entry of exactly this key (upper case), or LB_ERR.
int FindEntry(LPCSTR key);
// Removes an entry; the column narrows if it held the longest key.
void RemoveEntry(int index);
// Copies an entry into the two fields: its key, right-aligned in three
// characters when it is that short, and its programs.
void CopyEntry(HWND dialog, int index);
