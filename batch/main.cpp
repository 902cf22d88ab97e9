// polyskin-batch: see batch.h.
#include "base/error.h"
#include "batch.h"

int main(int argc, char** argv)
{
    // The program directory is taken from argv[0] before any command runs.
    set_progdir_from(argv[0]);
    return run_batch(argc, argv);
}
