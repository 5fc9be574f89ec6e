#pragma once

// The find and replace bar under the tables (Ctrl+F, Ctrl+H): the text, what
// it replaces, where to look. It only asks; the window finds and replaces.

#include "CellEdits.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace edit {

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    // Shows the bar with the text to find selected, its replace row too
    // when `replacing`.
    void open(bool replacing);
    QString text() const;
    QString replacement() const;
    FindIn where() const;
    QLineEdit& findField() { return *find_; }
    QLineEdit& replaceField() { return *replace_; }

signals:
    void findRequested(bool backward);
    void replaceRequested();
    void replaceAllRequested();
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* find_;
    QLineEdit* replace_;
    QComboBox* where_;
    QWidget* replaceRow_;
    QLabel* replaceLabel_;
};

} // namespace edit
