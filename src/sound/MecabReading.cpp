#include "sound/MecabReading.h"

#include "sound/GazetteerData.h"

#include <QByteArray>
#include <QFile>
#include <QStringView>

#include <mecab.h>

#include <algorithm>

using namespace Reading;

namespace {

// MeCab's pronunciation is the ninth feature of the IPA dictionary, its
// reading (in the kana a name is written with) the eighth.
constexpr int kPronunciationField = 8;
constexpr int kReadingField = 7;

// The pronunciation (katakana) with the ヅ and ヂ its reading spells (貝塚 かいづか,
// 樋爪 ひづめ): they sound as ズ and ジ, and the pronunciation writes them so,
// but a name's kana keep them. The two differ otherwise only in long vowels,
// one kana for one, so the spelling is taken where the lengths agree.
QString spelling(const QString& pronunciation, const QString& reading) {
    if (reading.size() != pronunciation.size())
        return pronunciation;
    QString out = pronunciation;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if ((reading[i] == u'ヅ' && out[i] == u'ズ') || (reading[i] == u'ヂ' && out[i] == u'ジ'))
            out[i] = reading[i];
    }
    return out;
}

// Words before の方 that make it a direction (前の方へ, こちらの方), not a
// person (車椅子の方, お降りの方).
bool isDirectionWord(const QString& w) {
    static const QStringList words = {
        QStringLiteral("前"),     QStringLiteral("後ろ"),   QStringLiteral("後"),
        QStringLiteral("奥"),     QStringLiteral("中"),     QStringLiteral("上"),
        QStringLiteral("下"),     QStringLiteral("右"),     QStringLiteral("左"),
        QStringLiteral("手前"),   QStringLiteral("先"),     QStringLiteral("横"),
        QStringLiteral("隣"),     QStringLiteral("外"),     QStringLiteral("内"),
        QStringLiteral("北"),     QStringLiteral("南"),     QStringLiteral("東"),
        QStringLiteral("西"),     QStringLiteral("こちら"), QStringLiteral("そちら"),
        QStringLiteral("あちら"), QStringLiteral("どちら"), QStringLiteral("向こう"),
        QStringLiteral("反対"),   QStringLiteral("窓"),     QStringLiteral("通路"),
        QStringLiteral("出口"),   QStringLiteral("入口"),   QStringLiteral("車内")};
    return words.contains(w);
}

} // namespace

bool isNoun(const Token& t) {
    return t.features.value(0) == u"名詞" && t.features.value(1) != u"非自立" &&
           t.features.value(1) != u"代名詞";
}

bool isPlace(const Token& t) {
    static const QStringList facilities = {
        QStringLiteral("団地"), QStringLiteral("住宅"), QStringLiteral("温泉"),
        QStringLiteral("丁目"), QStringLiteral("駅"),   QStringLiteral("公園"),
        QStringLiteral("病院"), QStringLiteral("学校"), QStringLiteral("神社")};
    if (t.features.value(0) != u"名詞")
        return false;
    if (t.features.value(1) == u"固有名詞" || t.features.value(2) == u"地域")
        return true;
    // 仙台坂上, 赤羽橋下: a slope or a bridge is a place of its own.
    if (t.features.value(1) == u"接尾" && (t.surface == u"坂" || t.surface == u"橋"))
        return true;
    return std::any_of(facilities.begin(), facilities.end(),
                       [&](const QString& f) { return t.surface.endsWith(f); });
}

bool endsInNo(const Token* t) {
    return t && !t->surface.isEmpty() && QStringView(u"ノのヶケ").contains(t->surface.back());
}

bool isGivenName(const Token& t) {
    return t.features.value(2) == u"人名" && t.features.value(3) == u"名";
}

qsizetype kanjiBefore(const std::vector<Token>& t, size_t k) {
    qsizetype n = 0;
    while (k > 0 && allKanji(t[k - 1].surface)) {
        n += t[k - 1].surface.size();
        --k;
    }
    return n;
}

