#pragma once

// The route editor's window: the stops and fares in pages of tabs (the grid,
// the operator's fare table), the route's findings under them, and beside
// them the fare display at the selected stop, drawn as the program draws it
// (HeadlessDisplay) with the settings file of the user's choice, and the
// reading of its name, from the sound module as the program's. Keyboard
// first: the commands have their keys, listed in the manual page. Each route
// has a window of its own; all of one instance.

#include "CellEdits.h"
#include "FareTableModel.h"
#include "GtfsRoute.h"
#include "ReadingsModel.h"
#include "RouteChecks.h"
#include "RouteFileWatch.h"
#include "RouteGrid.h"
#include "RouteModel.h"
#include "TapeModel.h"
#include "hy3tool/FareTablePdf.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class HeadlessDisplay;
class SoundModuleFile;
class SndAPI;
class SoundEnds;
class SpeechEngine;
class QAction;
class QCheckBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QListWidget;
class QTabWidget;

namespace edit {

class ElidedLabel;
class FareTablePage;
class FareTableView;
class FindBar;
class ReadingsColumn;
class VideoExportDialog;
class TapePage;

class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit EditorWindow(QWidget* parent = nullptr);
    ~EditorWindow() override;

    // Opens a route file in this window; on failure says why in a message
    // box and keeps the route that was open.
    bool openFile(const QString& path);
    // Opens a route file as a user asks for it: in the window that has it
    // already, else in this one when it holds an untouched new route, else
    // in a window of its own. The window it is in, or null on failure.
    EditorWindow* openInWindow(const QString& path);
    bool save();
    bool saveAs();
    // Saves under `path` (a .hy3 or .csv name), which the route keeps from then on.
    bool saveAs(const QString& path);
    // Takes a route imported from a GTFS feed as a new, unsaved route.
    void openImported(ImportedRoute route);
    // Asks "保存の確認" when there are unsaved changes; true when the route
    // may now be left (saved, or not wanted, or unchanged).
    bool mayLeave();
    // The route file this window has open; empty for a new one.
    QString path() const { return path_; }
    // A new route that nothing has been typed into.
    bool untouched() const;
    // Every editor window of this instance, in the order they were opened.
    static QList<EditorWindow*> windows();

    // How the window puts a question or a failure to its user: the index of
    // the button chosen, -1 when the box is closed without one. A message
    // box by default; a test answers in its place.
    using Ask =
        std::function<int(const QString& title, const QString& text, const QStringList& buttons)>;
    void setAsk(Ask ask) { ask_ = std::move(ask); }

    RouteModel& model() { return model_; }
    RouteGrid& grid() { return *grid_; }
    // The stops' readings, and the 読み column beside the names that shows them.
    ReadingsModel& readings() { return readings_; }
    ReadingsColumn& readingsColumn() { return *readingsColumn_; }
    FareTableView& fareTable();
    FindBar& findBar() { return *findBar_; }
    QListWidget& findings() { return *findings_; }
    QLabel& displayView() { return *display_; }
    QLabel& status() { return *status_; }
    // The pages of the route: the grid, the fare table, the announcements
    // (放送), and a page more added with addPage.
    QTabWidget& pages() { return *pages_; }
    // The route's announcements (<route>tp.csv beside the route file),
    // edited on the 放送 page and saved with the route.
    TapeModel& tape() { return tapeModel_; }
    TapePage& tapePage() { return *tapePage_; }
    // Replaces the announcements with those made from the stops, as hy3tool
    // announce makes them; asks first when there are some (`ask`). False when
    // nothing was replaced.
    bool makeTapeFromStops(bool ask = true);
    // Speaks announcement `row` with its chime, as the simulator would.
    void speakEntry(int row);
    int addPage(QWidget* page, const QString& title);
    // The display as last drawn, for the tests and the benchmark.
    QImage displayImage() const;
    // Redraws the display and the findings now rather than at the next turn
    // of the event loop.
    void refreshNow();

    // The commands of the menus, for the keys and for the tests.
    void copy();
    void cut();
    void paste();
    void clearCells();
    void fillDown();
    void fillRight();
    void insertStop();
    void removeStop();
    // The stop inserted with the ticket `choice` (the menu that Insert
    // opens in a route by fare zone offers the choices).
    void insertStopWith(NewStopTicket choice);
    void showFind(bool replacing);
    void findNext(bool backward);
    void replaceOne();
    void replaceAll();
    // The fare table as the view shows it, written to `path`: a PDF, or
    // CSV for a name ending in .csv.
    bool exportTable(const QString& path, faretable::Paper paper = faretable::Paper::A4);
    // ファイル → 動画に書き出す…: the route saved first (it asks), then the
    // recording's dialog; the dialog last opened, while it is open.
    void exportVideo();
    VideoExportDialog* videoDialog() const;

