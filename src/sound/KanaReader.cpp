#include "sound/KanaReader.h"

#include "sound/NumberReading.h"

#include <QFile>
#include <QStringList>

#include <mecab.h>

#include <algorithm>

namespace {

// MeCab's pronunciation is the ninth feature of the IPA dictionary.
constexpr int kPronunciationField = 8;

} // namespace

const std::vector<std::pair<QString, QString>>& KanaReader::userDictionary() {
    // Longest first, so that お降りの方 wins over お降り.
    static const std::vector<std::pair<QString, QString>> words = [] {
        std::vector<std::pair<QString, QString>> w = {
            {QStringLiteral("お降りの方"), QStringLiteral("おおりのかた")},
            {QStringLiteral("お降りのお客様"), QStringLiteral("おおりのおきゃくさま")},
            {QStringLiteral("お降りの際"), QStringLiteral("おおりのさい")},
            {QStringLiteral("お降り"), QStringLiteral("おおり")},
            {QStringLiteral("お乗りの方"), QStringLiteral("おのりのかた")},
            {QStringLiteral("不自由な方"), QStringLiteral("ふじゆうなかた")},
            {QStringLiteral("ご利用の方"), QStringLiteral("ごりようのかた")},
            {QStringLiteral("後払い"), QStringLiteral("あとばらい")},
            {QStringLiteral("先払い"), QStringLiteral("さきばらい")},
            {QStringLiteral("出口"), QStringLiteral("でぐち")},
            {QStringLiteral("行き先"), QStringLiteral("ゆきさき")},
            {QStringLiteral("行きです"), QStringLiteral("ゆきです")},
            {QStringLiteral("前扉"), QStringLiteral("まえとびら")},
            {QStringLiteral("中扉"), QStringLiteral("なかとびら")},
            {QStringLiteral("後扉"), QStringLiteral("うしろとびら")},
            {QStringLiteral("降車口"), QStringLiteral("こうしゃぐち")},
            {QStringLiteral("乗車口"), QStringLiteral("じょうしゃぐち")},
            {QStringLiteral("両替機"), QStringLiteral("りょうがえき")},
            {QStringLiteral("運賃箱"), QStringLiteral("うんちんばこ")},
            {QStringLiteral("整理券"), QStringLiteral("せいりけん")},
            {QStringLiteral("一日乗車券"), QStringLiteral("いちにちじょうしゃけん")},
            // Names that hold numerals read as numbers otherwise.
            {QStringLiteral("八百屋"), QStringLiteral("やおや")},
            {QStringLiteral("八千代"), QStringLiteral("やちよ")},
            {QStringLiteral("八百万"), QStringLiteral("やおよろず")},
        };
        std::stable_sort(w.begin(), w.end(), [](const auto& a, const auto& b) {
            return a.first.size() > b.first.size();
        });
        return w;
    }();
    return words;
}

KanaReader::Words KanaReader::readUserWords(const QString& path) {
    Words words;
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly) || f.size() > 4 * 1024 * 1024)
        return words;
    const QString text = QString::fromUtf8(f.readAll());
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        qsizetype sep = line.indexOf(QLatin1Char('\t'));
        if (sep < 0)
            sep = line.indexOf(QLatin1Char(','));
        if (sep <= 0)
            continue;
        const QString word = line.left(sep).trimmed().normalized(QString::NormalizationForm_KC);
        const QString kana = toHiragana(line.mid(sep + 1).trimmed());
        if (word.isEmpty() || kana.isEmpty())
            continue;
        words.emplace_back(word, kana);
        if (static_cast<int>(words.size()) >= kMaxUserWords)
            break;
    }
    return words;
}

