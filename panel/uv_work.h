// "Put coords" with an unwrap entry runs in a worker thread on a copy of the object: the GUI
// keeps answering, a run over 0.3 s shows a progress bar with "Cancel" beside the status line,
// and the GUI thread gets the new coordinates when the run ends.
#pragma once

#include <cstdint>
#include <vector>

#include "editing/uv_entries.h"

class QBoxLayout;
struct UnwrapControl;

// Adds the progress bar and its "Cancel" to the status line's row; both hidden until a run
// has taken 0.3 s. Closing the panel cancels a run and waits for its thread.
void add_uv_work_progress(QBoxLayout* status_row);

// What the GUI thread does with a run that ended uncancelled, on an object unchanged since it
// started: the entry's result and the copy's coordinates (triangle_count of them).
using UvWorkDone = void (*)(unsigned entry, uint32_t result, const std::vector<TriangleUV>& uvs);

// Runs entry `entry` of uv_entries with input on a copy of ob's points, triangles and
// coordinates in a worker thread. Waits up to 0.3 s for it; a run that ends by then is handed
// to done before this returns, a longer one shows its progress, says "<entry's label>..." on the
// status line, and is handed over when it ends.
// A run whose Cancel was pressed, or whose object changed meanwhile, hands nothing over and
// says so on the status line. False (nothing started) while another run is going.
bool start_uv_work(unsigned entry, const UvEntryInput& input, UvWorkDone done);

// True while a run is going.
bool uv_work_running();
// For a command that would change the object: while a run is going, says on the status line
// that it has to wait and returns true.
bool uv_work_refuses();
// As "Cancel" does.
void cancel_uv_work();

// A test's seam: called on the worker thread before the entry runs, with the run's control
// (its cancel flag set by "Cancel"); null for none.
void set_uv_work_seam(void (*seam)(UnwrapControl& control));
