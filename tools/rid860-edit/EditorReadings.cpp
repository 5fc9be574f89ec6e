// The reading the voice gives the selected stop's name, its correction into
// the route's words file, and the stop spoken as it is announced.
#include "EditorWindow.h"

#include "FittedLabels.h"

#include "RouteFiles.h"
#include "RouteWords.h"
#include "TapePage.h"
#include "companion/AtomicWriter.h"
#include "companion/UserFile.h"
#include "hy3tool/GtfsImport.h"
#include "sound/NameReader.h"
#include "sound/SoundModuleFile.h"
#include "sound/SpeechEngine.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace edit {

namespace {

QString sourceText(ReadingSource source) {
    switch (source) {
    case ReadingSource::Route:
        return QStringLiteral("この路線の読み");
    case ReadingSource::Words:
        return QStringLiteral("利用者の読み");
    case ReadingSource::Gazetteer:
        return QStringLiteral("市区町村名の一覧");
    case ReadingSource::Dictionary:
        return QStringLiteral("辞書");
    case ReadingSource::Guess:
        return QStringLiteral("推測");
    }
    return {};
}

} // namespace

QWidget* EditorWindow::buildReadingsPanel() {
    auto* readings = new QGroupBox(QStringLiteral("読み"));
    auto* form = new QFormLayout(readings);
    // A long name's reading is shortened where it does not fit, and said
    // whole in its tooltip.
    reading_ = new ElidedLabel;
    reading_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    readingSource_ = new ElidedLabel;
    readingEdit_ = new QLineEdit;
    readingEdit_->setPlaceholderText(QStringLiteral("正しい読み（ひらがな）"));
    readingSave_ = new QPushButton(QStringLiteral("読みを登録(&K)"));
    speakButton_ = new QPushButton(QStringLiteral("読み上げ(&P)"));
    form->addRow(QStringLiteral("音声の読み:"), reading_);
    form->addRow(QStringLiteral("出どころ:"), readingSource_);
    form->addRow(QStringLiteral("修正(&Y):"), readingEdit_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(readingSave_);
    buttons->addWidget(speakButton_);
    buttons->addStretch();
    form->addRow(buttons);
    connect(readingSave_, &QPushButton::clicked, this, &EditorWindow::saveReading);
    connect(readingEdit_, &QLineEdit::returnPressed, this, &EditorWindow::saveReading);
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
    if (reader_)
        reader_->setRouteWordsFile(wordsPath);
    showReading();
}

SoundModuleFile& EditorWindow::sound() {
    if (!sound_)
        sound_ = std::make_unique<SoundModuleFile>();
    return *sound_;
}

NameReader* EditorWindow::reader() {
    if (!reader_ && readerError_.isEmpty()) {
        reader_ = sound().backend().makeNameReader(&readerError_);
        if (!reader_ && readerError_.isEmpty())
            readerError_ = QStringLiteral("辞書を読み込めません");
        if (reader_)
            reader_->setRouteWordsFile(routeWordsPathOf(path_));
    }
    return reader_.get();
}

void EditorWindow::showReading() {
    const int row = currentRow();
    if (row < 0 || row >= model_.rowCount())
        return;
    const QString name = model_.cellText(row, kNameColumn);
    NameReader* r = reader();
    if (!r) {
        reading_->setFullText(QStringLiteral("（読みを作れません: %1）").arg(readerError_));
        readingSource_->setFullText({});
        return;
    }
    if (name.isEmpty()) {
        reading_->setFullText({});
        readingSource_->setFullText({});
        return;
    }
    // As the program will read it: with the place names of the whole route,
    // which tell where it runs.
    QStringList names;
    for (int i = 0; i < model_.rowCount(); ++i)
        names << model_.cellText(i, kNameColumn);
    if (names != readerStops_) {
        r->setRouteStops(names);
        readerStops_ = std::move(names);
    }
    const NameReading nr = r->nameReading(name);
    reading_->setFullText(nr.written);
    // A reading to check is marked as such, whatever its source.
    readingSource_->setFullText(nr.check ? sourceText(nr.source) + QStringLiteral("（要確認）")
                                         : sourceText(nr.source));
    readingSource_->setStyleSheet(nr.check ? QStringLiteral("color: #b00000;") : QString());
}

void EditorWindow::saveReading() {
    const int row = currentRow();
    if (row < 0 || row >= model_.rowCount())
        return;
    const QString name = model_.cellText(row, kNameColumn);
    const QString kana = readingEdit_->text();
    if (name.isEmpty())
        return say(QStringLiteral("停留所名がないので読みを登録できません"), true);
    if (path_.isEmpty())
        return say(
            QStringLiteral("先に路線を保存してください（読みは路線のファイルの隣に書きます）"),
            true);
    if (auto why = checkReading(kana))
        return say(*why, true);
    const QString wordsPath = routeWordsPathOf(path_);
    UserFile::Failure e;
    auto existing = UserFile::read(wordsPath, 4 * 1024 * 1024, &e);
    if (!existing && e.error != UserFile::Error::Missing)
        return say(QStringLiteral("%1 を読めません: %2")
                       .arg(shownName(wordsPath), UserFile::describe(e.error)),
                   true);
    if (auto why = writeFileAtomically(wordsPath,
                                       setWordReading(existing.value_or(QByteArray()), name, kana)))
        return say(QStringLiteral("%1 に書けません: %2").arg(shownName(wordsPath), *why), true);
    if (reader_)
        reader_->setRouteWordsFile(wordsPath);
    readingEdit_->clear();
    showReading();
    say(QStringLiteral("「%1」の読みを %2 に登録しました").arg(name, shownName(wordsPath)));
    // The reading is done with: the keys go back to the stops.
    grid_->setFocus();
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
    // As the stop is announced on the way to it: by its own entry of the
    // announcements when they have one, the simulator's words.
    for (int e = 0; e < tapeModel_.rowCount(); ++e)
        if (tapeModel_.stopOf(e) == row + 1 &&
            !tapeModel_.entries()[static_cast<size_t>(e)].Text.isEmpty())
            return speakEntry(e);
    voice_->speak(QStringLiteral("次は、%1です。").arg(model_.cellText(row, kNameColumn)));
}

} // namespace edit
