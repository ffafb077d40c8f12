#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

namespace fendral::testing {
namespace {

// A program that has not ended by then is taken for hung: a fifth of a test's own time limit,
// far beyond what any run takes sanitized on a busy machine, and short enough that the test
// names the program that hung before its limit ends the test without a word.
constexpr std::chrono::seconds kProgramBound{FENDRAL_TEST_TIMEOUT_SECONDS / 5};

std::string CommandLine(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& arg : argv) line += (line.empty() ? "" : " ") + arg;
  return line;
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& input,
                         const char* stdoutPath, bool nonBlocking) {
  signal(SIGPIPE, SIG_IGN);  // a child that stops reading must not end the test
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);  // a group of its own, so that a hung shell is killed with what it started
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // and it goes with the test where its time limit ends it
    dup2(in[0], STDIN_FILENO);
    if (stdoutPath != nullptr) {
      const int fd = open(stdoutPath, O_WRONLY);
      dup2(fd, STDOUT_FILENO);
    } else {
      dup2(out[1], STDOUT_FILENO);
    }
    dup2(err[1], STDERR_FILENO);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
      if (nonBlocking) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    signal(SIGPIPE, SIG_DFL);
    execv(args[0], args.data());
    _exit(127);
  }
  setpgid(pid, 0);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  const auto deadline = std::chrono::steady_clock::now() + kProgramBound;
  // The program may write while we still feed it, so feed and drain together.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  ProgramResult result;
  std::size_t fed = 0;
  if (input.empty()) close(in[1]);
  bool inOpen = !input.empty(), outOpen = true, errOpen = true;
  char buffer[65536];
  while (inOpen || outOpen || errOpen) {
    pollfd fds[3] = {{inOpen ? in[1] : -1, POLLOUT, 0},
                     {outOpen ? out[0] : -1, POLLIN, 0},
                     {errOpen ? err[0] : -1, POLLIN, 0}};
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(-pid, SIGKILL);
      ADD_FAILURE() << "killed after " << kProgramBound.count() << " s: " << CommandLine(argv);
      for (int i = 0; i < 3; ++i) {
        if (fds[i].fd >= 0) close(fds[i].fd);
      }
      break;
    }
    if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    if (inOpen && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(in[1], input.data() + fed, input.size() - fed);
      if (n > 0) fed += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN) fed = input.size();  // the reader is gone
      if (fed == input.size()) {
        close(in[1]);
        inOpen = false;
      }
    }
    for (int i = 1; i <= 2; ++i) {
      bool& open = i == 1 ? outOpen : errOpen;
      if (!open || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        open = false;
      } else {
        (i == 1 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  result.maxResidentKiB = usage.ru_maxrss;
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

TempFolder::TempFolder(const std::string& prefix) {
  std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(name.data()) == nullptr) std::abort();
  path_ = name;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace fendral::testing
