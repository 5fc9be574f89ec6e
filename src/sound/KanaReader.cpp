#include "sound/KanaReader.h"

#include "sound/CompoundReading.h"
#include "sound/Gazetteer.h"
#include "sound/GazetteerData.h"
#include "sound/LatinReading.h"
#include "sound/MecabReading.h"
#include "sound/NameRules.h"
#include "sound/NumberReading.h"
#include "sound/ReadingDoubt.h"

#include <QStringView>

#include <algorithm>

using namespace Reading;

namespace {

bool isPieceEnd(QChar c) {
    return c.isSpace() || c.isPunct();
}

// A street number is a name whose tails may follow: 一丁目上, 3番通, 3号通.
bool isStreetNumber(const QString& number) {
    return number.endsWith(u"丁目") || number.endsWith(u'番') || number.endsWith(u'号');
}

} // namespace

const KanaReader::Words& KanaReader::userDictionary() {
    return builtInWords();
}

const KanaReader::Words& KanaReader::gazetteer() {
    return municipalityList().words;
}

const KanaReader::Words& KanaReader::towns() {
    return townIndex().unique.names;
}

KanaReader::Words KanaReader::readUserWords(const QString& path) {
    return readWordsFile(path);
}

QString KanaReader::toHiragana(const QString& katakana) {
    return Reading::toHiragana(katakana);
}

std::unique_ptr<KanaReader> KanaReader::create(const QString& mecabArgs, QString* error,
                                               const QString& userWordsPath) {
    auto mecab = MecabReading::create(mecabArgs, error);
    if (!mecab)
        return nullptr;
    return std::unique_ptr<KanaReader>(
        new KanaReader(std::move(mecab), readWordsFile(userWordsPath)));
}

KanaReader::KanaReader(std::unique_ptr<MecabReading> mecab, Words words)
    : mecab_(std::move(mecab)), words_(std::make_unique<WordList>(std::move(words))),
      gazetteer_(std::make_unique<Gazetteer>(*mecab_)) {}

KanaReader::~KanaReader() = default;

void KanaReader::setRouteWords(Words words) {
    words_->setRouteWords(std::move(words));
}

void KanaReader::setRouteNames(const QStringList& texts) {
    gazetteer_->setRouteNames(texts);
}

int KanaReader::routePrefecture() const {
    return gazetteer_->prefecture();
}

QList<quint32> KanaReader::routeMunicipalities() const {
    return gazetteer_->municipalityCodes();
}

