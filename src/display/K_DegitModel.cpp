/*
 * Holds the properties of a digit display and works out which characters it shows and where. Each
 * setter stores its value within limits and returns whether the caller should redraw; the format
 * setters for fill, zero mode and shift return false, so their effect appears with the next
 * redraw. For a redraw, drawing() takes the text from displayText(), which replaces zero values,
 * pads and shifts in that order. Stored properties go through writeProperties and readProperties,
 * which bypass the setters and their limits.
 */
#include "display/K_DegitModel.h"

#include "display/DegitFace.h"

#include <cmath>

bool K_DegitModel::setBaseForeColor(ColorRef c) {
    baseForeColor_ = c;
    mark(Prop::BaseForeColor);
    return true;
}

bool K_DegitModel::setDegitForeColor(ColorRef c) {
    degitForeColor_ = c;
    mark(Prop::DegitForeColor);
    return true;
}

// The upper limit is the digit count at the time of the call, and a later setKeta does not apply
// it again, so set Keta first. Negative values are kept.
bool K_DegitModel::setFillZero(qint16 v) {
    fillZero_ = v > keta_ ? keta_ : v;
    mark(Prop::FillZero);
    return false;
}

// Values from 4 up become 0, but negative ones are kept and make substituteZero return the value
// unchanged.
bool K_DegitModel::setZeroMode(qint16 v) {
    zeroMode_ = v >= 4 ? 0 : v;
    mark(Prop::ZeroMode);
    return false;
}

// Leaves at least one position for the text: with Keta 4, a shift of 5 becomes 3 and -1 becomes 0.
bool K_DegitModel::setShift(qint16 v) {
    if (v > keta_ - 1)
        v = static_cast<qint16>(keta_ - 1);
    shift_ = v < 0 ? 0 : v;
    mark(Prop::Shift);
    return false;
}

bool K_DegitModel::setKeta(qint16 v) {
    keta_ = (v <= 0 || v > kMaxKeta) ? 4 : v;
    mark(Prop::Keta);
    return true;
}

bool K_DegitModel::setDegitSize(qint16 v) {
    degitSize_ = (v >= 1 && v <= 3) ? v : 0;
    mark(Prop::DegitSize);
    return true;
}

bool K_DegitModel::setDegitStyle(qint16 v) {
    degitStyle_ = v;
    mark(Prop::DegitStyle);
    return true;
}

bool K_DegitModel::setValue(const DegitValue& v) {
    value_ = v;
    mark(Prop::Value);
    return true;
}

bool K_DegitModel::setUserSet(bool v) {
    userSet_ = v;
    mark(Prop::UserSet);
    return false;
}

bool K_DegitModel::setBackColor(ColorRef c) {
    backColor_ = c;
    mark(Prop::BackColor);
    return true;
}

// Skips both the limits and mark(), and leaves the redraw to the caller.
void K_DegitModel::assignUnchecked(qint16 zeroMode, qint16 shift, qint16 fillZero) {
    zeroMode_ = zeroMode;
    shift_ = shift;
    fillZero_ = fillZero;
}

int K_DegitModel::width() const {
    return DegitFace::sizeClass(degitSize_).pitch * keta_;
}

int K_DegitModel::height() const {
    return DegitFace::sizeClass(degitSize_).height;
}

const std::vector<QString>& K_DegitModel::propertyKeys() {
    // The order must match the Prop enumerators, because both property methods use a Prop as the
    // index into this list.
    static const std::vector<QString> keys = {
        QStringLiteral("BaseForeColor"), QStringLiteral("DegitForeColor"),
        QStringLiteral("FillZero"),      QStringLiteral("ZeroMode"),
        QStringLiteral("Shift"),         QStringLiteral("Keta"),
        QStringLiteral("DegitSize"),     QStringLiteral("DegitStyle"),
        QStringLiteral("Value"),         QStringLiteral("UserSet"),
        QStringLiteral("BackColor")};
    return keys;
}

namespace {

QVariant valueToVariant(const DegitValue& v) {
    return v.isNumber() ? QVariant(qlonglong(v.number())) : QVariant(v.text());
}

// Strings stay text even when they look like numbers, so the two kinds of value survive storing
// and reading. Other types become a whole number if they convert, otherwise their text.
DegitValue valueFromVariant(const QVariant& v) {
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return DegitValue(v.toString());
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    return ok ? DegitValue(qint64(n)) : DegitValue(v.toString());
}

} // namespace

K_DegitModel::PropertyBag K_DegitModel::writeProperties() const {
    // A fresh model supplies the defaults. Properties equal to them are left out, and
    // readProperties fills the gaps from the same defaults.
    const K_DegitModel d;
    PropertyBag bag;
    const auto& keys = propertyKeys();
    auto put = [&](Prop p, QVariant v, bool isDefault) {
        if (!isDefault)
            bag.emplace_back(keys[static_cast<size_t>(p)], std::move(v));
    };
    put(Prop::BaseForeColor, quint32(baseForeColor_), baseForeColor_ == d.baseForeColor_);
    put(Prop::DegitForeColor, quint32(degitForeColor_), degitForeColor_ == d.degitForeColor_);
    put(Prop::FillZero, int(fillZero_), fillZero_ == d.fillZero_);
    put(Prop::ZeroMode, int(zeroMode_), zeroMode_ == d.zeroMode_);
    put(Prop::Shift, int(shift_), shift_ == d.shift_);
    put(Prop::Keta, int(keta_), keta_ == d.keta_);
    put(Prop::DegitSize, int(degitSize_), degitSize_ == d.degitSize_);
    put(Prop::DegitStyle, int(degitStyle_), degitStyle_ == d.degitStyle_);
    put(Prop::Value, valueToVariant(value_), value_ == d.value_);
    put(Prop::UserSet, userSet_, userSet_ == d.userSet_);
    put(Prop::BackColor, quint32(backColor_), backColor_ == d.backColor_);
    return bag;
}

