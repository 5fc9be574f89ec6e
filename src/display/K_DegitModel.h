#pragma once

#include "companion/ColorRef.h"

#include <QString>
#include <QVariant>

#include <bitset>
#include <utility>
#include <variant>
#include <vector>

// What a digit element shows: a number or a text.
class DegitValue {
public:
    DegitValue() = default;
    DegitValue(qint64 n) : v_(n) {}
    DegitValue(int n) : v_(qint64(n)) {}
    DegitValue(const QString& t) : v_(t) {}
    DegitValue(const char* t) : v_(QString::fromUtf8(t)) {}

    bool isNumber() const { return std::holds_alternative<qint64>(v_); }
    qint64 number() const { return std::get<qint64>(v_); }
    QString text() const { return isNumber() ? QString::number(number()) : std::get<QString>(v_); }
    bool isEmptyText() const { return !isNumber() && std::get<QString>(v_).isEmpty(); }
    bool operator==(const DegitValue&) const = default;

private:
    std::variant<qint64, QString> v_{qint64(0)};
};

// The properties of one digit element, their write checks and the drawing
// they produce, apart from any widget.
class K_DegitModel {
public:
    enum class Prop {
        BaseForeColor,
        DegitForeColor,
        FillZero,
        ZeroMode,
        Shift,
        Keta,
        DegitSize,
        DegitStyle,
        Value,
        UserSet,
        BackColor,
        Count_
    };

    static constexpr ColorRef kBaseForeColor = RGB(150, 150, 150);
    static constexpr ColorRef kDegitForeColor = RGB(248, 210, 114);
    static constexpr ColorRef kBackColor = RGB(128, 128, 128);
    static constexpr int kMaxKeta = 15;

    // Each setter applies its write check, marks the property changed and
    // returns whether the element must be redrawn.
    bool setBaseForeColor(ColorRef c);
    bool setDegitForeColor(ColorRef c);
    bool setFillZero(qint16 v);
    bool setZeroMode(qint16 v);
    bool setShift(qint16 v);
    bool setKeta(qint16 v);
    bool setDegitSize(qint16 v);
    bool setDegitStyle(qint16 v);
    bool setValue(const DegitValue& v);
    bool setUserSet(bool v);
    bool setBackColor(ColorRef c);

    // Values that bypass the write checks: the settings dialog's answers.
    void assignUnchecked(qint16 zeroMode, qint16 shift, qint16 fillZero);

    ColorRef BaseForeColor() const { return baseForeColor_; }
    ColorRef DegitForeColor() const { return degitForeColor_; }
    qint16 FillZero() const { return fillZero_; }
    qint16 ZeroMode() const { return zeroMode_; }
    qint16 Shift() const { return shift_; }
    qint16 Keta() const { return keta_; }
    qint16 DegitSize() const { return degitSize_; }
    qint16 DegitStyle() const { return degitStyle_; }
    const DegitValue& Value() const { return value_; }
    bool UserSet() const { return userSet_; }
    ColorRef BackColor() const { return backColor_; }

    bool changed(Prop p) const { return changed_[static_cast<size_t>(p)]; }

    // The element's size by Keta and DegitSize.
    int width() const;
    int height() const;

    // The persisted property set: keys in their order, defaults left out.
    using PropertyBag = std::vector<std::pair<QString, QVariant>>;
    static const std::vector<QString>& propertyKeys();
    PropertyBag writeProperties() const;
    // Missing keys read as defaults; nothing is checked.
    void readProperties(const PropertyBag& bag);

    // The zero substitution of a ZeroMode.
    static DegitValue substituteZero(const DegitValue& v, int zeroMode);
    // The text after zero substitution, leading zeros and shift.
    QString displayText() const;

    // One redraw: the unlit "8"s from x = 0, then the lit text right-aligned
    // to the surface's right edge.
    struct Drawing {
        QString unlit;
        QString lit;
        int litX = 0;
        int y = -1;
        int charExtra = 0;
    };
    Drawing drawing(int surfaceWidth, int charExtra) const;

private:
    void mark(Prop p) { changed_.set(static_cast<size_t>(p)); }

    ColorRef baseForeColor_ = kBaseForeColor;
    ColorRef degitForeColor_ = kDegitForeColor;
    qint16 fillZero_ = 0;
    qint16 zeroMode_ = 0;
    qint16 shift_ = 0;
    qint16 keta_ = 4;
    qint16 degitSize_ = 0;
    qint16 degitStyle_ = 0;
    DegitValue value_;
    bool userSet_ = true;
    ColorRef backColor_ = kBackColor;
    std::bitset<static_cast<size_t>(Prop::Count_)> changed_;
};