void KanaReader::setRouteStops(const QStringList& stops) {
    stops_.clear();
    stopsByFirst_.clear();
    stopMunicipalities_.clear();
    for (const QString& raw : stops) {
        QString s = normalised(raw).trimmed();
        // 市役所入口[渋川市]: the bracket is for the eye, in a text as in the name.
        s.truncate(bracketTailStart(s));
        if (s.size() >= 2 && std::any_of(s.begin(), s.end(), isKanji))
            stops_.push_back(std::move(s));
    }
    std::sort(stops_.begin(), stops_.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    stops_.erase(std::unique(stops_.begin(), stops_.end()), stops_.end());
    for (size_t k = 0; k < stops_.size(); ++k)
        stopsByFirst_[stops_[k].front()].push_back(k);
    setRouteNames(stops);
    // A stop whose bracket names its municipality (栄町（三沢）) is read in
    // running text as that municipality reads it, as the review reads it,
    // unless another stop of the same name lies elsewhere or names none.
    for (const QString& raw : stops) {
        const QString s = normalised(raw).trimmed();
        const qsizetype cut = bracketTailStart(s);
        const int m = cut < s.size() ? gazetteer_->bracketMunicipality(s, cut) : -1;
        const QString stop = s.left(cut);
        const auto it = stopMunicipalities_.constFind(stop);
        stopMunicipalities_.insert(stop, it == stopMunicipalities_.cend() || *it == m ? m : -1);
    }
}

qsizetype KanaReader::stopAt(const QString& text, qsizetype i) const {
    // A whole name only: 市場 is no stop inside 新市場 nor 市場通り.
    if (i > 0 && isKanji(text[i - 1]))
        return 0;
    const auto it = stopsByFirst_.constFind(text[i]);
    if (it == stopsByFirst_.cend())
        return 0;
    for (size_t k : *it) {
        const QString& stop = stops_[k];
        const qsizetype end = i + stop.size();
        if (QStringView(text).mid(i, stop.size()) == stop &&
            (end == text.size() || !isKanji(text[end])))
            return stop.size();
    }
    return 0;
}

std::vector<KanaReader::Segment> KanaReader::segmentsIn(int municipality, const QString& text) {
    if (municipality < 0)
        return segments(text);
    Gazetteer::Area route = gazetteer_->area();
    gazetteer_->setMunicipality(municipality);
    std::vector<Segment> out = segments(text);
    gazetteer_->setArea(std::move(route));
    return out;
}

QString KanaReader::sourceName(Source source) {
    switch (source) {
    case Source::Route:
        return QStringLiteral("route");
    case Source::Words:
        return QStringLiteral("words");
    case Source::Gazetteer:
        return QStringLiteral("gazetteer");
    case Source::Dictionary:
        return QStringLiteral("dictionary");
    case Source::Guess:
        break;
    }
    return QStringLiteral("guess");
}

KanaReader::NameReading KanaReader::nameReading(const QString& name) {
    Trace trace;
    trace_ = &trace;
    nameMode_ = true;
    NameReading r;
    // 栄町（三沢） is read as Misawa reads it, さかえちょう, and 栄町（八戸）
    // as Hachinohe does, さかえまち, wherever the route's other stops lie.
    const QString text = normalised(name).trimmed();
    const qsizetype cut = bracketTailStart(text);
    const int municipality = cut < text.size() ? gazetteer_->bracketMunicipality(text, cut) : -1;
    if (const auto published = publishedName(text.left(cut))) {
        r.kana = published->kana;
        r.written = published->kana;
        trace.note(published->source);
        trace.doubt(published->how);
    } else {
        for (const Segment& s : segmentsIn(municipality, name)) {
            r.kana += s.text;
            r.written += s.written;
        }
    }
    nameMode_ = false;
    trace_ = nullptr;
    r.source = trace.weakest();
    for (const char* rule : trace.rules())
        r.rules << QString::fromUtf8(rule);
    r.doubts = trace.doubts();
    r.check = needsCheck(text, r.source, r.rules, r.doubts);
    return r;
}

std::optional<Match> KanaReader::publishedName(const QString& stop) {
    // The route's and the user's words come first, also for a part of a name.
    if (words_->hasOwnWordIn(stop))
        return std::nullopt;
    return gazetteer_->publishedName(stop);
}

std::optional<Match> KanaReader::wordOrPlaceAt(const QString& text, qsizetype i) {
    std::optional<Match> best = words_->longestAt(text, i);
    // The route's and the user's own words are never overridden.
    if (best && (best->source == Source::Route || best->source == Source::Words))
        return best;
    const std::optional<Match> word = best;
    gazetteer_->placeAt(text, i, nameMode_, best, trace_);
    // 西中学校: the town 西中 would cut the school in two; すずかけ地蔵尊: the
    // town 地蔵 a word MeCab's parse is to keep whole.
    if (best && best->source == Source::Gazetteer &&
        (words_->cutsAWord(text, i, best->word.size()) ||
         cutsAKeptWholeWord(text, i, best->word.size())))
        best = word;
    return best;
}

QString KanaReader::readRun(const QString& text, bool afterName, QString* written) {
    if (text.isEmpty())
        return {};
    // Past about two million characters MeCab gives nothing back. Long texts
    // go in pieces, cut after a punctuation mark or blank where there is one,
    // so that few words are split.
    if (text.size() > MecabReading::kPiece) {
        QString out;
        for (qsizetype at = 0; at < text.size();) {
            qsizetype n = std::min(MecabReading::kPiece, text.size() - at);
            if (at + n < text.size()) {
                qsizetype cut = n;
                while (cut > n / 2 && !isPieceEnd(text[at + cut - 1]))
                    --cut;
                n = cut > n / 2 ? cut : n;
                if (text[at + n - 1].isHighSurrogate())
                    --n;
            }
            out += readRun(text.mid(at, n), afterName && at == 0, written);
            at += n;
        }
        return out;
    }
    const NameContext where{afterName, nameMode_, gazetteer_->streetMachi(),
                            &gazetteer_->regionalTails(), trace_};
    std::vector<Token> tokens = mecab_->tokens(text, trace_);
    if (const auto split = splitName({text, tokens, afterName, *mecab_}, where)) {
        QString out = readRun(split->before, afterName, written) + split->kana;
        if (written)
            *written += split->kana;
        return out + readRun(split->after, split->afterAfterName, written);
    }
    if (nameMode_ && trace_) {
        // MeCab's other analyses, and how far behind the best they are.
        const auto all = mecab_->analyses(text, 5);
        for (size_t k = 1; k < all.size(); ++k)
            if (all[k].kana != all[0].kana) {
                trace_->doubt(QStringLiteral("nbest:%1:%2").arg(k).arg(all[k].cost - all[0].cost));
                break;
            }
        for (const Token& t : tokens) {
            if (t.surface.size() < 2 || !allKanji(t.surface))
                continue;
            const auto it = townIndex().regional.constFind(t.surface);
            if (it == townIndex().regional.cend())
                continue;
            const bool agree = std::any_of(it->begin(), it->end(), [&](const RegionalReading& r) {
                return foldedKana(r.kana) == foldedKana(t.kana);
            });
            trace_->doubt(agree ? QStringLiteral("towns:agree") : QStringLiteral("towns:differ"));
        }
        for (const Token& t : tokens)
            if (std::any_of(t.surface.begin(), t.surface.end(), isKanji))
                if (const auto other = mecab_->otherReading(t.surface, t.kana))
                    trace_->doubt(QStringLiteral("homograph:%1:%2").arg(t.surface).arg(*other));
        for (const Token& t : tokens)
            if (t.features.value(1) == u"固有名詞" &&
                std::any_of(t.surface.begin(), t.surface.end(), isKanji))
                trace_->doubt(
                    QStringLiteral("proper:%1/%2").arg(t.features.value(2), t.features.value(3)));
    }
    mecab_->readUnknown(tokens, trace_);
    std::vector<QString> spoken;
    for (const Token& tok : tokens)
        spoken.push_back(tok.kana);
    mendNameWords(tokens, where);
    if (nameMode_)
        readCompoundsBySound(tokens, trace_);
    mendWordClasses(tokens);
    QString out;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token& tok = tokens[k];
        if (tok.blankBefore)
            out += QLatin1Char(' ');
        out += tok.kana;
        // As a person writes it: the dictionary's written reading (こうえん,
        // おおはし) where no rule changed the word, else its kana with the
        // long vowels written out.
        if (written) {
            if (tok.blankBefore)
                *written += QLatin1Char(' ');
            *written += tok.kana == spoken[k] && !tok.written.isEmpty() ? tok.written
                                                                        : writtenKana(tok.kana);
        }
    }
    return out;
}

