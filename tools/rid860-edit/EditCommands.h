#pragma once

#include "hy3tool/Hy3Csv.h"

#include <QUndoCommand>

#include <vector>

namespace edit {

class RouteModel;

// Every edit of the route: records first..first+before.size()-1 replaced by
// `after`. A typed value is one record for one, a paste several (more when it
// adds stops), an added stop none for one, a removed stop one for none.
class SpliceCommand : public QUndoCommand {
public:
    SpliceCommand(RouteModel& model, int first, std::vector<hy3::Record> before,
                  std::vector<hy3::Record> after, const QString& text);
    void undo() override;
    void redo() override;

private:
    RouteModel& model_;
    int first_;
    std::vector<hy3::Record> before_, after_;
};

} // namespace edit
