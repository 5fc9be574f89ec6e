#pragma once

// The route editor's window: the grid of stops and fares, the route's
// findings under it, and beside it the fare display at the selected stop,
// drawn by the program's own windows with the settings file of the user's
// choice. Keyboard first: every command has its key.

#include "GtfsRoute.h"
#include "RouteChecks.h"
#include "RouteGrid.h"
#include "RouteModel.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class KanaReader;
class Program;
class SpeechEngine;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QListWidget;

namespace edit {

class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit EditorWindow(QWidget* parent = nullptr);
    ~EditorWindow() override;

    // Opens a route file; on failure says why in a message box and keeps
    // the route that was open.
    bool openFile(const QString& path);
    bool save();
    bool saveAs();
    // Saves under `path` (a .hy3 or .csv name), which the route keeps from then on.
    bool saveAs(const QString& path);
    // Takes a route imported from a GTFS feed as a new, unsaved route.
    void openImported(ImportedRoute route);
    // Asks "保存の確認" when there are unsaved changes; true when the route
    // may now be left (saved, or not wanted, or unchanged).
    bool mayLeave();

    RouteModel& model() { return model_; }
    RouteGrid& grid() { return *grid_; }
    QListWidget& findings() { return *findings_; }
    QLabel& displayView() { return *display_; }
    // The display as last drawn, for the tests and the benchmark.
    QImage displayImage() const;
    // Redraws the display and the findings now rather than at the next turn
    // of the event loop.
    void refreshNow();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Each part of the window, built once by the constructor.
    void buildMenus();
    QWidget* buildPreview();
    QWidget* buildReadingsPanel();
    void newRoute();
    void openDialog();
    void importGtfs();
    // Readings taken with an imported route go to its words file at its first save.
    void saveImportedReadings();
    void chooseSettings();
    void copy();
    void paste();
    void insertStop();
    void removeStop();
    void routeChanged();
    void showStop();
    void recheck();
    void updateTitle();
    // The reading the voice gives the selected stop's name, and where it came from.
    void showReading();
    void saveReading();
    void speak();
    KanaReader* reader();
    void say(const QString& text, bool error = false);
    Program& display();
    int currentRow() const;

    RouteModel model_;
    RouteGrid* grid_;
    QListWidget* findings_;
    QLabel* display_;
    QCheckBox* lateNight_;
    QLabel* status_;
    QAction* wideColumns_ = nullptr;
    QLabel* reading_;
    QLabel* readingSource_;
    QLineEdit* readingEdit_;
    QPushButton* readingSave_;
    QPushButton* speakButton_;
    std::unique_ptr<KanaReader> reader_;
    // The stop names last handed to the reader, which finds the route's
    // prefecture from them only when they change.
    QStringList readerStops_;
    QString readerError_;
    std::unique_ptr<SpeechEngine> voice_;
    RouteChecks checks_;
    review::LintOptions lintOptions_;
    QString path_;
    QString settingsPath_;
    std::unique_ptr<Program> program_;
    bool checkPending_ = false;
    // What an imported route brings for its first save: the readings and
    // English names for its words file, and whether to make its announcements.
    std::vector<std::pair<QString, QString>> importedReadings_;
    std::vector<std::pair<QString, QString>> importedEnglish_;
    bool importedAnnouncements_ = false;
};

} // namespace edit
