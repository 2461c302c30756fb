// The process's one connection to the world database. All of it is used with
// the world lock held.
#pragma once

#include <sqlite3.h>

#include <mutex>

#include "Sql.h"

namespace HyraSim {

// Serialises this process's use of its one connection.
std::unique_lock<std::mutex> LockWorld();

struct OpenedDatabase {
  sqlite3* db = nullptr;
  bool fresh = false;     // opened by this call: the caller checks its contents
  bool readOnly = false;  // opened for reading only: ReadWorldOnly, or a world this user may not write
  bool created = false;   // the file did not exist and this connection made it
};

// The connection to DatabasePath(), opened on first use and opened again when
// the path changes or the file at it was replaced. An existing file is proven
// to be a world by check before anything in or beside it is created or
// changed; when check throws, the connection is dropped, with advice to
// delete the file only when it is proven to be no world. Needs the world lock.
OpenedDatabase OpenDatabase(void (*check)(sqlite3*));

// Called with the connection just before it is closed (another world chosen,
// or the process ending), under the world lock; set once.
void BeforeClosing(void (*last)(sqlite3*, bool readOnly));

}  // namespace HyraSim
