#pragma once

// Shuts the reader program in before it reads a byte of the file: bounded processor time,
// memory and descriptors, no core file, no new privileges, and a seccomp filter that lets it
// read what it already holds open, map memory and write to its pipe (descriptor 1): every
// open is refused (so neither a file of the user nor another process's memory can be read),
// and any other system call ends the process. The character set converters FreeXL may ask
// for are loaded first, since loading them later would need an open. Returns false when a
// part cannot be put in place.
bool enterReaderSandbox();
