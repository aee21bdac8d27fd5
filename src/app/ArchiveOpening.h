#pragma once

#include <memory>

class AppContext;
class ProgramFolder;

// Loads the settings beside the database and opens the program folder's archive with its own
// key (see ArchiveRekey::open), or the server the settings name, brought up to this version's
// structure. Throws DbError or std::runtime_error.
std::unique_ptr<AppContext> openArchive(const ProgramFolder& folder);
