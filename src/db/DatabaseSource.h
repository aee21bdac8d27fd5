#pragma once

#include <functional>

class Database;

// Gives the connection in force at the moment of use. Windows that outlive a command (grids,
// the navigation tree, a report's photograph loader) hold one of these rather than the
// connection itself, which a restore closes and replaces.
using DatabaseSource = std::function<Database&()>;
