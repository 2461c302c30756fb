#include "simworld/HostLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace HyraSim {
namespace {

constexpr int kDefaultBusyTimeoutMs = 10000;
constexpr auto kLockPause = std::chrono::milliseconds(5);

// The process's hold on the lock file: counted sessions, and the descriptor
// that holds the lock while one of them has taken it.
struct ProcessLock {
  std::mutex mutex;
  int sessions = 0;
  int fd = -1;

  void Release() {
    if (fd >= 0) close(fd);  // closing the last descriptor gives the lock back
    fd = -1;
  }
};

ProcessLock& TheLock() {
  static ProcessLock lock;
  return lock;
}

}  // namespace

int BusyTimeoutMs() {
  const char* text = std::getenv("HYRA_SIM_BUSY_TIMEOUT_MS");
  if (text == nullptr || text[0] == '\0') return kDefaultBusyTimeoutMs;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < 0 || value > 24L * 3600 * 1000) {
    throw WorldError("HYRA_SIM_BUSY_TIMEOUT_MS must be a number of milliseconds, not \"" +
                     std::string(text) + "\"");
  }
  return static_cast<int>(value);
}

void ThrowBusy(const std::string& path) {
  throw WorldBusy("the world is busy: another process kept " + path + " locked for more than " +
                  std::to_string(BusyTimeoutMs()) +
                  " ms (HYRA_SIM_BUSY_TIMEOUT_MS); try again when it is done");
}

void BeginHostSession() {
  ProcessLock& lock = TheLock();
  const std::lock_guard<std::mutex> guard(lock.mutex);
  ++lock.sessions;
}

void EndHostSession() noexcept {
  ProcessLock& lock = TheLock();
  const std::lock_guard<std::mutex> guard(lock.mutex);
  if (--lock.sessions == 0) lock.Release();
}

void TakeHostLock() {
  ProcessLock& lock = TheLock();
  const std::lock_guard<std::mutex> guard(lock.mutex);
  if (lock.fd >= 0) return;
  const std::string path = DatabasePath() + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    throw WorldError("cannot open the host lock " + path + ": " + std::strerror(errno));
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyTimeoutMs());
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      close(fd);
      if (error == EWOULDBLOCK || error == EINTR) ThrowBusy(DatabasePath());
      throw WorldError("cannot take the host lock " + path + ": " + std::strerror(error));
    }
    std::this_thread::sleep_for(kLockPause);
  }
  lock.fd = fd;
}

}  // namespace HyraSim
