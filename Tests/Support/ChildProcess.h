#pragma once

#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sched.h>
#include <csignal>
#include <functional>
#include <string>

// Runs body in a child process forked from the test (a copy of its state, one thread) and returns what the
// body returned: empty for success, else the failures it saw. The child is given timeoutSeconds to finish.
// For what only a separate process shows: its own mounts and limits, or a second writer of the same files.
class ChildProcess {
 public:
  explicit ChildProcess(const std::function<std::string()>& body) {
    int ends[2];
    if (pipe(ends) != 0) return;
    m_Pid = fork();
    if (m_Pid == 0) {
      close(ends[0]);
      const std::string failures = body();
      for (size_t written = 0; written < failures.size();) {
        const ssize_t count = write(ends[1], failures.data() + written, failures.size() - written);
        if (count <= 0) break;
        written += static_cast<size_t>(count);
      }
      _exit(failures.empty() ? 0 : 1);
    }
    close(ends[1]);
    m_Output = ends[0];
  }
  ~ChildProcess() { Wait(0); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The body's failures, or why the child did not report.
  std::string Wait(double timeoutSeconds) {
    if (m_Pid <= 0) return m_Pid < 0 ? "the child process could not be started" : m_Result;
    std::string failures;
    char buffer[4096];
    for (;;) {
      pollfd output{m_Output, POLLIN, 0};
      if (poll(&output, 1, static_cast<int>(timeoutSeconds * 1000)) <= 0) {
        kill(m_Pid, SIGKILL);
        failures += "the child process did not finish in time";
        break;
      }
      const ssize_t count = read(m_Output, buffer, sizeof(buffer));
      if (count <= 0) break;
      failures.append(buffer, static_cast<size_t>(count));
    }
    close(m_Output);
    int status = 0;
    waitpid(m_Pid, &status, 0);
    if (failures.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      failures = "the child process ended abnormally";
    m_Pid = 0;
    m_Result = failures;
    return failures;
  }

 private:
  pid_t m_Pid = -1;
  int m_Output = -1;
  std::string m_Result;
};

// In a child process: makes the folder a small file system of `bytes` bytes (a tmpfs in a mount namespace
// of the child's own) or, where mounting is not allowed, limits every file the child writes to `bytes`
// bytes. Either way a write past the limit fails as on a full disk. Returns a function that tells how
// many more bytes one new file can take.
inline std::function<size_t()> LimitWritableBytes(const std::string& folder, size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes);
  if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
      mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0) {
    return [folder] {
      struct statvfs status {};
      statvfs(folder.c_str(), &status);
      return static_cast<size_t>(status.f_bavail) * status.f_frsize;
    };
  }
  std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing the process
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
  return [bytes] { return bytes; };
}
