/*
 * Locates the world database and checks its files with POSIX calls before SQLite opens them.
 * DatabasePath picks the path from HYRA_SIM_DB, else XDG_STATE_HOME, else the home directory.
 * SharedDirectory reports whether the directory is writable by everyone and refuses it unless it
 * is sticky. That answer is passed as shared to InspectWorldFile and CheckLogFile, which then
 * demand files owned by the effective user. Files are opened with O_NOFOLLOW and checked by fstat
 * on the same descriptor, so the file checked is the file opened. Only MakeDirectories,
 * CreateWorldFile, CheckLogFile with create, and TightenWorldFiles create or change anything.
 */
#include "WorldFiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Nestra/Finally.h"

namespace HyraSim {
namespace {

const char* EnvText(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so an empty HYRA_SIM_DB falls back to the default path.
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

std::string HomeDirectory() {
  if (const char* home = EnvText("HOME")) return home;
  // The password entry is consulted only when HOME is unset or empty. A missing entry or an empty
  // pw_dir ends in the error below.
  if (const passwd* entry = getpwuid(getuid())) {
    if (entry->pw_dir != nullptr && entry->pw_dir[0] != '\0') return entry->pw_dir;
  }
  throw WorldError("cannot find the home directory for the world database; set HYRA_SIM_DB");
}

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw WorldError("refusing the world database " + path + ": " + why);
}

void CheckStatus(const std::string& path, const struct stat& info, bool shared) {
  if (!S_ISREG(info.st_mode)) Refuse(path, "it is not a regular file");
  // Ownership is demanded only in a shared directory, and it is compared with the effective uid.
  if (shared && info.st_uid != geteuid()) {
    Refuse(path, "it is owned by another user (uid " + std::to_string(info.st_uid) +
                     ") in a directory that everyone may write");
  }
}

// Every SQLite database begins with these 16 bytes, in a header of 100.
constexpr char kSqliteMagic[] = "SQLite format 3";  // and its NUL
// A file shorter than this cannot be an SQLite database, and that is checked before any read.
constexpr off_t kSqliteHeader = 100;

}  // namespace

NotAWorld::NotAWorld(const std::string& path, const std::string& why)
    : WorldError("cannot use the world database " + path + ": " + why +
                 "; if it holds nothing you need, delete it (and any " + path +
                 "-wal and -shm beside it) and run hyrasim init") {}

std::string DatabasePath() {
  if (const char* path = EnvText("HYRA_SIM_DB")) return path;
  const char* state = EnvText("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME is ignored. For example, XDG_STATE_HOME=state with HOME=/h gives
  // /h/.local/state/hyrasim/world.db.
  const std::string base =
      state != nullptr && state[0] == '/' ? std::string(state) : HomeDirectory() + "/.local/state";
  return base + "/hyrasim/world.db";
}

bool WorldPathGiven() { return EnvText("HYRA_SIM_DB") != nullptr; }

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For example, "/w.db" gives "/", "a/b/w.db" gives "a/b", and "w.db" gives ".".
  return slash == 0 ? "/" : path.substr(0, slash);
}

void MakeDirectories(const std::string& path) {
  // The search starts at 1 so a leading slash yields no empty prefix. For "/a/b" it tries "/a" and
  // then "/a/b". Directories that already exist pass through EEXIST.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      throw WorldError("cannot create the directory " + part + ": " + std::strerror(errno));
    }
    if (slash == std::string::npos) break;
  }
}

bool SharedDirectory(const std::string& directory) {
  struct stat info;
  // A directory that cannot be examined is reported as not shared.
  if (stat(directory.c_str(), &info) != 0) return false;  // open() will say why
  if ((info.st_mode & S_IWOTH) == 0) return false;
  if ((info.st_mode & S_ISVTX) == 0) {
    throw WorldError("refusing the world database in " + directory +
                     ": the directory is writable by everyone and not sticky");
  }
  return true;
}

