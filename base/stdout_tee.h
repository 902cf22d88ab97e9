// Keeping a copy of what the readers print on standard output, so that their diagnostics can
// also reach the user (a message box's detail) while they still go to standard output.
#pragma once

#include <cstdio>
#include <string>

// While it lives, everything printed through stdout is kept as well as printed. Tees may
// nest: each keeps what was printed during its own life.
class StdoutTee {
public:
    StdoutTee();
    ~StdoutTee();
    StdoutTee(const StdoutTee&) = delete;
    StdoutTee& operator=(const StdoutTee&) = delete;

    // What was printed since the tee began.
    const std::string& text();

    // Used by the stream's callback.
    std::string kept;
    FILE* passed_to = nullptr;

private:
    FILE* stream_ = nullptr;
};