std::unique_ptr<MecabReading> MecabReading::create(const QString& mecabArgs, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    QString args = mecabArgs;
    if (args.isEmpty()) {
        const QString dir = QString::fromLatin1(kIpadicDir);
        if (!QFile::exists(dir + QStringLiteral("/sys.dic")))
            return fail(QStringLiteral("MeCab's IPA dictionary in UTF-8 is missing from %1 "
                                       "(Debian package mecab-ipadic-utf8)")
                            .arg(dir));
        args = QStringLiteral("-d ") + dir;
    }
    // A model, so that a lattice of its own can give the analyses after the
    // best one; the tagger from it parses as mecab_new would.
    mecab_model_t* model = mecab_model_new2(args.toLocal8Bit().constData());
    mecab_t* m = model ? mecab_model_new_tagger(model) : nullptr;
    if (!m) {
        if (model)
            mecab_model_destroy(model);
        const QString why = QString::fromLocal8Bit(mecab_strerror(nullptr));
        return fail(why.isEmpty() ? QStringLiteral("MeCab or its dictionary cannot be loaded")
                                  : why);
    }
    // Another dictionary (jumandic, unidic) has its pronunciation elsewhere or
    // none: every kanji would pass to the voice unread.
    const mecab_dictionary_info_t* info = mecab_dictionary_info(m);
    bool layout = info && QByteArray(info->charset).toLower().replace('-', "") == "utf8";
    if (layout) {
        const QByteArray probe = QStringLiteral("駅").toUtf8();
        const char* f =
            mecab_sparse_tostr2(m, probe.constData(), static_cast<size_t>(probe.size()));
        const QStringList fields = QString::fromUtf8(f ? f : "")
                                       .section(QLatin1Char('\t'), 1)
                                       .section(QLatin1Char('\n'), 0, 0)
                                       .split(QLatin1Char(','));
        layout = fields.size() > kPronunciationField && fields[kPronunciationField - 1] == u"エキ";
    }
    if (!layout) {
        mecab_destroy(m);
        mecab_model_destroy(model);
        return fail(QStringLiteral("MeCab's dictionary is not the IPA dictionary in UTF-8"));
    }
    return std::unique_ptr<MecabReading>(new MecabReading(model, m));
}

MecabReading::MecabReading(mecab_model_t* model, mecab_t* m)
    : model_(model), mecab_(m), lattice_(mecab_model_new_lattice(model)) {}

MecabReading::~MecabReading() {
    if (lattice_)
        mecab_lattice_destroy(lattice_);
    mecab_destroy(mecab_);
    mecab_model_destroy(model_);
}

std::optional<long> MecabReading::otherReading(const QString& word, const QString& kana) {
    if (!lattice_)
        return std::nullopt;
    const QByteArray utf8 = word.toUtf8();
    mecab_lattice_set_sentence2(lattice_, utf8.constData(), static_cast<size_t>(utf8.size()));
    std::optional<long> own;
    std::vector<std::pair<long, QString>> entries;
    for (const mecab_node_t* node =
             mecab_model_lookup(model_, utf8.constData(), utf8.constData() + utf8.size(), lattice_);
         node; node = node->bnext) {
        if (node->length != static_cast<unsigned int>(utf8.size()))
            continue;
        const QStringList f = QString::fromUtf8(node->feature).split(QLatin1Char(','));
        if (f.size() <= kPronunciationField || f[kPronunciationField] == u"*")
            continue;
        const QString k = toHiragana(f[kPronunciationField]);
        if (k == kana)
            own = std::min(own.value_or(node->wcost), static_cast<long>(node->wcost));
        else
            entries.emplace_back(node->wcost, k);
    }
    mecab_lattice_clear(lattice_);
    if (!own || entries.empty())
        return std::nullopt;
    long least = entries[0].first - *own;
    for (const auto& e : entries)
        least = std::min(least, e.first - *own);
    return least;
}

std::vector<MecabReading::Analysis> MecabReading::analyses(const QString& text, int most) {
    std::vector<Analysis> out;
    if (!lattice_ || most <= 0)
        return out;
    const QByteArray utf8 = text.toUtf8();
    mecab_lattice_set_sentence2(lattice_, utf8.constData(), static_cast<size_t>(utf8.size()));
    mecab_lattice_set_request_type(lattice_, MECAB_NBEST);
    if (!mecab_parse_lattice(mecab_, lattice_))
        return out;
    do {
        Analysis a;
        const mecab_node_t* before = nullptr;
        for (const mecab_node_t* node = mecab_lattice_get_bos_node(lattice_); node;
             node = node->next) {
            // The path's cost: its words' and the joins between them.
            if (before)
                a.cost += mecab_model_transition_cost(model_, before->rcAttr, node->lcAttr);
            a.cost += node->wcost;
            before = node;
            if (node->stat != MECAB_NOR_NODE && node->stat != MECAB_UNK_NODE)
                continue;
            const QStringList f = QString::fromUtf8(node->feature).split(QLatin1Char(','));
            a.kana += f.size() > kPronunciationField && f[kPronunciationField] != u"*"
                          ? toHiragana(f[kPronunciationField])
                          : QString::fromUtf8(node->surface, node->length);
        }
        out.push_back(std::move(a));
    } while (static_cast<int>(out.size()) < most && mecab_lattice_next(lattice_));
    mecab_lattice_clear(lattice_);
    return out;
}

