#pragma once

#include <memory>

#include "access/ui/AccessCommands.h"
#include "main/ui/MainCommands.h"
#include "records/ui/MainList.h"

#include <QMainWindow>
#include <functional>

class BackgroundPicture;
class DataGrid;
class GridModel;
class RevealedValues;
class MainStatusBar;
class NavigationTreeView;
class QGridLayout;
class QSplitter;

// The frame of the program: menus, tool bar, navigation tree, the grid of current staff and
// the status bar. Every command starts here.
class TfrmMain : public QMainWindow, public MainList {
    Q_OBJECT
public:
    // What the first show runs besides the window's own work; tests put their own.
    struct StartupSteps {
        std::function<LoginOutcome(QWidget*)> login;
        std::function<void(MainList&)> reminders;
    };

    explicit TfrmMain(QWidget* parent = nullptr);
    TfrmMain(StartupSteps steps, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Brings the window forward when a second copy of the program asks for it.
    void bringToFront();
    // Runs the command with this id as its menu entry would (right check included).
    void runCommand(const QString& id);
    bool startupDone() const;

    NavigationTreeView* tree() const;
    DataGrid* grid() const;
    MainStatusBar* panels() const;

    // MainList
    QWidget* window() override;
    QString currentBID() const override;
    QStringList selectedBIDs() const override;
    int rowCount() override;
    QList<qint64> shownRowIds() override;
    QList<qint64> selectedRowIds() const override;
    int currentRow() const override;
    GridModel& model() override;
    void showStaff(const StaffFilter& filter) override;
    void refresh() override;
    void showAll() override;
    void rebuildTree() override;
    void updateHeadCount() override;
    void setListVisible(bool visible) override;
    bool isListVisible() const override;
    void showInListArea(QWidget* child) override;
    void applyFieldClasses() override;
    void setLunarLine(const QString& text) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void buildCommands();
    QAction* makeAction(const QString& name, const QString& text);
    void buildPopups();
    void runFirstShow();
    void loadGridLayout();
    void endProgram();
    void runExitBackup();
    void showFiltered(const StaffFilter& filter);

    void lock();
    void relogin();
    void deleteStaff();
    void toggleBackground();
    void saveTreeWidth();
    void saveGridLayout();

    StartupSteps m_steps;
    std::vector<MainCommand> m_commands;
    GridModel* m_model = nullptr;
    DataGrid* m_grid = nullptr;
    std::shared_ptr<RevealedValues> m_revealed; // the sensitive values this window revealed
    NavigationTreeView* m_tree = nullptr;
    QSplitter* m_splitter = nullptr;
    QGridLayout* m_area = nullptr;
    BackgroundPicture* m_picture = nullptr;
    MainStatusBar* m_status = nullptr;
    QAction* m_backgroundTool = nullptr;
    bool m_firstShowQueued = false;
    bool m_startupDone = false;
    bool m_ending = false;
};
