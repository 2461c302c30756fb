// Where the world's files lie and the rules they are held to before SQLite
// opens them: no symbolic links, regular files, the user's own in a shared
// directory, readable by the owner only. Nothing here changes a file the host
// has not taken over as a world.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "simworld/World.h"

namespace HyraSim {

// A file proven not to hold a world (not an SQLite database, or one without
// the world's layout table): the only error that advises deleting it.
class NotAWorld : public WorldError {
 public:
  NotAWorld(const std::string& path, const std::string& why);
};

// Whether HYRA_SIM_DB names the world (else the default path is used).
bool WorldPathGiven();

// The directory part of path ("." for a bare name).
std::string DirectoryOf(const std::string& path);

// Creates every missing directory of path, readable by the user only.
void MakeDirectories(const std::string& path);

// Refuses a directory where others could swap the world's files for links to
// files elsewhere: writable by everyone without the sticky bit. Answers
// whether others may create files in it (a sticky one, such as /tmp).
bool SharedDirectory(const std::string& directory);

// The world file as found, checked without changing it.
struct WorldFile {
  bool exists = false;
  bool empty = false;  // zero bytes: no world yet
  uid_t owner = 0;
  gid_t group = 0;
};

// Looks at the world file at path: refuses a symbolic link, anything but a
// regular file, a file of another user in a shared directory, and (with
// NotAWorld) a file with something in it that is not an SQLite database.
WorldFile InspectWorldFile(const std::string& path, bool shared);

// Creates the world file (mode 0600); it must not exist yet or be a regular
// file. Refuses a symbolic link.
void CreateWorldFile(const std::string& path);

// Checks one of SQLite's log files (-wal, -shm) beside the world: a regular
// file, not a link, the user's own in a shared directory. With create, a
// missing one is made (mode 0600, given to owner when root makes it, so that
// root never locks a user out of the user's world); without, a missing one
// answers false.
bool CheckLogFile(const std::string& path, bool shared, bool create, const WorldFile& world);

// Narrows the world's files to mode 0600 where they are more open, saying so
// on standard error the first time a process does it. Only for a world the
// host has taken over.
void TightenWorldFiles(const std::string& path);

// The SQLite URI of path opened as immutable: read as the file alone, with no
// lock and no log created.
std::string ImmutableUri(const std::string& path);

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode;
  }
};
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace HyraSim
