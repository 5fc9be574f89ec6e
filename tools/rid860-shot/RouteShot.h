#pragma once

// Pictures of a route's stops as the fare display shows them: the display
// without a window (HeadlessDisplay), drawn one stop at a time.

#include "HeadlessDisplay.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

class RouteShot {
public:
    // The caption band under each picture of a sheet, and the space around them.
    static constexpr int kCaptionHeight = 26;
    static constexpr int kGap = 8;

    // The first-start options, then those of the settings file
    // `settingsPath` when it names one; needs a QGuiApplication.
    explicit RouteShot(const QString& settingsPath = QString()) : display_(settingsPath) {}

    // Reads the fare file as a route set does, so that every file the
    // program takes is drawn, and puts it in place from section 1 as the
    // route RouteTextOfFile(path) (for the information digits). On failure
    // returns the reason and keeps what was loaded before.
    std::optional<QString> load(const QString& path);
    int count() const { return display_.stopCount(); }

    // The late-night switch of the control panel (a settings file may have
    // turned it on).
    void setLateNight(bool on);

    // The display at stop `k` (1..count), `scale` times as large as the
    // window. A name that scrolls stands where the scroll has it
    // `scrollMs` after the stop was shown; without a time, still with its
    // start at the left edge.
    QImage stop(int k, std::optional<double> scrollMs = std::nullopt, int scale = 1);

    // Every stop, `columns` to a row, each with "k  name" under it.
    QImage sheet(int columns);
    static QSize sheetSize(int count, int columns, QSize stopSize);

    HeadlessDisplay& display() { return display_; }
    // Why the settings file did not load, as the program would have said it.
    const std::optional<QString>& settingsFailure() const { return display_.settingsFailure(); }
    // What the program's message boxes would have said meanwhile.
    const QStringList& messages() const { return display_.messages(); }

private:
    // Puts stop k on the display as a step onto it would.
    void show(int k, std::optional<double> scrollMs);

    HeadlessDisplay display_;
};
