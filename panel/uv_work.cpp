// The unwraps' worker thread, its progress bar and "Cancel".
#include "uv_work.h"

#include <QBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <future>
#include <string>
#include <memory>
#include <thread>

#include "base/error.h"
#include "editing/editing.h"
#include "editing/object_version.h"
#include "editing/unwrap.h"

namespace {

// Below this a run ends before the GUI thread returns to its events: no progress flickers.
constexpr std::chrono::milliseconds kQuietRun{300};

// One run: the object's copy it works on, its control, and its thread.
struct Job {
    // entry, input and done are what start_uv_work was given; the vectors own the copied arrays,
    // and copy only points into them. input.control points at this job's control as well, so a Job
    // has to stay where it was made.
    unsigned entry = 0;
    UvEntryInput input;
    UvWorkDone done = nullptr;
    std::vector<Point3f> points;
    std::vector<Point3f> normals;
    std::vector<MeshTriangle> triangles;
    std::vector<TriangleUV> uvs;
    MeshObject copy;
    UnwrapControl control;
    uint32_t result = 0;
    // What the result is for: the object as it was when the run started.
    uint64_t version = 0;
    // Compared with ob's array when the run ends, not written through.
    const TriangleUV* target = nullptr;
    uint32_t count = 0;
    std::promise<void> finished;
    std::future<void> ready;
    std::thread thread;

    ~Job()
    {
        // Cancel first, so that the join is short. The join has to come before the members go: the
        // thread still uses the arrays, and destroying a joinable std::thread ends the program.
        // After finish() the thread is already joined and this does nothing.
        control.cancel = true;
        if (thread.joinable())
            thread.join();
    }
};

// The one run, set from its start until finish() or the panel's end; null means idle.
std::unique_ptr<Job> job;
void (*work_seam)(UnwrapControl&) = nullptr;
QProgressBar* progress = nullptr;
QPushButton* cancel_button = nullptr;
QTimer* poll = nullptr;

void show_progress(bool on)
{
    if (progress) {
        progress->setValue(0);
        progress->setVisible(on);
    }
    if (cancel_button) {
        // cancel_uv_work turned the button off; the next run needs it on again.
        cancel_button->setEnabled(true);
        cancel_button->setVisible(on);
    }
    if (poll) {
        if (on)
            poll->start();
        else
            poll->stop();
    }
}

// Takes the ended run off and hands its result over, or says why not.
void finish()
{
    // Taken out first, so that the module is idle while done runs and done may start another run.
    // The thread is joined before its result is read.
    std::unique_ptr<Job> j = std::move(job);
    j->thread.join();
    show_progress(false);
    // A run that completed before it noticed the cancel is dropped too.
    if (j->control.cancel) {
        show_status("Unwrap cancelled: the object is as it was");
        return;
    }
    if (object_version != j->version || ob.triangle_uvs != j->target || ob.triangle_count != j->count) {
        show_status("The object changed while the unwrap ran: nothing was put");
        return;
    }
    j->done(j->entry, j->result, j->uvs);
}

void poll_job()
{
    if (!job)
        return show_progress(false);
    // A wait of zero seconds only asks; the GUI is not held up.
    if (job->ready.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        return finish();
    // done is a fraction, rounded to a whole percent: 0.426 gives 43.1, shown as 43.
    if (progress)
        progress->setValue(static_cast<int>(job->control.done.load() * 100.0f + 0.5f));
}

template <typename T>
std::vector<T> copy_of(const T* data, size_t count)
{
    // A null array gives an empty vector, which start_uv_work turns back into a null pointer in
    // the copy.
    return data ? std::vector<T>(data, data + count) : std::vector<T>();
}

}  // namespace

void add_uv_work_progress(QBoxLayout* status_row)
{
    progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("OB_UVPROGRESS"));
    progress->setRange(0, 100);
    progress->setFixedWidth(110);
    progress->setVisible(false);
    cancel_button = new QPushButton(QStringLiteral("Cancel"));
    cancel_button->setObjectName(QStringLiteral("OB_UVCANCEL"));
    cancel_button->setToolTip(QStringLiteral("Stop the unwrap and keep the object as it was"));
    cancel_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    cancel_button->setVisible(false);
    // No taller than the status line, so that the panel keeps its size when a run shows its
    // progress.
    if (status_row->count() > 0)
        if (QWidget* line = status_row->itemAt(0)->widget()) {
            progress->setMaximumHeight(line->sizeHint().height());
            cancel_button->setMaximumHeight(line->sizeHint().height());
        }
    // The status line keeps the rest of the row.
    if (status_row->count() > 0)
        status_row->setStretch(0, 1);
    status_row->addWidget(progress);
    status_row->addWidget(cancel_button);
    // A child of the bar, so it is destroyed with it.
    poll = new QTimer(progress);
    poll->setInterval(30);
    QObject::connect(poll, &QTimer::timeout, poll_job);
    QObject::connect(cancel_button, &QPushButton::clicked, cancel_uv_work);
    // The panel going: the run is cancelled and its thread waited for; nothing is handed over.
    QObject::connect(progress, &QObject::destroyed, [] {
        progress = nullptr;
        cancel_button = nullptr;
        poll = nullptr;
        job.reset();
    });
}

