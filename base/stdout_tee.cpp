#include "stdout_tee.h"

namespace {

ssize_t keep_and_pass(void* cookie, const char* buf, size_t size)
{
    auto* tee = static_cast<StdoutTee*>(cookie);
    tee->kept.append(buf, size);
    fwrite(buf, 1, size, tee->passed_to);
    return static_cast<ssize_t>(size);
}

}  // namespace

StdoutTee::StdoutTee() : passed_to(stdout)
{
    cookie_io_functions_t io{};
    io.write = keep_and_pass;
    stream_ = fopencookie(this, "w", io);
    if (!stream_)
        return;
    // Line-buffered like a terminal, so that what is kept and what is passed on stay in step.
    setvbuf(stream_, nullptr, _IOLBF, 0);
    fflush(stdout);
    stdout = stream_;
}

StdoutTee::~StdoutTee()
{
    if (!stream_)
        return;
    fflush(stream_);
    stdout = passed_to;
    fclose(stream_);
    fflush(stdout);
}

const std::string& StdoutTee::text()
{
    if (stream_)
        fflush(stream_);
    return kept;
}