std::vector<Token> MecabReading::tokens(const QString& text, Trace* trace) {
    const QByteArray utf8 = text.toUtf8();
    std::vector<Token> tokens;
    for (const mecab_node_t* node =
             mecab_sparse_tonode2(mecab_, utf8.constData(), static_cast<size_t>(utf8.size()));
         node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        Token t;
        t.surface = QString::fromUtf8(node->surface, node->length);
        t.features = QString::fromUtf8(node->feature).split(QLatin1Char(','));
        // MeCab drops blanks; words must stay apart.
        t.blankBefore = node->rlength > node->length;
        if (t.features.size() > kPronunciationField && t.features[kPronunciationField] != u"*")
            t.kana = toHiragana(
                spelling(t.features[kPronunciationField], t.features.value(kReadingField)));
        if (t.features.size() > kReadingField && t.features[kReadingField] != u"*")
            t.written = toHiragana(t.features[kReadingField]);
        // A word the dictionary does not hold is read from its kanji alone.
        if (trace)
            trace->note(node->stat == MECAB_UNK_NODE &&
                                std::any_of(t.surface.begin(), t.surface.end(), isKanji)
                            ? Source::Guess
                            : Source::Dictionary);
        tokens.push_back(std::move(t));
    }
    return tokens;
}

void MecabReading::readUnknown(std::vector<Token>& tokens, Trace* trace) {
    // Reading a kanji alone parses again, which reuses the nodes tokens()
    // read: their words are copies by now.
    for (size_t k = 0; k < tokens.size(); ++k) {
        Token& t = tokens[k];
        if (t.kana.isEmpty() || t.kana.contains(u'々')) {
            if (trace && std::any_of(t.surface.begin(), t.surface.end(), isKanji))
                trace->note(Source::Guess);
            t.kana = unknownReading(t.surface);
            t.written.clear();
        }
        // A repeat mark the dictionary left on its own repeats the kanji before it.
        if (t.surface.startsWith(u'々') && k > 0 && isKanji(tokens[k - 1].surface.back())) {
            t.kana.prepend(kanjiReading(tokens[k - 1].surface.back()));
            t.written.clear();
        }
    }
}

MecabReading::Split MecabReading::splitsAWord(const QString& text, qsizetype at, qsizetype length) {
    const QByteArray utf8 = text.mid(at, length + 8).toUtf8();
    qsizetype pos = 0;
    for (const mecab_node_t* node =
             mecab_sparse_tonode2(mecab_, utf8.constData(), static_cast<size_t>(utf8.size()));
         node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        const qsizetype blank = node->rlength - node->length;
        const qsizetype start =
            pos + QString::fromUtf8(node->surface - blank, static_cast<qsizetype>(blank)).size();
        const qsizetype end = start + QString::fromUtf8(node->surface, node->length).size();
        if (start < length - 1 && end > length)
            return Split::Crosses;
        if (start == length - 1 && end > length)
            return Split::SuffixRunsOn;
        if (start >= length)
            break;
        pos = end;
    }
    return Split::No;
}

MecabReading::WordKind MecabReading::wordKind(const QString& word) {
    const QByteArray utf8 = word.toUtf8();
    int nodes = 0;
    WordKind kind = WordKind::Other;
    for (const mecab_node_t* node =
             mecab_sparse_tonode2(mecab_, utf8.constData(), static_cast<size_t>(utf8.size()));
         node; node = node->next) {
        if (node->stat != MECAB_NOR_NODE && node->stat != MECAB_UNK_NODE)
            continue;
        ++nodes;
        const QStringList f = QString::fromUtf8(node->feature).split(QLatin1Char(','));
        if (node->stat != MECAB_NOR_NODE)
            kind = WordKind::Other;
        else if (f.value(0) == u"名詞" && f.value(1) == u"固有名詞" && f.value(2) == u"地域")
            kind = WordKind::Place;
        else if (f.value(0) != u"名詞" || (f.value(1) != u"固有名詞" && f.value(1) != u"接尾"))
            kind = WordKind::Common;
        else
            kind = WordKind::Other;
    }
    return nodes == 1 ? kind : WordKind::Other;
}

bool MecabReading::headedWordAt(const QString& text, qsizetype* length) {
    const QByteArray utf8 = text.left(12).toUtf8();
    for (const mecab_node_t* node =
             mecab_sparse_tonode2(mecab_, utf8.constData(), static_cast<size_t>(utf8.size()));
         node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE)
            continue;
        if (node->stat != MECAB_NOR_NODE)
            return false;
        const QString surface = QString::fromUtf8(node->surface, node->length);
        const QStringList f = QString::fromUtf8(node->feature).split(QLatin1Char(','));
        *length = surface.size();
        // 高前 of 東高前 is a school's front, no name.
        return allKanji(surface) && !surface.endsWith(u'前') && f.value(0) == u"名詞" &&
               (f.value(1) == u"一般" || f.value(1) == u"固有名詞");
    }
    return false;
}

