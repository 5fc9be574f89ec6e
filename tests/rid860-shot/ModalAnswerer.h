#pragma once

// Nobody sits at an offscreen window: a message box or dialog the program
// opens on its own (a settings value it cannot apply, say) would wait for ever.
// While an answerer lives it closes every modal window soon after it opens,
// as Escape would, and keeps what a message box said.

#include <QObject>
#include <QStringList>
#include <QTimer>

class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(int intervalMs = 20);

    // The texts of the message boxes closed so far, title first.
    const QStringList& messages() const { return messages_; }

private:
    void answer();

    QTimer timer_;
    QStringList messages_;
};