void K_DegitModel::readProperties(const PropertyBag& bag) {
    // Returns a pointer into the bag, or null if the key is absent. With duplicate keys the first
    // entry wins.
    auto find = [&bag](Prop p) -> const QVariant* {
        const QString& key = propertyKeys()[static_cast<size_t>(p)];
        for (const auto& [k, v] : bag)
            if (k == key)
                return &v;
        return nullptr;
    };
    auto colour = [&](Prop p, ColorRef def) {
        const QVariant* v = find(p);
        return v ? static_cast<ColorRef>(v->toUInt()) : def;
    };
    auto int16 = [&](Prop p, qint16 def) {
        const QVariant* v = find(p);
        return v ? static_cast<qint16>(v->toInt()) : def;
    };
    // A property missing from the bag goes back to its default; it does not keep its current
    // value.
    const K_DegitModel d;
    baseForeColor_ = colour(Prop::BaseForeColor, d.baseForeColor_);
    degitForeColor_ = colour(Prop::DegitForeColor, d.degitForeColor_);
    fillZero_ = int16(Prop::FillZero, d.fillZero_);
    zeroMode_ = int16(Prop::ZeroMode, d.zeroMode_);
    shift_ = int16(Prop::Shift, d.shift_);
    keta_ = int16(Prop::Keta, d.keta_);
    degitSize_ = int16(Prop::DegitSize, d.degitSize_);
    degitStyle_ = int16(Prop::DegitStyle, d.degitStyle_);
    const QVariant* v = find(Prop::Value);
    value_ = v ? valueFromVariant(*v) : d.value_;
    const QVariant* u = find(Prop::UserSet);
    userSet_ = u ? u->toBool() : d.userSet_;
    backColor_ = colour(Prop::BackColor, d.backColor_);
}

// Decides how empty text, 0 and -1 appear. Only values for which isNumber() holds count as 0 or
// -1. In mode 2, for example, -1 shows as 0 while 0 itself goes blank; in mode 3 both show as 0,
// and so does empty text.
DegitValue K_DegitModel::substituteZero(const DegitValue& v, int zeroMode) {
    const bool zero = v.isNumber() && v.number() == 0;
    const bool minusOne = v.isNumber() && v.number() == -1;
    switch (zeroMode) {
    case 0:
        return (v.isEmptyText() || zero) ? DegitValue(QString()) : v;
    case 1:
        return (v.isEmptyText() || zero) ? DegitValue(0) : v;
    case 2:
        if (minusOne)
            return DegitValue(0);
        return zero ? DegitValue(QString()) : v;
    case 3:
        return (v.isEmptyText() || zero || minusOne) ? DegitValue(0) : v;
    default:
        return v;
    }
}

namespace {

// A number, or a text that reads as one, as a whole number.
std::optional<qint64> wholeNumber(const DegitValue& v) {
    if (v.isNumber())
        return v.number();
    bool ok = false;
    const double d = v.text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) >= 9.0e18)
        return std::nullopt;
    return std::llround(d);
}

} // namespace

QString K_DegitModel::displayText() const {
    const DegitValue v = substituteZero(value_, zeroMode_);
    QString text = v.text();
    // A negative FillZero pads nothing, as 0 does.
    if (fillZero_ > 0) {
        // Text that is no number, including a value blanked above, is not padded. The sign is
        // added after padding and takes a position of its own: -5 with FillZero 3 gives "-005". A
        // text of "7.6" with FillZero 2 is rounded and gives "08".
        if (const auto n = wholeNumber(v)) {
            const QString digits = QString::number(*n < 0 ? -*n : *n);
            text = (*n < 0 ? QStringLiteral("-") : QString()) +
                   digits.rightJustified(fillZero_, QLatin1Char('0'));
        }
    }
    // Trailing spaces push the digits left, since drawing() aligns the text to the right edge.
    if (shift_ > 0)
        text += QString(shift_, QLatin1Char(' '));
    return text;
}

K_DegitModel::Drawing K_DegitModel::drawing(int surfaceWidth, int charExtra) const {
    Drawing out;
    out.charExtra = charExtra;
    const int advance = DegitFace::sizeClass(degitSize_).pitch + charExtra;
    // Positions beyond the surface would only be clipped away; a Keta read
    // unchecked from stored properties may be far larger than 15.
    const int visible = surfaceWidth / advance + 1;
    // With a pitch of 13, no extra spacing and a surface of 52, visible is 5, so a Keta of 4 gives
    // 4 positions. A negative Keta gives none.
    const int positions = std::min<int>(std::max<int>(keta_, 0), visible);
    out.unlit = QString(positions, QLatin1Char('8'));
    // Text that is too long loses its leading characters: "12345" in 4 positions shows "2345".
    out.lit = displayText().right(positions);
    // Right-aligns the lit text: "12" on a surface of 52 starts at 52 - 26 = 26, over the third
    // unlit digit.
    out.litX = surfaceWidth - DegitFace::textWidth(out.lit, degitSize_, charExtra);
    return out;
}