KanaReader::KanaReader(mecab_t* m, Words words) : mecab_(m), words_(std::move(words)) {
    const Words& builtIn = userDictionary();
    words_.insert(words_.end(), builtIn.begin(), builtIn.end());
    std::stable_sort(words_.begin(), words_.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (size_t i = 0; i < words_.size(); ++i)
        byFirst_[words_[i].first.front()].push_back(i);
}

std::unique_ptr<KanaReader> KanaReader::create(const QString& mecabArgs, QString* error,
                                               const QString& userWordsPath) {
    mecab_t* m = mecab_new2(mecabArgs.toLocal8Bit().constData());
    if (!m) {
        if (error) {
            *error = QString::fromLocal8Bit(mecab_strerror(nullptr));
            if (error->isEmpty())
                *error = QStringLiteral("MeCab or its dictionary cannot be loaded");
        }
        return nullptr;
    }
    // A dictionary of another layout would give no pronunciation field.
    const mecab_dictionary_info_t* info = mecab_dictionary_info(m);
    if (!info || QByteArray(info->charset).toLower().replace('-', "") != "utf8") {
        if (error)
            *error = QStringLiteral("MeCab dictionary is not UTF-8");
        mecab_destroy(m);
        return nullptr;
    }
    return std::unique_ptr<KanaReader>(new KanaReader(m, readUserWords(userWordsPath)));
}

KanaReader::~KanaReader() {
    mecab_destroy(mecab_);
}

QString KanaReader::toHiragana(const QString& katakana) {
    QString s = katakana;
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        if (u == u'ヶ')
            c = QChar(u'が'); // 星見ヶ原, 霞ヶ関: the voice knows no small ke
        else if (u == u'ヵ')
            c = QChar(u'か');
        else if (u >= 0x30A1 && u <= 0x30F4)
            c = QChar(static_cast<char16_t>(u - 0x60));
    }
    return s;
}

QString KanaReader::mecabReading(const QString& text) {
    if (text.isEmpty())
        return {};
    const QByteArray utf8 = text.toUtf8();
    QString out;
    for (const mecab_node_t* node =
             mecab_sparse_tonode2(mecab_, utf8.constData(), static_cast<size_t>(utf8.size()));
         node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        // MeCab drops blanks; English words must stay apart.
        if (node->rlength > node->length)
            out += QLatin1Char(' ');
        const QString surface = QString::fromUtf8(node->surface, node->length);
        const QStringList features = QString::fromUtf8(node->feature).split(QLatin1Char(','));
        // Unknown words carry no pronunciation: the voice gets them as written.
        if (features.size() > kPronunciationField && features[kPronunciationField] != u"*")
            out += toHiragana(features[kPronunciationField]);
        else
            out += toHiragana(surface);
    }
    return out;
}

QString KanaReader::reading(const QString& input) {
    const QString text = input.normalized(QString::NormalizationForm_KC);
    QString out;
    QString plain;
    qsizetype i = 0;
    while (i < text.size()) {
        bool matched = false;
        static const std::vector<size_t> none;
        const auto it = byFirst_.constFind(text[i]);
        for (size_t k : it == byFirst_.cend() ? none : *it) {
            const auto& [word, kana] = words_[k];
            if (QStringView(text).mid(i, word.size()) == word) {
                out += mecabReading(plain);
                plain.clear();
                out += kana;
                i += word.size();
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        qsizetype kanjiLen = 0;
        const QString kanji = NumberReading::kanjiNumeralAt(text, i, &kanjiLen);
        if (kanjiLen > 0) {
            // Read with the counter after it: 三百円 as 300円.
            const QString asDigits = kanji + text.mid(i + kanjiLen, 4);
            qsizetype len = 0;
            const QString number = NumberReading::readAt(asDigits, 0, &len);
            out += mecabReading(plain);
            plain.clear();
            out += number;
            i += kanjiLen + std::max<qsizetype>(0, len - kanji.size());
            continue;
        }
        qsizetype len = 0;
        const QString number = NumberReading::readAt(text, i, &len);
        if (len > 0) {
            out += mecabReading(plain);
            plain.clear();
            out += number;
            i += len;
            continue;
        }
        plain += text[i++];
    }
    out += mecabReading(plain);
    return out;
}
