#pragma once

#include <QString>

#include <optional>

class QWidget;

// The text-to-speech engine of the announcements, as mdlK_Tape uses it.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    // Starts reading `text` out and returns at once.
    virtual void speak(const QString& text) = 0;
    // Ends any speech in progress at once.
    virtual void stop() = 0;
    // The engine's status value, when it has one; -1 asks for one more stop.
    virtual std::optional<qint32> status() const { return std::nullopt; }
    // The engine's voice settings dialog, modal over `owner`.
    virtual void showAdjustDialog(QWidget* owner, const QString& title) = 0;
};
