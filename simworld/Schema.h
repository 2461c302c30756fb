// The world database's layout: its version, the creation of its tables (each
// family described in Tables.h), the carrying over of a world of the layout
// before, and the loading and storing of a whole WorldState.
#pragma once

#include <sqlite3.h>

#include "Connection.h"
#include "simworld/Model.h"

namespace HyraSim {

// Refuses (with WorldError) a database that holds tables but no world, so
// that nothing else is ever taken over. A world of this layout costs one
// statement.
void RefuseForeignDatabase(sqlite3* db);
// Answers true when the database holds a world of this layout; false when it
// is empty. A world of the layout before is carried over in place, in one
// transaction (the caller's, when one is open), when the connection may
// write. Throws WorldError for a world of another layout, saying that
// hyrasim init replaces it, and for one that cannot be carried over, naming
// the row.
bool HasWorld(sqlite3* db);
// Drops whatever world tables there are and creates empty ones.
void CreateSchema(sqlite3* db);

// The whole world, for the operations that show or export it.
WorldState LoadWorld(sqlite3* db);
// Stores world into the empty tables CreateSchema made.
void SaveWorld(sqlite3* db, const WorldState& world);

}  // namespace HyraSim