std::vector<KanaReader::Segment> KanaReader::segments(const QString& input) {
    const QString text = normalised(input);
    std::vector<Segment> segs;
    QString out;
    QString outWritten;
    QString plain;
    // Whether the plain text goes on from a place or a street number, whose
    // tails (上, 下) it may start with.
    bool afterName = false;
    bool plainAfterName = false;
    auto flushPlain = [&] {
        out += readRun(plain, plainAfterName, &outWritten);
        plain.clear();
    };
    auto read = [&](const QString& kana, bool name) {
        flushPlain();
        out += kana;
        outWritten += kana;
        afterName = name;
    };
    // At each place the first stage that knows what stands there reads it;
    // what none knows is gathered in `plain` for MeCab and the rules after it.
    qsizetype i = 0;
    while (i < text.size()) {
        // The text as it is read: a bracketed tail is for the eye.
        if (const qsizetype n = bracketTailAt(text, i); n > 0) {
            flushPlain();
            i += n;
            afterName = false;
            continue;
        }
        // One of the route's stops inside an announcement is read as the
        // stop name it is, as the review reads it.
        if (const qsizetype n = nameMode_ ? 0 : stopAt(text, i); n > 0) {
            const QString stop = text.mid(i, n);
            if (const auto published = publishedName(stop)) {
                read(published->kana, true);
                i += n;
                continue;
            }
            int municipality =
                i + n < text.size() ? gazetteer_->bracketMunicipality(text, i + n) : -1;
            if (municipality < 0)
                municipality = stopMunicipalities_.value(stop, -1);
            nameMode_ = true;
            const std::vector<Segment> name = segmentsIn(municipality, stop);
            nameMode_ = false;
            if (std::none_of(name.begin(), name.end(),
                             [](const Segment& s) { return s.english; })) {
                flushPlain();
                for (const Segment& s : name) {
                    out += s.text;
                    outWritten += s.written;
                }
                afterName = true;
                i += n;
                continue;
            }
        }
        // The words lists, then the gazetteer.
        if (const auto word = wordOrPlaceAt(text, i)) {
            // 上中山, 下八橋: a head alone before the name, as the name rules'
            // heads read it.
            if (!plain.isEmpty()) {
                if (const auto head = headBeforeName(
                        plain, {!out.isEmpty(), nameMode_, false, nullptr, trace_})) {
                    out += *head;
                    outWritten += *head;
                    plain.clear();
                }
            }
            // A name's tails may follow any word but the phrases of announcements.
            read(word->kana, std::none_of(word->word.begin(), word->word.end(), isHiragana));
            i += word->word.size();
            if (trace_) {
                trace_->note(word->source);
                if (!word->how.isEmpty()) {
                    trace_->doubt(word->how);
                    const auto mecab = mecab_->analyses(word->word, 1);
                    if (!mecab.empty() && foldedKana(mecab[0].kana) != foldedKana(word->kana))
                        trace_->doubt(QStringLiteral("mecabDiffers"));
                }
            }
            continue;
        }
        // Latin text and numbers.
        if (const qsizetype n = LatinReading::englishPhraseAt(text, i); n > 0) {
            flushPlain();
            if (!out.isEmpty())
                segs.push_back({out, false, outWritten});
            out.clear();
            outWritten.clear();
            segs.push_back({text.mid(i, n), true, text.mid(i, n)});
            i += n;
            afterName = false;
            continue;
        }
        if (const qsizetype n = LatinReading::wordAt(text, i); n > 0) {
            const QString word = text.mid(i, n);
            const QString loan = LatinReading::loanWord(word);
            read(loan.isEmpty() ? LatinReading::letterNames(word) : loan, false);
            i += n;
            continue;
        }
        qsizetype kanjiLen = 0;
        const QString kanji = NumberReading::kanjiNumeralAt(text, i, &kanjiLen);
        // 六本木 and 三本木 are names, not six trees.
        const qsizetype properLen = kanjiLen > 0 ? mecab_->properNounAt(text, i) : 0;
        if (kanjiLen > 0 && properLen > kanjiLen) {
            if (plain.isEmpty())
                plainAfterName = afterName;
            plain += text.mid(i, properLen);
            i += properLen;
            afterName = false;
            continue;
        }
        if (kanjiLen > 0) {
            // Read with the counter after it: 三百円 as 300円.
            const QString asDigits = kanji + text.mid(i + kanjiLen, 4);
            qsizetype len = 0;
            const QString number = NumberReading::readAt(asDigits, 0, &len);
            const qsizetype used = kanjiLen + std::max<qsizetype>(0, len - kanji.size());
            // 二中前, 一小前: a school by its number is a name, whose tails follow.
            const bool school = nameMode_ && i + used < text.size() &&
                                QStringView(u"中高小").contains(text[i + used]);
            read(number, school || isStreetNumber(text.mid(i, used)));
            i += used;
            continue;
        }
        qsizetype len = 0;
        const QString number = NumberReading::readAt(text, i, &len);
        if (len > 0) {
            read(number, isStreetNumber(text.mid(i, len)));
            i += len;
            continue;
        }
        if (plain.isEmpty())
            plainAfterName = afterName;
        plain += text[i++];
        afterName = false;
    }
    flushPlain();
    if (!out.isEmpty())
        segs.push_back({out, false, outWritten});
    return segs;
}

QString KanaReader::reading(const QString& text) {
    QString out;
    for (const Segment& s : segments(text))
        out += s.text;
    return out;
}
