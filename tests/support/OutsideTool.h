// Runs an outside program (the independent references of the tests: PROJ, GeographicLib, ImageMagick,
// GDAL, Python with ephem/numpy, mscompress/msexpand, gzip) with its arguments and standard input, and
// gives back its exit status and output. ./test.sh installs every one of them, so a missing program
// fails the calling test; it never skips it.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace nephow::testing {

struct ToolRun {
    int status = -1;    // exit status; 128 + signal number when killed; 127 when the program is missing
    std::string output; // standard output
    std::string errors; // standard error
};

// Where `program` is: itself when it names a path, else the first executable of that name on PATH;
// empty when there is none.
inline std::string toolPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0 ? program : "";
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Fails the test when `program` is missing; true when it is there.
inline bool requireTool(const std::string& program) {
    if (!toolPath(program).empty()) return true;
    ADD_FAILURE() << "outside program '" << program
                  << "' is missing (./test.sh installs it: scripts/common.sh NEPHOW_TEST_PACKAGES)";
    return false;
}

// Runs `program` with `args` (no shell in between), `input` on its standard input.
inline ToolRun runTool(const std::string& program, const std::vector<std::string>& args,
                       const std::string& input = {}) {
    ToolRun run;
    const std::string path = toolPath(program);
    if (!requireTool(program)) {
        run.status = 127;
        return run;
    }
    std::vector<std::string> words{path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    // A program that ends without reading all of its input must not end the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return run;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return run;
    }
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            ::close(fd);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ::fcntl(in[1], F_SETFL, ::fcntl(in[1], F_GETFL) | O_NONBLOCK);
    std::size_t written = 0;
    int toChild = in[1];
    if (input.empty()) {
        ::close(toChild);
        toChild = -1;
    }
    int fromOut = out[0], fromErr = err[0];
    while (fromOut >= 0 || fromErr >= 0) {
        pollfd fds[3] = {{toChild, POLLOUT, 0}, {fromOut, POLLIN, 0}, {fromErr, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (toChild >= 0 && fds[0].revents != 0) {
            const ssize_t n = ::write(toChild, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if ((n < 0 && errno != EAGAIN) || written == input.size()) {
                ::close(toChild);
                toChild = -1;
            }
        }
        for (int k : {1, 2}) {
            int& fd = k == 1 ? fromOut : fromErr;
            if (fd < 0 || fds[k].revents == 0) continue;
            char buf[4096];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                (k == 1 ? run.output : run.errors).append(buf, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR) {
                ::close(fd);
                fd = -1;
            }
        }
    }
    if (toChild >= 0) ::close(toChild);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// Runs `program` over `lines` (one a line on its input) and reads its output as rows of numbers. A run
// that fails fails the test and gives no rows.
inline std::vector<std::vector<double>> toolNumberRows(const std::string& program,
                                                       const std::vector<std::string>& args,
                                                       const std::vector<std::string>& lines) {
    std::string input;
    for (const std::string& l : lines)
        input += l + '\n';
    const ToolRun run = runTool(program, args, input);
    if (run.status != 0) {
        ADD_FAILURE() << program << " ended with status " << run.status << ": " << run.errors;
        return {};
    }
    std::vector<std::vector<double>> rows;
    std::istringstream text(run.output);
    std::string line;
    while (std::getline(text, line)) {
        std::istringstream words(line);
        std::vector<double> row;
        double v = 0;
        while (words >> v)
            row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

} // namespace nephow::testing
