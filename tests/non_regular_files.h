// What is not a regular file, for the tests that give it to every reader of files: a FIFO (and
// a symbolic link to it), a socket, a directory and a device; a way to run a reader on it that
// fails rather than hangs when the reader waits for a writer of the FIFO; and the check that a
// table of readers refuses all of them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "mesh_fixtures.h"
#include "temp_dir.h"

class NonRegularFiles {
public:
    NonRegularFiles() : fifo(dir.file("fifo"))
    {
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const std::string socket_path = dir.file("socket");
        socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
        EXPECT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const std::string link_to_fifo = dir.file("link");
        EXPECT_EQ(symlink(fifo.c_str(), link_to_fifo.c_str()), 0);
        paths = {fifo, link_to_fifo, socket_path, dir.path.string(), "/dev/null"};
    }
    ~NonRegularFiles() { close(socket_); }
    NonRegularFiles(const NonRegularFiles&) = delete;
    NonRegularFiles& operator=(const NonRegularFiles&) = delete;

    // Runs fn on a thread of its own. If it is still busy after a few seconds, the test fails,
    // and the FIFO is opened for writing whenever a reader waits in opening it, which lets that
    // reader go on to the end of the (empty) FIFO, until fn returns.
    void run_unblocked(const std::function<void()>& fn) const
    {
        auto done = std::async(std::launch::async, fn);
        if (done.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            ADD_FAILURE() << "the reader waited for a writer of the FIFO";
            while (done.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout) {
                const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    close(fd);
            }
        }
        done.get();
    }

    TempDir dir;
    const std::string fifo;
    // The FIFO, a link to it, the socket, the directory and /dev/null.
    std::vector<std::string> paths;

private:
    int socket_ = -1;
};

// A reader of files as the tests give it what is not a regular file.
struct FileReader {
    const char* what;
    // Reads path; returns whether it failed.
    std::function<bool(const std::string& path)> refuses;
    std::string message;                    // what it prints; %s stands for the path
    std::vector<std::string> errors = {};  // what it tells the user (Error); %s the same
};

// Gives every reader every path of a NonRegularFiles: each refuses at once, printing its
// message and telling the user its errors, and none waits for a writer of the FIFO.
inline void expect_every_reader_refuses(const std::vector<FileReader>& readers)
{
    const auto with_path = [](std::string text, const std::string& path) {
        const size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, path);
        return text;
    };
    const NonRegularFiles files;
    for (const std::string& path : files.paths) {
        for (const FileReader& r : readers) {
            SCOPED_TRACE(std::string(r.what) + " on " + path);
            fixtures::ErrorRecorder errors;
            bool refused = false;
            std::string out;
            files.run_unblocked([&] { out = fixtures::captured_stdout([&] { refused = r.refuses(path); }); });
            EXPECT_TRUE(refused);
            EXPECT_EQ(out, with_path(r.message, path));
            std::vector<std::string> expected_errors;
            for (const std::string& e : r.errors)
                expected_errors.push_back(with_path(e, path));
            EXPECT_EQ(errors.texts(), expected_errors);
        }
    }
}
