#pragma once

// Last-resort facilities of the shell. The logger writes the type, message and call stack of an exception
// that nothing caught to the system log and standard error, then hands over to the terminate handler that
// was installed before it, so a crash reporter installed earlier still runs. Install it first of all at
// start-up.
void InstallUncaughtExceptionLogger();
void UncaughtExceptionLogger();

// Stops the process with a breakpoint trap; if a debugger continues it, the process aborts.
[[noreturn]] void OrvexTrap();
