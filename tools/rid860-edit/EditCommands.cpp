/*
 * Swaps two stored record lists in and out of the route; each direction replaces as many records
 * as the other list holds, since that list is in place then.
 */
#include "EditCommands.h"

#include "RouteModel.h"

namespace edit {

SpliceCommand::SpliceCommand(RouteModel& model, int first, std::vector<hy3::Record> before,
                             std::vector<hy3::Record> after, const QString& text)
    : QUndoCommand(text), model_(model), first_(first), before_(std::move(before)),
      after_(std::move(after)) {}

void SpliceCommand::undo() {
    model_.splice(first_, static_cast<int>(after_.size()), before_);
}

void SpliceCommand::redo() {
    model_.splice(first_, static_cast<int>(before_.size()), after_);
}

} // namespace edit
