#pragma once

#include "settings/ProgramFolder.h"

#include <QString>
#include <functional>

struct AppSettings;

// Where a run keeps its program folder. A build (build/app/) or a copied program folder runs
// from the executable's own folder, recognised by the settings file beside the executable. An
// installed program finds its delivered files in ../share/chengchuan and cannot write there, so
// each user gets a data folder of his own (the XDG data location), made on the first start.
class InstalledLayout {
public:
    // Builds a new archive file with the settings' key (the composition root passes the
    // delivered archive's builder, which lives above this layer).
    using ArchiveBuild = std::function<void(const QString& databaseFile, const AppSettings& settings)>;

    // The delivered files of an installed program, relative to the executable's folder.
    static QString deliveredFolderFor(const QString& executableFolder);
    // $XDG_DATA_HOME/chengchuan, normally ~/.local/share/chengchuan.
    static QString userDataFolder();
    // The user manual: help/index.html beside the executable, or in the delivered folder.
    static QString manualFile(const QString& executableFolder);

    // The program folder for an executable in executableFolder. When that is an installed
    // program, the data folder is made first if it does not exist yet.
    // Throws std::runtime_error with a Chinese text when the data folder cannot be made, is
    // not this user's alone (DataFolderSafety) or holds no database.
    static ProgramFolder locate(
        const QString& executableFolder, const ArchiveBuild& build, const QString& dataFolder = userDataFolder());

    // Makes the data folder from the delivered files: the delivered database, the settings
    // file (mode 600), backup/, Excel/, pic/, a copy of the report templates and the data
    // files. Nothing happens when the folder exists, whatever it holds. The folder is built
    // beside its final place and renamed into it, so an interrupted first start leaves none.
    static void makeDataFolder(const QString& deliveredFolder, const QString& dataFolder, const ArchiveBuild& build);
};
