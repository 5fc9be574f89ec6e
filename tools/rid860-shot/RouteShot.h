#pragma once

// Pictures of a route's stops as the fare display shows them: the program's
// own windows, built and driven offscreen, grabbed one stop at a time.

#include "ModalAnswerer.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class Program;

class RouteShot {
public:
    // The caption band under each picture of a sheet, and the space around them.
    static constexpr int kCaptionHeight = 26;
    static constexpr int kGap = 8;

    // Builds and starts the program's windows with the first-start options,
    // then those of the settings file `settingsPath` when it names one;
    // needs a QApplication.
    explicit RouteShot(const QString& settingsPath = QString());
    ~RouteShot();
    RouteShot(const RouteShot&) = delete;
    RouteShot& operator=(const RouteShot&) = delete;

    // Reads the fare file as a route set does, so that every file the
    // program takes is drawn, and puts it in place from section 1 as the
    // route RouteTextOfFile(path) (for the information digits). On failure
    // returns the reason and keeps what was loaded before.
    std::optional<QString> load(const QString& path);
    int count() const { return count_; }

    // The late-night switch of the control panel (a settings file may have
    // turned it on).
    void setLateNight(bool on);

    // The display at stop `k` (1..count), as large as the window. A name that
    // scrolls stands still with its start at the left edge.
    QImage stop(int k);

    // Every stop, `columns` to a row, each with "k  name" under it.
    QImage sheet(int columns);
    static QSize sheetSize(int count, int columns, QSize stopSize);

    Program& program() { return *program_; }
    // What the program's message boxes said meanwhile; nobody was there to
    // read them, so they were closed at once.
    const QStringList& messages() const { return answerer_.messages(); }

private:
    // Puts stop k on the display as a step onto it would.
    void show(int k);

    // First, so that it is there for the program's start.
    ModalAnswerer answerer_;
    std::unique_ptr<Program> program_;
    int count_ = 0;
};

// The fare data `bytes` read as a route set reads them into `program`'s stop
// table and put in place from section 1 as route `routeText`; `count` gets
// the number of stops. On failure returns the reason, and `count` is kept.
std::optional<QString> PutRoute(Program& program, const QByteArray& bytes, const QString& routeText,
                                int& count);

// Stop k (1..count) on the display as a step onto it would put it; a name
// that scrolls stands still with its start at the left edge.
void ShowStop(Program& program, int k);

// The route number a file stands for: the digits its name starts with, as
// route 00025 reads 25.hy3; empty when the name has none.
QString RouteTextOfFile(const QString& path);
