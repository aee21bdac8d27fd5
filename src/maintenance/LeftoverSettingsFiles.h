#pragma once

class ProgramFolder;

// A program stopped while it wrote its settings leaves the half-written temporary beside the
// settings file ("chengchuan.ini.XXXXXX"), which may hold the archive's key: removed at start.
class LeftoverSettingsFiles {
public:
    static void remove(const ProgramFolder& folder);
};
