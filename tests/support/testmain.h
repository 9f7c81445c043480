#pragma once

#include <QString>

#include <functional>

// The body of every test binary's main: an offscreen application with settings of its own (tests
// never read or write the user's), `setUp` (what the program registers at its start), then
// every test.
int runTests(int argc, char **argv, const std::function<void()> &setUp = {});

// The machine's temp folder, shared by every process on it; a test's own is QDir::tempPath().
QString machineTempPath();
