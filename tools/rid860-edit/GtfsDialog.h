#pragma once

// The options of `hy3tool import-gtfs` in a small dialog: the feed, the trip
// or the route and direction, how ticket numbers are given, which stops.

#include "hy3tool/GtfsImport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace edit {

class GtfsDialog : public QDialog {
    Q_OBJECT
public:
    explicit GtfsDialog(QWidget* parent = nullptr);

    QString feedPath() const;
    gtfs::ImportRequest request() const;
    // Whether the route's announcement file is to be made from its stops.
    bool announcements() const;

private:
    void accept() override;

    QLineEdit* feed_;
    QLineEdit* trip_;
    QLineEdit* route_;
    QComboBox* direction_;
    QComboBox* tickets_;
    QSpinBox* from_;
    QSpinBox* to_;
    QCheckBox* symmetric_;
    QCheckBox* shortNames_;
    QCheckBox* readings_;
    QCheckBox* announcements_;
};

} // namespace edit
