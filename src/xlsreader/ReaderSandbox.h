#pragma once

// Shuts the reader program in before it reads a byte of the file: bounded processor time,
// memory and descriptors, no core file, no new privileges, and a seccomp filter that lets it
// read, map memory, open files read-only and write to its pipe (descriptor 1) and nothing else:
// any other system call ends the process. Returns false when a part cannot be put in place.
bool enterReaderSandbox();
