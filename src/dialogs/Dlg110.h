#pragma once

#include <QString>

class QWidget;

// The companion library's text box: shows `text` modally over `owner` with an
// OK button and returns when it is closed. Mode 1 is the only mode; line ends
// may be CR LF. Returns 1.
int Call_dlg110(QWidget* owner, int mode, const QString& text);
