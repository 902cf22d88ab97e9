// polyskin-batch: the object commands of Polyskin without a display, for pipelines.
#pragma once

// Runs one command line (argv[1] is the command). Returns the exit status: 0 on success,
// 1 on a failed load or save (message on standard error), 2 on a wrong command line.
int run_batch(int argc, char** argv);
