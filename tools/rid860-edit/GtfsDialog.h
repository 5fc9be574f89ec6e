#pragma once

// The options of `hy3tool import-gtfs` in a small dialog: the feed, the route
// and direction picked from the list of what the feed holds (or a trip by its
// id), how ticket numbers are given, which stops. The list says what each
// choice gives, its stops at once and its ticket numbers as they are worked
// out, one choice at each turn of the event loop.

#include "hy3tool/GtfsImport.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace edit {

class GtfsDialog : public QDialog {
    Q_OBJECT
public:
    explicit GtfsDialog(QWidget* parent = nullptr);

    QString feedPath() const;
    gtfs::ImportRequest request() const;
    // Lists the routes of the feed named in the feed field (when not listed yet).
    void listFeed();
    QTreeWidget& choices() { return *choices_; }
    QLineEdit& feedField() { return *feed_; }
    QLineEdit& tripField() { return *trip_; }
    // Whether the route's announcement file is to be made from its stops.
    bool announcements() const;

private:
    void accept() override;
    // The request of a choice of the list, with the dialog's options.
    gtfs::ImportRequest requestFor(const QTreeWidgetItem& choice) const;
    // Works out the ticket numbers of the next choice that has none yet.
    void countTickets();
    void recountTickets();

    QLineEdit* feed_;
    QTreeWidget* choices_;
    QLabel* listNote_;
    QLineEdit* trip_;
    std::unique_ptr<gtfs::Feed> openFeed_; // the feed listed, for the ticket counts
    QString listed_;
    QTimer counting_;
    QComboBox* tickets_;
    QSpinBox* from_;
    QSpinBox* to_;
    QCheckBox* symmetric_;
    QCheckBox* shortNames_;
    QCheckBox* readings_;
    QCheckBox* announcements_;
};

} // namespace edit
