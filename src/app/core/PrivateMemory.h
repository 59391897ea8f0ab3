#pragma once
// The program's memory holds the database key and the passwords typed into
// it: a core file or another process of the same account attaching as a
// debugger would read them back.

// No core file for this process, and no other process of the account may
// attach to it or read its memory. Called first thing at start.
void KeepMemoryPrivate();
