/*
 * Carries fare values and ticket-number captions to the main window. Cell and label numbers
 * outside 1 to kFareCells are dropped silently.
 */
#include "app/Form1Ports.h"

#include "companion/DisplayFonts.h"
#include "display/Form1.h"

namespace {

bool fareCell(int cell) {
    return cell >= 1 && cell <= kFareCells;
}

} // namespace

void Form1Cells::ResetDegit(int cell, bool lampTest) {
    if (fareCell(cell))
        form_.Degit(cell)->ResetDegit(lampTest);
}

void Form1Cells::setValue(int cell, const QString& value) {
    if (!fareCell(cell))
        return;
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    // Printing the number back tells plain numbers from codes: "-1" comes back the same and is a
    // number, while "007" comes back as "7" and stays text.
    if (ok && QString::number(n) == value)
        form_.Degit(cell)->setValue(DegitValue(n));
    else
        form_.Degit(cell)->setValue(DegitValue(value));
}

void Form1Cells::setNumber(int cell, qint32 value) {
    if (fareCell(cell))
        form_.Degit(cell)->setValue(DegitValue(qint64(value)));
}

void Form1Cells::setText(int cell, const QString& text) {
    if (fareCell(cell))
        form_.Degit(cell)->setValue(DegitValue(text));
}

void Form1Labels::setCaption(int label, const QString& caption) {
    if (fareCell(label))
        form_.lblSeiriNum(label)->setText(caption);
}

void Form1Labels::setLabelOneFace(Face face) {
    QLabel* l = form_.lblSeiriNum(1);
    // Changing a copy of the label's current font keeps its size and weight; only the family
    // differs.
    QFont f = l->font();
    f.setFamily(face == Face::Number ? DisplayFonts::numberLabels() : DisplayFonts::pGothic());
    l->setFont(f);
}