qsizetype MecabReading::properNounAt(const QString& text, qsizetype i) {
    const QByteArray utf8 = text.mid(i, 12).toUtf8();
    for (const mecab_node_t* node =
             mecab_sparse_tonode2(mecab_, utf8.constData(), static_cast<size_t>(utf8.size()));
         node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE)
            continue;
        if (node->stat != MECAB_NOR_NODE || node->rlength != node->length)
            return 0;
        const QStringList f = QString::fromUtf8(node->feature).split(QLatin1Char(','));
        return f.value(1) == u"固有名詞" ? QString::fromUtf8(node->surface, node->length).size()
                                         : 0;
    }
    return 0;
}

const QHash<QChar, QString>& kanjiSounds() {
    static const QHash<QChar, QString> list = [] {
        QHash<QChar, QString> h;
        for (const auto& [k, kana] : readList(QStringLiteral(":/sound/kanji.tsv")))
            if (k.size() == 1)
                h.insert(k.front(), kana);
        return h;
    }();
    return list;
}

QString MecabReading::kanjiReading(QChar kanji) {
    if (const auto it = kanjiCache_.constFind(kanji); it != kanjiCache_.cend())
        return *it;
    // The dictionary's best reading of the character alone: what its entry
    // as a one-character word says.
    const QByteArray utf8 = QString(kanji).toUtf8();
    QString kana;
    for (const mecab_node_t* node =
             mecab_sparse_tonode2(mecab_, utf8.constData(), static_cast<size_t>(utf8.size()));
         node; node = node->next) {
        if (node->stat != MECAB_NOR_NODE)
            continue;
        const QStringList f = QString::fromUtf8(node->feature).split(QLatin1Char(','));
        if (f.size() > kPronunciationField && f[kPronunciationField] != u"*")
            kana += toHiragana(f[kPronunciationField]);
    }
    // 萢, 鞆: a kanji the dictionary knows only inside words it holds is read
    // as the kanji list says rather than left out.
    if (kana.isEmpty())
        kana = kanjiSounds().value(kanji);
    kanjiCache_.insert(kanji, kana);
    return kana;
}

QString MecabReading::unknownReading(const QString& surface) {
    // A word the dictionary cannot read (頸城): character by character, since
    // a kanji given to the voice comes out as "Chinese letter". A kanji
    // neither the dictionary nor the kanji list can read is left out.
    QString out;
    QString last;
    for (qsizetype i = 0; i < surface.size(); ++i) {
        const QChar c = surface[i];
        if (c == u'々') {
            out += last; // the caller repeats a kanji of the word before
        } else if (c.isHighSurrogate() || c.isLowSurrogate()) {
            last.clear();
        } else if (isKanji(c)) {
            last = kanjiReading(c);
            out += last;
        } else {
            out += toHiragana(QString(c));
        }
    }
    return out;
}

void mendWordClasses(std::vector<Token>& t) {
    for (size_t k = 0; k < t.size(); ++k) {
        Token& tok = t[k];
        const Token* next = k + 1 < t.size() ? &t[k + 1] : nullptr;
        const QString pos = tok.features.value(0);
        // 停まります parses as 停 (停る, トマ) + まり: the stem's reading already
        // holds the okurigana that follows it in the text. Drop the overlap.
        if ((pos == u"動詞" || pos == u"形容詞") && allKanji(tok.surface) && next &&
            !next->surface.isEmpty() && isHiragana(next->surface.front())) {
            for (qsizetype n = tok.kana.size() - 1; n >= 1; --n) {
                if (tok.kana.right(n) == next->surface.left(n)) {
                    tok.kana.chop(n);
                    break;
                }
            }
        }
        // の方 is a person unless a direction or a side comes before it or
        // へ after it.
        if (tok.surface == u"方" && (tok.kana == u"ほう" || tok.kana == u"ほー") && k > 0 &&
            t[k - 1].surface == u"の" && !(next && next->surface.startsWith(u'へ')) &&
            !(k >= 2 && isDirectionWord(t[k - 2].surface)))
            tok.kana = QStringLiteral("かた");
        // 台 after a kana name is だい (みなと台), never the poetic うてな.
        if (tok.surface == u"台" && tok.kana == u"うてな")
            tok.kana = QStringLiteral("だい");
    }
}
