// The reading the voice gives the selected stop's name, the readings of the
// 読み column corrected, copied and pasted, and the stop spoken as it is
// announced, or its reading alone.
#include "EditorWindow.h"

#include "FittedLabels.h"

#include "ReadingsColumn.h"
#include "RouteFiles.h"
#include "RouteWords.h"
#include "TapePage.h"
#include "companion/AtomicWriter.h"
#include "companion/UserFile.h"
#include "hy3tool/GtfsImport.h"
#include "sound/SoundModuleFile.h"
#include "sound/SpeechEngine.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace edit {

QWidget* EditorWindow::buildReadingsPanel() {
    auto* readings = new QGroupBox(QStringLiteral("読み"));
    auto* form = new QFormLayout(readings);
    // A long name's reading is shortened where it does not fit, and said
    // whole in its tooltip.
    reading_ = new ElidedLabel;
    reading_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    readingSource_ = new ElidedLabel;
    speakButton_ = new QPushButton(QStringLiteral("読み上げ(&P)"));
    form->addRow(QStringLiteral("音声の読み:"), reading_);
    form->addRow(QStringLiteral("出どころ:"), readingSource_);
    // Corrected in the grid's 読み column, where every stop's reading is in sight.
    auto* correct = new QPushButton(QStringLiteral("読みを修正(&Y)"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(correct);
    buttons->addWidget(speakButton_);
    buttons->addStretch();
    form->addRow(buttons);
    connect(correct, &QPushButton::clicked, this, &EditorWindow::correctReading);
    connect(speakButton_, &QPushButton::clicked, this, &EditorWindow::speak);
    return readings;
}

void EditorWindow::saveImportedReadings() {
    if (path_.isEmpty() || (importedReadings_.empty() && importedEnglish_.empty()))
        return;
    const QString wordsPath = routeWordsPathOf(path_);
    UserFile::Failure e;
    auto existing = UserFile::read(wordsPath, 4 * 1024 * 1024, &e);
    if (!existing && e.error != UserFile::Error::Missing)
        return say(QStringLiteral("%1 を読めないので読みを書きません: %2")
                       .arg(shownName(wordsPath), UserFile::describe(e.error)),
                   true);
    std::vector<std::string> warnings;
    const QByteArray words = gtfs::mergeWords(existing.value_or(QByteArray()), importedReadings_,
                                              warnings, importedEnglish_);
    if (auto why = writeFileAtomically(wordsPath, words))
        return say(QStringLiteral("%1 に読みを書けません: %2").arg(shownName(wordsPath), *why),
                   true);
    importedReadings_.clear();
    importedEnglish_.clear();
    readings_.setWordsFile(wordsPath);
}

SoundModuleFile& EditorWindow::sound() {
    if (!sound_)
        sound_ = std::make_unique<SoundModuleFile>();
    return *sound_;
}

void EditorWindow::showReading() {
    const int row = currentRow();
    if (row < 0 || row >= model_.rowCount())
        return;
    const NameReading* nr = readings_.reading(row);
    if (!nr) {
        reading_->setFullText(
            QStringLiteral("（読みを作れません: %1）").arg(readings_.readerError()));
        readingSource_->setFullText({});
        return;
    }
    if (nr->written.isEmpty()) {
        reading_->setFullText({});
        readingSource_->setFullText({});
        return;
    }
    reading_->setFullText(nr->written);
    // A reading to check is marked as such, whatever its source.
    const QString source = ReadingsModel::sourceText(nr->source);
    readingSource_->setFullText(nr->check ? source + QStringLiteral("（要確認）") : source);
    readingSource_->setStyleSheet(nr->check ? QStringLiteral("color: #b00000;") : QString());
}

void EditorWindow::correctReading() {
    pages_->setCurrentIndex(0);
    readingsColumn_->editCurrent();
}

bool EditorWindow::inReadings() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == readingsColumn_ || readingsColumn_->isAncestorOf(focus));
}

void EditorWindow::copyReadings() {
    CellBlock block;
    for (int row : readingsColumn_->selectedRows())
        block.push_back({readings_.data(readings_.index(row, 0), Qt::DisplayRole).toString()});
    if (block.empty())
        return;
    QApplication::clipboard()->setText(formatTsv(block));
    say(QStringLiteral("読み%1件をコピーしました").arg(block.size()));
}

void EditorWindow::clearReadings() {
    std::vector<std::pair<int, QString>> rows;
    for (int row : readingsColumn_->selectedRows())
        rows.emplace_back(row, QString());
    const int steps = model_.undoStack().count();
    if (readings_.setReadings(rows) && model_.undoStack().count() == steps)
        say(QStringLiteral("消す読みはありません（この路線の読みファイルにない読みです）"));
}

void EditorWindow::pasteReadings() {
    const auto block = clipboardBlock();
    if (!block || block->empty())
        return;
    const int first = std::max(readingsColumn_->currentIndex().row(), 0);
    if (first + static_cast<int>(block->size()) > model_.rowCount())
        return say(QStringLiteral("貼り付ける読み%1件が最後の停留所を越えます（あと%2件）")
                       .arg(block->size())
                       .arg(model_.rowCount() - first),
                   true);
    std::vector<std::pair<int, QString>> rows;
    for (const QStringList& cells : *block) {
        if (cells.size() > 1)
            return say(QStringLiteral("読みの列には一列だけ貼り付けられます"), true);
        rows.emplace_back(first + static_cast<int>(rows.size()), cells.value(0));
    }
    readings_.setReadings(rows);
}

void EditorWindow::useVoice(std::unique_ptr<SpeechEngine> voice) {
    voice_ = std::move(voice);
}

void EditorWindow::speak() {
    if (onTapePage())
        return speakEntry(tapePage_->currentRow());
    const int row = currentRow();
    if (row < 0 || row >= model_.rowCount())
        return;
    if (!voice_)
        voice_ = sound().backend().makeSpeechEngine();
    if (!voice_)
        return say(QStringLiteral("音声を使えません"), true);
    voice_->setRouteWordsFile(routeWordsPathOf(path_));
    // With the route's stops, as the reading shown beside the button is made
    // and as the route set hands them to the voice: 八橋 on an Akita route is
    // やばせ there too.
    QStringList names;
    for (int i = 0; i < model_.rowCount(); ++i)
        names << model_.cellText(i, kNameColumn);
    voice_->setRouteStops(names);
    // In the 読み column, the reading alone: the one being typed when it is
    // kana, else the one shown.
    if (inReadings()) {
        const auto* typed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (typed && !typed->text().trimmed().isEmpty() && !checkReading(typed->text()))
            return void(voice_->speak(typed->text().trimmed()));
        if (const NameReading* nr = readings_.reading(row); nr && !nr->kana.isEmpty())
            return void(voice_->speak(nr->kana));
    }
    // As the stop is announced on the way to it: by its own entry of the
    // announcements when they have one, the simulator's words.
    for (int e = 0; e < tapeModel_.rowCount(); ++e)
        if (tapeModel_.stopOf(e) == row + 1 &&
            !tapeModel_.entries()[static_cast<size_t>(e)].Text.isEmpty())
            return speakEntry(e);
    voice_->speak(QStringLiteral("次は、%1です。").arg(model_.cellText(row, kNameColumn)));
}

} // namespace edit
