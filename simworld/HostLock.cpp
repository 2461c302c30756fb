#include "simworld/HostLock.h"

#include "WorldFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace HyraSim {
namespace {

constexpr int kDefaultBusyTimeoutMs = 10000;
constexpr long kMostBusyTimeoutMs = 24L * 3600 * 1000;
constexpr auto kLockPause = std::chrono::milliseconds(5);

// The process's hold on the lock file: counted sessions, and the descriptor
// that holds the lock while one of them has taken it.
struct ProcessLock {
  std::mutex mutex;
  int sessions = 0;
  int fd = -1;
  // Counts the times the lock was taken, so that a term of holding it can be
  // told from the next one.
  uint64_t terms = 0;

  void Release() {
    if (fd >= 0) close(fd);  // closing the last descriptor gives the lock back
    fd = -1;
  }
};

// Never destroyed: the journal's last rows are written as the process ends.
ProcessLock& TheLock() {
  static ProcessLock* const lock = new ProcessLock;
  return *lock;
}

}  // namespace

int BusyTimeoutMs() {
  const char* text = std::getenv("HYRA_SIM_BUSY_TIMEOUT_MS");
  if (text == nullptr || text[0] == '\0') return kDefaultBusyTimeoutMs;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || !std::isdigit(static_cast<unsigned char>(text[0])) || value < 0 || value > kMostBusyTimeoutMs) {
    throw BadSetting("HYRA_SIM_BUSY_TIMEOUT_MS is \"" + std::string(text) +
                     "\", but it must be a whole number of milliseconds from 0 to 86400000");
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

uint64_t HostLockTerm() noexcept {
  ProcessLock& lock = TheLock();
  const std::lock_guard<std::mutex> guard(lock.mutex);
  return lock.fd >= 0 ? lock.terms : 0;
}

namespace {

[[noreturn]] void RefuseLock(const std::string& path, const std::string& why) {
  throw WorldError("refusing the host lock " + path + ": " + why);
}

// Opens the lock file beside the world, held to the world's rules: a regular
// file (never a link) that belongs to the world's owner. A missing one is
// made only for a writer (answering -1 to a reader), with the world's owner
// and mode, so that root using a user's world never locks the user out.
int OpenLockFile(bool create) {
  const std::string world = DatabasePath();
  const std::string path = world + ".lock";
  struct stat worldInfo;
  const bool worldExists = lstat(world.c_str(), &worldInfo) == 0;
  const uid_t owner = worldExists ? worldInfo.st_uid : geteuid();
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  bool made = false;
  int fd = open(path.c_str(), O_RDWR | kFlags);
  if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_RDONLY | kFlags);
  if (fd < 0 && errno == ENOENT) {
    if (!create) return -1;
    // Nothing is made beside a file that is no world.
    if (worldExists) InspectWorldFile(world, SharedDirectory(DirectoryOf(world)));
    // The default place of a world is made on its first use.
    if (!worldExists && !WorldPathGiven()) MakeDirectories(DirectoryOf(world));
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0600);
    made = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = open(path.c_str(), O_RDWR | kFlags);
  }
  if (fd < 0) {
    if (errno == ELOOP) RefuseLock(path, "it is a symbolic link");
    if (errno == EISDIR) RefuseLock(path, "it is not a regular file");
    if (!create && (errno == EACCES || errno == ENOENT)) return -1;
    throw WorldError("cannot open the host lock " + path + ": " + std::strerror(errno));
  }
  struct stat info;
  std::string refusal;
  if (fstat(fd, &info) != 0) {
    refusal = std::string("cannot read its status: ") + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    refusal = "it is not a regular file";
  } else if (made && worldExists) {
    const mode_t mode = (worldInfo.st_mode & 0600) | 0400;
    if ((info.st_uid != owner && fchown(fd, owner, worldInfo.st_gid) != 0) ||
        fchmod(fd, mode) != 0) {
      refusal = std::string("cannot give it to the world's owner: ") + std::strerror(errno);
    }
  } else if (info.st_uid != owner) {
    refusal = "it is owned by uid " + std::to_string(info.st_uid) +
              ", not by the world's owner (uid " + std::to_string(owner) + ")";
  }
  if (!refusal.empty()) {
    close(fd);
    RefuseLock(path, refusal);
  }
  return fd;
}

}  // namespace

void TakeHostLock(bool forWrite) {
  ProcessLock& lock = TheLock();
  const std::lock_guard<std::mutex> guard(lock.mutex);
  if (lock.fd >= 0) return;
  const std::string path = DatabasePath() + ".lock";
  const int fd = OpenLockFile(forWrite);
  if (fd < 0) return;  // a reader where no lock file is: nobody has written this world yet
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
  ++lock.terms;
}

bool TryHostLock() noexcept {
  ProcessLock& lock = TheLock();
  const std::lock_guard<std::mutex> guard(lock.mutex);
  if (lock.fd >= 0) return true;
  try {
    const int fd = OpenLockFile(true);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return false;
    }
    lock.fd = fd;
    ++lock.terms;
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace HyraSim
