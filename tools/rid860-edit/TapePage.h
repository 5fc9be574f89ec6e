#pragma once

// The 放送 page beside the fare grid: the route's announcements as a list
// (TapeModel), the buttons that add, remove, move and make them, and a line
// that says what the file is.

#include <QWidget>

class QLabel;
class QTableView;

namespace edit {

class TapeModel;

class TapePage : public QWidget {
    Q_OBJECT
public:
    explicit TapePage(TapeModel& model, QWidget* parent = nullptr);

    QTableView& view() { return *view_; }
    // The row with the cursor, -1 for none.
    int currentRow() const;
    // The line above the list: the file and how many entries, or why it did
    // not load.
    void setFileText(const QString& text, bool error);
    QString fileText() const;

    // The page's own commands, for its buttons, the window's keys and the tests.
    void addEntry();
    void removeEntries();
    void moveEntry(int by);

signals:
    // The cursor came to entry `row`.
    void entryChosen(int row);
    void makeFromStopsRequested();
    void speakRequested();

private:
    TapeModel& model_;
    QTableView* view_;
    QLabel* file_;
};

} // namespace edit
