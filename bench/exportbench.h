#pragma once

#include <QString>

// The atlas folder that the benchmarks read, handed on to a process started to measure.
extern QString benchAtlasFolder;

// The work of a process started with --cold-exports, the atlas set up and its map shown: the
// Finest exports of a fresh process, printed on one line as their CPU seconds and then the
// resident megabytes before the first and after each.
int RunColdExports();
