#pragma once

// SIGTERM, SIGINT and SIGHUP end a run with status 0. A signal handler can
// do nothing useful itself, so it writes to a pipe that the shell's event
// loop polls beside its display connection. False if it cannot be set up.
bool CatchEndSignals();

// The pipe's read end: readable once an end signal came.
int EndSignalFd();
