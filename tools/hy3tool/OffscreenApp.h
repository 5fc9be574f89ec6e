#pragma once

// The GUI application hy3tool's drawing commands need for fonts (lint's
// stop-name probe, the fare table's PDF), never with a screen. It warns
// about its surroundings (no runtime folder, no screen); the commands'
// output is theirs, so only failures are told.

#include "companion/ControlText.h"

#include <QGuiApplication>

#include <memory>

inline std::unique_ptr<QGuiApplication> offscreenApplication() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            PrintText(stderr, QStringLiteral("hy3tool: %1\n").arg(message));
    });
    static int argc = 1;
    static char name[] = "hy3tool";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}