    // The voice the speak button uses, in place of the one the sound module
    // makes when it is first pressed.
    void useVoice(std::unique_ptr<SpeechEngine> voice);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Each part of the window, built once by the constructor.
    void buildMenus();
    QWidget* buildPreview();
    QWidget* buildReadingsPanel();
    void buildHistory();
    void buildTapePage();
    // The announcement file beside the route, read into the 放送 page.
    void loadTape();
    // Written beside the route when the list is not what the file holds.
    void saveTape();
    // The stop names the 放送 page shows, and its stops found anew when the
    // number of stops changed.
    void routeToTape();
    bool onTapePage() const;
    // The chimes' names on the 放送 page, from the settings the display is drawn with.
    void showChimes();

    void newWindow();
    void newRoute();
    void openDialog();
    void importGtfs();
    void exportDialog(const QString& kind);
    // Readings taken with an imported route go to its words file at its first save.
    void saveImportedReadings();
    void chooseSettings();
    void routeChanged();
    void showStop();
    void recheck();
    void updateTitle();
    // The reading the voice gives the selected stop's name, and where it came from.
    void showReading();
    // The 読み column's editor opened at the selected stop.
    void correctReading();
    void speak();
    SoundModuleFile& sound();
    // The keys are in the 読み column (or the reading typed there): the
    // commands of the cells act on the readings.
    bool inReadings() const;
    void copyReadings();
    void clearReadings();
    void pasteReadings();
    // The clipboard's text as a block of cells, or nullopt when it holds
    // none or one too large (said in the status line).
    std::optional<CellBlock> clipboardBlock();
    // Changes not saved yet: the route's file would change. A corrected
    // reading is in its words file already.
    bool unsaved() const;
    void say(const QString& text, bool error = false);
    // The display with the settings file chosen, made at its first use.
    HeadlessDisplay& preview();
    int currentRow() const;
    // The page with the keys now: the grid or the fare table.
    SheetView& sheet();
    bool onFareTable() const;
    PlaceOf placeOf(SheetView& view);
    CellRange selection(SheetView& view) const;
    bool apply(const std::vector<CellEdit>& edits, const QString& text, const QString& done);

    RouteModel model_;
    FareTableModel fareTableModel_;
    TapeModel tapeModel_;
    TapePage* tapePage_ = nullptr;
    // The file the announcements came from (or were last written to) and
    // what it holds; `tapeError_` why a file there did not load.
    QString tapePath_;
    std::vector<TapeEntry> tapeSaved_;
    QString tapeError_;
    int tapeStops_ = -1; // the number of stops the list's stops were found for
    std::unique_ptr<SndAPI> chimes_;
    // The speech waiting for its chime to end, and the chime's play.
    QString waitingText_;
    quint64 waitingChime_ = 0;
    std::unique_ptr<SoundEnds> soundEnds_;
    QTabWidget* pages_;
    RouteGrid* grid_;
    FareTablePage* fareTablePage_;
    FindBar* findBar_;
    QListWidget* findings_;
    QDockWidget* history_ = nullptr;
    QLabel* display_;
    QCheckBox* lateNight_;
    QLabel* status_;
    bool statusIsError_ = false;
    QAction* wideColumns_ = nullptr;
    ElidedLabel* reading_;
    ElidedLabel* readingSource_;
    QPushButton* speakButton_;
    ReadingsColumn* readingsColumn_;
    // Opened at the first reading or voice: the readings and the voice are
    // the module's, and go before it.
    std::unique_ptr<SoundModuleFile> sound_;
    ReadingsModel readings_;
    std::unique_ptr<SpeechEngine> voice_;
    RouteChecks checks_;
    review::LintOptions lintOptions_;
    QString path_;
    QString settingsPath_;
    QPointer<VideoExportDialog> videoDialog_;
    std::unique_ptr<HeadlessDisplay> preview_;
    bool checkPending_ = false;
    // What an imported route brings for its first save: the readings and
    // English names for its words file.
    std::vector<std::pair<QString, QString>> importedReadings_;
    std::vector<std::pair<QString, QString>> importedEnglish_;
    Ask ask_;
    // The route's file as last read or written, watched for changes.
    RouteFileWatch* watch_;
    // The file changed on disk while there were unsaved changes: the next
    // save asks first.
    void fileChangedOnDisk();
};

} // namespace edit
