/*
 * Carries settings between the file and the running program. On load the bytes become records,
 * which apply hands to the display, the options and the windows; on save, gather collects the same
 * records from them and the writer gets the encoded bytes. SetDefaultOptions belongs before the
 * load, so that a missing file leaves its values standing. An unreadable file sets keepFile_, and
 * later saves then do nothing.
 */
#include "settings/SettingsStore.h"

#include "companion/FareCells.h"
#include "companion/Prompter.h"

#include <exception>

namespace {
// Failure numbers of our own for what is not a refused value.
constexpr int kWriteFailed = 75; // path or file access error
constexpr int kOtherFailure = 5;
} // namespace

SettingsStore::SettingsStore(SettingsPaths paths, OptionsLogic& options, OptionTargetsPort& display,
                             WindowInfoPort& windows, Prompter& prompter, Writer writer)
    : paths_(std::move(paths)), options_(options), display_(display), windows_(windows),
      prompter_(prompter), writer_(std::move(writer)) {}

// Sets just these four options. SetProp comes last because it passes on options_.values(), which
// must already hold them.
void SettingsStore::SetDefaultOptions() {
    options_.set(OptId::Check1, 1);
    options_.set(OptId::Command5_0, static_cast<qint32>(RGB(255, 255, 255)));
    options_.set(OptId::Command5_1, static_cast<qint32>(RGB(192, 255, 192)));
    options_.set(OptId::Command5_2, static_cast<qint32>(RGB(192, 255, 192)));
    display_.showBuiltInPanel();
    SetProp(options_.values(), display_);
}

void SettingsStore::showFailure(int code, const QString& description) {
    prompter_.ask(Prompter::appTitle(),
                  QStringLiteral("エラー Code:%1\r\n内容:%2").arg(code).arg(description),
                  Prompter::Buttons::Ok, Prompter::Icon::None);
}

bool SettingsStore::LoadSettings() {
    QString why;
    const std::optional<QByteArray> bytes = readSettingsBytes(paths_.read, &why);
    if (!bytes) {
        // A file that is there but cannot be read holds the user's settings
        // all the same: the first-start values must not replace it at quit.
        if (!why.isEmpty()) {
            keepFile_ = true;
            showFailure(kWriteFailed,
                        QStringLiteral(
                            "%1 を読み込めません: %2\r\nこの設定ファイルは終了時にも書き換えません")
                            .arg(paths_.read, why));
        }
        // An empty reason means there was no file to read, which counts as success: the
        // first-start values stay and the quit may create the file.
        return why.isEmpty();
    }
    // decodeSettings takes bytes of any length, so a refused value shows up only while apply runs;
    // the steps done before it are not rolled back.
    try {
        apply(decodeSettings(*bytes));
        return true;
    } catch (const SettingsError& e) {
        showFailure(e.code(), e.description());
    } catch (const std::exception& e) {
        showFailure(SettingsError::kInvalidValue, QString::fromUtf8(e.what()));
    }
    return false;
}

void SettingsStore::apply(const SettingsRecords& r) {
    records_ = r;
    const OptionRecord& o = r.options;
    const auto colour = [&](OptId id) { return static_cast<ColorRef>(o.number(id)); };
    const ColorRef back = colour(OptId::Command8_0);
    const ColorRef base = colour(OptId::Command8_1);
    const ColorRef lit = colour(OptId::Command8_2);
    // Cells count from 1 on the display and from 0 in the record: cell 1 takes cells[0], cell 40
    // takes cells[39].
    for (int i = 1; i <= kFareCells; ++i) {
        display_.setCellFormat(i, r.cells[static_cast<size_t>(i - 1)]);
        display_.setCellColours(i, back, base, lit);
        display_.blankCell(i);
    }
    for (int i = 0; i <= 1; ++i)
        display_.setClockColours(i, back, base, lit);
    display_.setStopNameBackColor(colour(OptId::Command9_0));
    display_.setStopNameForeColor(colour(OptId::Command9_1));
    display_.setTsugiwaMode(o.number(OptId::Combo6));
    display_.setTsugiwaColor(colour(OptId::Command9_2));
    display_.setTsugiwaBold(o.number(OptId::Check5) != 0);
    display_.setTsugiwaFontMode(o.number(OptId::Combo5));

    options_.custColors() = r.custColors;
    options_.SetOptionInfo(o, display_);
    windows_.SetCtrlDataInfo(r.ctrl);
    windows_.SetFormInfo(r.form);
    // Has to follow SetOptionInfo, so that values() are those of this record.
    SetProp(options_.values(), display_);
}

// cellCount is not gathered: it keeps its default, the 40 that block 10 is written with.
SettingsRecords SettingsStore::gather() const {
    SettingsRecords r;
    for (int i = 1; i <= kFareCells; ++i)
        r.cells[static_cast<size_t>(i - 1)] = display_.cellFormat(i);
    r.options = options_.GetOptionInfo();
    r.ctrl = windows_.GetCtrlDataInfo();
    r.form = windows_.GetFormInfo();
    r.custColors = options_.custColors();
    return r;
}

void SettingsStore::SaveSettings() {
    if (paths_.write.isEmpty() || keepFile_)
        return;
    // gather finishes before the writer is called, so an exception from it is shown with code 5
    // while the file is still untouched; a writer that returns false gives code 75.
    try {
        records_ = gather();
        QString error;
        if (!writer_(paths_.write, encodeSettings(records_), &error))
            showFailure(kWriteFailed,
                        QStringLiteral("%1 に書き込めません: %2").arg(paths_.write, error));
    } catch (const std::exception& e) {
        showFailure(kOtherFailure, QString::fromUtf8(e.what()));
    }
}