bool start_uv_work(unsigned entry, const UvEntryInput& input, UvWorkDone done)
{
    // False when a run is on or the entry is past the table; done is then not called.
    if (job || entry >= uv_entries.size())
        return false;
    auto j = std::make_unique<Job>();
    j->entry = entry;
    j->input = input;
    j->input.control = &j->control;
    j->done = done;
    j->points = copy_of(ob.points, ob.point_count);
    j->normals = copy_of(ob.normals, ob.triangle_count);
    j->triangles = copy_of(ob.triangles, ob.triangle_count);
    j->uvs = copy_of(ob.triangle_uvs, ob.triangle_count);
    MeshObject& c = j->copy;
    c.point_count = ob.point_count;
    c.triangle_count = ob.triangle_count;
    c.handedness = ob.handedness;
    c.points = j->points.empty() ? nullptr : j->points.data();
    c.normals = j->normals.empty() ? nullptr : j->normals.data();
    c.triangles = j->triangles.empty() ? nullptr : j->triangles.data();
    c.triangle_uvs = j->uvs.empty() ? nullptr : j->uvs.data();
    j->version = object_version;
    j->target = ob.triangle_uvs;
    j->count = ob.triangle_count;
    j->ready = j->finished.get_future();
    // Read here, so that the thread does not touch the global.
    void (*seam)(UnwrapControl&) = work_seam;
    // w stays valid when the unique_ptr moves below, as the Job itself does not move, and ~Job
    // waits for the thread. The thread works on the copy, not on ob.
    j->thread = std::thread([w = j.get(), seam] {
        if (seam)
            seam(w->control);
        const UvEntry& e = uv_entries[w->entry];
        w->result = e.run(e.variant, w->copy, w->input);
        w->finished.set_value();
    });
    // Stored before the wait, because finish() takes the run from job.
    job = std::move(j);
    if (job->ready.wait_for(kQuietRun) == std::future_status::ready) {
        finish();
        return true;
    }
    show_progress(true);
    show_status(std::string(uv_entries[entry].label) + "...");
    return true;
}

bool uv_work_running()
{
    return job != nullptr;
}

bool uv_work_refuses()
{
    if (!job)
        return false;
    show_status("Wait for the unwrap to end, or cancel it");
    return true;
}

void cancel_uv_work()
{
    if (!job)
        return;
    // Only a request: the run is taken off by a later poll, once its thread has ended.
    job->control.cancel = true;
    if (cancel_button)
        cancel_button->setEnabled(false);
}

void set_uv_work_seam(void (*seam)(UnwrapControl& control))
{
    // Applies to runs started from now on.
    work_seam = seam;
}
