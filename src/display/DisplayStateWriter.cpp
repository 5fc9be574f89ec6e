/*
 * Carries writes into the display state and reports through changed() the rectangle each may have
 * altered. Cell writes all pass through editCell, which measures the cell before and after the
 * edit. Cell and label numbers outside 1 to kFareCells, and modes without a store, are dropped
 * with no report.
 */
#include "display/DisplayStateWriter.h"

#include "display/DisplayScene.h"

namespace {

bool fareCell(int cell) {
    return cell >= 1 && cell <= kFareCells;
}

} // namespace

void DisplayStateWriter::editCell(int cell, const std::function<void(DegitCell&)>& edit) {
    if (!fareCell(cell))
        return;
    // An edit may resize the cell, so the old and new rectangles are united: going from 52 to 39
    // columns still repaints the 13 uncovered ones.
    const QRect before = DisplayScene::cellRect(state_, cell);
    edit(state_.cell(cell));
    changed(before | DisplayScene::cellRect(state_, cell));
}

void DisplayStateWriter::ResetDegit(int cell, bool lampTest) {
    editCell(cell, [&](DegitCell& c) { c.ResetDegit(lampTest); });
}

void DisplayStateWriter::setValue(int cell, const QString& value) {
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    // Only text that survives the round trip becomes a number: "12" does, while "007" would come
    // back as "7" and so stays text with its zeros.
    if (ok && QString::number(n) == value)
        editCell(cell, [&](DegitCell& c) { c.setValue(DegitValue(n)); });
    else
        editCell(cell, [&](DegitCell& c) { c.setValue(DegitValue(value)); });
}

void DisplayStateWriter::setNumber(int cell, qint32 value) {
    editCell(cell, [&](DegitCell& c) { c.setValue(DegitValue(qint64(value))); });
}

// Never parsed, unlike setValue: "12" stays text here.
void DisplayStateWriter::setText(int cell, const QString& text) {
    editCell(cell, [&](DegitCell& c) { c.setValue(DegitValue(text)); });
}

void DisplayStateWriter::setCaption(int label, const QString& caption) {
    if (!fareCell(label))
        return;
    state_.labels.captions[static_cast<size_t>(label - 1)] = caption;
    changed(DisplayScene::labelRect(label));
}

void DisplayStateWriter::setLabelOneFace(Face face) {
    state_.labels.labelOneFace = face;
    changed(DisplayScene::labelRect(1));
}

void DisplayStateWriter::setLabelsVisible(bool visible) {
    state_.labels.visible = visible;
    for (int n = 1; n <= kFareCells; ++n)
        changed(DisplayScene::labelRect(n));
}

void DisplayStateWriter::setLabelColour(const QColor& colour) {
    state_.labels.colour = colour;
    for (int n = 1; n <= kFareCells; ++n)
        changed(DisplayScene::labelRect(n));
}

void DisplayStateWriter::SetChimei(const QString& text) {
    const StopNameLine::Shown shown = state_.stopName.SetChimei(text);
    changed(DisplayScene::stopNameRect());
    // The view is optional, and hears of the new text only once the state holds it.
    if (view_)
        view_->stopNameSet(shown);
}

void DisplayStateWriter::scrollTo(double ms) {
    StopNameLine& line = state_.stopName;
    // The line is reported only when placeText returns true, so other scroll steps cost no
    // repaint.
    if (line.placeText(line.leftAt(ms)))
        changed(DisplayScene::stopNameRect());
}

void DisplayStateWriter::holdAtStart() {
    if (state_.stopName.placeText(0.0f))
        changed(DisplayScene::stopNameRect());
}

void DisplayStateWriter::editStopName(const std::function<void(StopNameLine&)>& edit) {
    edit(state_.stopName);
    changed(DisplayScene::stopNameRect());
}

void DisplayStateWriter::setPicture(const QImage& picture) {
    state_.picture = picture;
    changedAll();
}

void DisplayStateWriter::showBuiltInPanel() {
    // Store 0 overwrites the others, so showPanel then gives the same picture for modes 0, 1 and
    // 2.
    state_.panels.fill(state_.panels[0]);
    setPicture(state_.panels[0]);
}

void DisplayStateWriter::showPanel(int mode) {
    if (mode >= 0 && mode < int(state_.panels.size()))
        setPicture(state_.panels[static_cast<size_t>(mode)]);
}

void DisplayStateWriter::changedAll() {
    changed(QRect(QPoint(), DisplayScene::kSize));
}