WorldFile InspectWorldFile(const std::string& path, bool shared) {
  WorldFile file;
  // O_NONBLOCK keeps the open from waiting on a FIFO found at the path. CheckStatus then refuses
  // it as not a regular file.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    struct stat link;
    // O_NOFOLLOW reports a link to an existing file as ELOOP. A link whose target is missing gives
    // ENOENT, yet lstat still finds the link itself.
    if (errno == ELOOP || (errno == ENOENT && lstat(path.c_str(), &link) == 0)) {
      Refuse(path, "it is a symbolic link");
    }
    if (errno == ENOENT) return file;
    throw WorldError("cannot open the world database " + path + ": " + std::strerror(errno));
  }
  const Nestra::Finally closing([fd] { close(fd); });
  struct stat info;
  if (fstat(fd, &info) != 0) {
    throw WorldError("cannot read the status of the world database " + path + ": " +
                     std::strerror(errno));
  }
  CheckStatus(path, info, shared);
  file.exists = true;
  // A zero-byte file skips the header check, because it stands for a world not yet written.
  file.empty = info.st_size == 0;
  file.owner = info.st_uid;
  file.group = info.st_gid;
  if (file.empty) return file;
  // kSqliteMagic's 16 bytes are the 15 characters plus the NUL, and all 16 are compared.
  char header[sizeof kSqliteMagic] = {};
  if (info.st_size < kSqliteHeader ||
      pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
      std::memcmp(header, kSqliteMagic, sizeof header) != 0) {
    throw NotAWorld(path, "it is not an SQLite database");
  }
  return file;
}

void CreateWorldFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == ELOOP) Refuse(path, "it is a symbolic link");
    throw WorldError("cannot create the world database " + path + ": " + std::strerror(errno));
  }
  close(fd);
}

bool CheckLogFile(const std::string& path, bool shared, bool create, const WorldFile& world) {
  // With create, O_EXCL makes `made` true only for a file this call created. An existing file
  // (EEXIST) is reopened read-only below and checked in the same way.
  const int fd = create ? open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               0600)
                        : -1;
  const bool made = fd >= 0;
  if (create && !made && errno != EEXIST) {
    throw WorldError("cannot create the world database " + path + ": " + std::strerror(errno));
  }
  const int opened = made ? fd : open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (opened < 0) {
    struct stat link;
    if (errno == ELOOP || (errno == ENOENT && lstat(path.c_str(), &link) == 0)) {
      Refuse(path, "it is a symbolic link");
    }
    if (errno == ENOENT && !create) return false;
    throw WorldError("cannot open the world database " + path + ": " + std::strerror(errno));
  }
  const Nestra::Finally closing([opened] { close(opened); });
  struct stat info;
  if (fstat(opened, &info) != 0) {
    throw WorldError("cannot read the status of " + path + ": " + std::strerror(errno));
  }
  CheckStatus(path, info, shared);
  // Only a file that root has just made, beside an existing world owned by someone else, is handed
  // to the world's owner and group.
  if (made && world.exists && info.st_uid != world.owner && geteuid() == 0 &&
      fchown(opened, world.owner, world.group) != 0) {
    throw WorldError("cannot give " + path + " to the world's owner: " + std::strerror(errno));
  }
  return true;
}

void TightenWorldFiles(const std::string& path) {
  for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    const Nestra::Finally closing([fd] { close(fd); });
    struct stat info;
    // Missing files, files that are not regular, and files already closed to group and others are
    // skipped. A failed fchmod is skipped silently too.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 077) == 0) continue;
    if (fchmod(fd, 0600) != 0) continue;
    // The notice is printed once per process, for the first file narrowed, and shows its mode
    // before the change.
    static bool said = false;
    if (!said) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
      std::fprintf(stderr,
                   "hyrasim: the world database file %s was open to others (mode %s); its mode"
                   " is now 0600\n",
                   file.c_str(), mode);
      said = true;
    }
  }
}

std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  for (const char c : path) {
    // In a URI these characters would begin a query, a fragment or an escape. For example, "/a?b"
    // becomes "file:/a%3Fb?immutable=1".
    if (c == '?' || c == '#' || c == '%') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  // Device and inode name the file itself, so identities compare equal for the same file under two
  // paths. A failed stat gives nullopt.
  return FileIdentity{info.st_dev, info.st_ino};
}

}  // namespace HyraSim
