// The reading of a kanji that stands before its okurigana, chosen by the
// kana after it and sometimes by the characters before it.
#include "libs/ravkel/okurigana_rules.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "libs/ravkel/char_tables.h"

namespace ravkel {
namespace {

enum class After { None, KaRow, MaRow, SaRow, AdjectiveEnding };

// One rule: every condition that is set must hold. A set is a list of
// characters; a string list is null-terminated.
struct OkuriganaRule {
    char16_t key;
    const char16_t* next = nullptr;      // the character after the kanji
    const char16_t* second = nullptr;    // the character after that
    const char16_t* prev = nullptr;      // the character before the kanji
    const char16_t* begins = nullptr;    // the text after the kanji begins with it
    const char16_t* const* ends = nullptr;  // the text before the kanji ends with one
    After test = After::None;
    const char16_t* reading = nullptr;
};

constexpr const char16_t* kLatchBefore[] = {u"埒が", u"らちが", u"ラチが", nullptr};
constexpr const char16_t* kFeelingBefore[] = {
    u"夢を", u"欲望を", u"予想を", u"野望を", u"野心を", u"不満を", u"不振を", u"不安を",
    u"反感を", u"敵意を", u"想像を", u"性欲を", u"好意を", u"恐怖を", u"共感を", u"疑惑を",
    u"疑問を", u"疑念を", u"期待を", u"希望を", u"関心を", u"感情を", u"意識を", u"悪意を",
    u"愛着を", u"愛情を", u"望みを", u"憧れを", u"思いを", u"恨みを", u"恐れを", u"疑いを",
    u"怨みを", u"優越感を", u"罪悪感を", u"警戒心を", u"兄弟愛を", u"気持ちを", u"危機感を",
    u"楽観論を", u"違和感を", u"不透明感を", nullptr};

constexpr const char16_t* kGoingBefore[] = {u"去り", u"暮れ", u"消え", u"移り", u"過ぎ", u"散り",
                                             u"老い", u"道", nullptr};
constexpr const char16_t* kEnterBefore[] = {u"気に", u"恐れ", u"恥じ", u"痛み", u"寝", u"立ち", u"押し",
                                            u"分け", u"聞き", u"見", u"消え", nullptr};
constexpr const char16_t* kLieBefore[] = {u"嘘を", u"うそを", u"悪態を", u"溜息を", u"ため息を",
                                          u"溜め息を", nullptr};
constexpr const char16_t* kDrunkBefore[] = {u"酔っ", nullptr};

constexpr char16_t kSaRow[] = u"さしすせそ";
constexpr char16_t kKaRowI[] = u"いかきくけこ";

// Rules in the order they are tried; the rules of one key stand together.
const OkuriganaRule kRules[] = {
    {u'上', u"がげ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｱ"},
    {u'上', u"せっらりるれろ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾉﾎﾞ"},
    {u'下', u"がげ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｻ"},
    {u'下', u"りろ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｵ"},
    {u'下', u"さざしじすずせぜそぞただちぢっらるれ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｸﾀﾞ"},
    {u'付', kKaRowI, nullptr, u"気力紐", nullptr, nullptr, After::None, u"ﾂﾞ"},
    {u'付', kKaRowI, nullptr, nullptr, nullptr, nullptr, After::None, u"ﾂ"},
    {u'付', kSaRow, nullptr, nullptr, nullptr, nullptr, After::None, u"ﾌ"},
    {u'立', u"ただちぢっつづてでと", nullptr, u"先荒重際総逆朝夕目れ手", nullptr, nullptr, After::None, u"ﾀﾞ"},
    {u'立', u"ただちぢっつづてでと", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾀ"},
    {u'交', u"え", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾏｼﾞ"},
    {u'交', u"いうおっ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｶ"},
    {u'交', u"ざじずぜ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾏ"},
    {u'交', u"わ", kSaRow, nullptr, nullptr, nullptr, After::None, u"ｶ"},
    {u'交', u"わ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾏｼﾞ"},
    {u'丸', u"いまみめ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾏﾙ"},
    {u'丸', nullptr, nullptr, nullptr, u"やか", nullptr, After::None, u"ﾏﾛ"},
    {u'円', u"いまみめ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾏﾙ"},
    {u'円', nullptr, nullptr, nullptr, u"やか", nullptr, After::None, u"ﾏﾛ"},
    {u'印', nullptr, nullptr, nullptr, u"する", nullptr, After::None, u"ｲﾝ"},
    {u'印', kSaRow, nullptr, nullptr, nullptr, nullptr, After::None, u"ｼﾙ"},
    {u'開', u"け", nullptr, nullptr, nullptr, nullptr, After::None, u"ｱ"},
    {u'開', nullptr, nullptr, nullptr, nullptr, kLatchBefore, After::None, u"ｱ"},
    {u'開', u"いかがきぎくぐげこ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾋﾗ"},
    {u'降', u"ろ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｵ"},
    {u'降', u"っられ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾌ"},
    {u'降', u"り", u"たてよる", nullptr, nullptr, nullptr, After::None, u"ｵ"},
    {u'降', u"り", u"注", nullptr, nullptr, nullptr, After::None, u"ﾌ"},
    {u'降', nullptr, nullptr, u"でびら", nullptr, nullptr, After::None, u"ｵ"},
    {u'頂', nullptr, nullptr, nullptr, nullptr, nullptr, After::KaRow, u"ｲﾀﾀﾞ"},
    {u'細', u"かや", nullptr, nullptr, nullptr, nullptr, After::None, u"ｺﾏ"},
    {u'細', u"っらりるれろ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾎｿ"},
    {u'細', nullptr, nullptr, nullptr, nullptr, nullptr, After::AdjectiveEnding, u"ﾎｿ"},
    {u'生', u"え", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾊ"},
    {u'生', u"い", nullptr, nullptr, nullptr, nullptr, After::None, u"ｵ"},
    {u'生', u"か", kSaRow, nullptr, nullptr, nullptr, After::None, u"ｲ"},
    {u'生', u"きくけ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｲ"},
    {u'生', u"まみむめもん", nullptr, nullptr, nullptr, nullptr, After::None, u"ｳ"},
    {u'生', u"れ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｳﾏ"},
    {u'生', u"じずぜ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｼｮｰ"},
    {u'弄', u"ばびぶべぼん", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾓﾃｱｿ"},
    {u'臭', nullptr, nullptr, nullptr, nullptr, nullptr, After::None, u"ﾆｵ"},
    {u'抱', u"え", nullptr, nullptr, nullptr, nullptr, After::None, u"ｶｶ"},
    {u'抱', kKaRowI, nullptr, nullptr, nullptr, kFeelingBefore, After::None, u"ｲﾀﾞ"},
    {u'抱', kKaRowI, nullptr, nullptr, nullptr, nullptr, After::None, u"ﾀﾞ"},
    // These two compare the kana themselves (ordinary UTF-16 text).
    {u'同', u"じ", u"たてれ", nullptr, nullptr, nullptr, After::None, u"ﾄﾞｰ"},
    {u'同', u"じ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｵﾅ"},
    {u'空', u"か", u"なに", nullptr, nullptr, nullptr, After::None, u"ﾑﾅ"},
    // 行った and 行って are far more often "went" than "carried out".
    {u'行', u"っ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｲ"},
    // The literary ゆく: after a verb's stem, and in set words.
    {u'行', u"かきくけこ", nullptr, nullptr, nullptr, kGoingBefore, After::None, u"ﾕ"},
    {u'行', nullptr, nullptr, nullptr, u"く末", nullptr, After::None, u"ﾕ"},
    {u'行', nullptr, nullptr, nullptr, u"く手", nullptr, After::None, u"ﾕ"},
    {u'行', nullptr, nullptr, nullptr, u"く方", nullptr, After::None, u"ﾕ"},
    // 気に入る, 恐れ入る: いる after these, not はいる.
    {u'入', u"っらりるろ", nullptr, nullptr, nullptr, kEnterBefore, After::None, u"ｲ"},
    {u'吐', kKaRowI, nullptr, nullptr, nullptr, kLieBefore, After::None, u"ﾂ"},
    {u'払', u"いうえおっわ", nullptr, nullptr, nullptr, kDrunkBefore, After::None, u"ﾊﾟﾗ"},
    {u'惚', u"れ", nullptr, u"見", nullptr, nullptr, After::None, u"ﾄ"},
    {u'惚', u"け", nullptr, u"寝", nullptr, nullptr, After::None, u"ﾎﾞ"},
    {u'映', u"え", nullptr, u"見夕", nullptr, nullptr, After::None, u"ﾊﾞ"},
    // The second kana tells the verb from the adjective (強いる, 愛して).
    {u'強', u"い", u"らるれろてた", nullptr, nullptr, nullptr, After::None, u"ｼ"},
    {u'愛', u"し", u"てたまなあょろ", nullptr, nullptr, nullptr, After::None, u"ｱｲ"},
    {u'楽', u"し", u"てた", nullptr, nullptr, nullptr, After::None, u"ﾗｸ"},
    {u'楽', u"さすせ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾗｸ"},
    {u'欲', u"し", u"てた", nullptr, nullptr, nullptr, After::None, u"ﾎｯ"},
    {u'滑', u"ら", u"か", nullptr, nullptr, nullptr, After::None, u"ﾅﾒ"},
    // 汚す is よごす far more often than けがす.
    {u'汚', u"さしすせそ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾖｺﾞ"},
    // The second part of a compound takes the voiced sound (手助け, 小遣い).
    {u'伏', u"せ", nullptr, u"ち", nullptr, nullptr, After::None, u"ﾌﾞ"},
    {u'切', u"り", nullptr, u"ん", nullptr, nullptr, After::None, u"ｷﾞ"},
    {u'初', u"め", nullptr, u"き出", nullptr, nullptr, After::None, u"ｿﾞ"},
    {u'助', u"け", nullptr, u"手", nullptr, nullptr, After::None, u"ﾀﾞｽ"},
    {u'叩', u"き", nullptr, u"袋", nullptr, nullptr, After::None, u"ﾀﾞﾀ"},
    {u'帰', u"り", nullptr, u"日朝里", nullptr, nullptr, After::None, u"ｶﾞｴ"},
    {u'引', u"き", nullptr, u"値割", nullptr, nullptr, After::None, u"ﾋﾞ"},
    {u'張', u"っらりるれろ", nullptr, u"欲頑威", nullptr, nullptr, After::None, u"ﾊﾞ"},
    {u'張', u"っらりるれろ", nullptr, u"っ", nullptr, nullptr, After::None, u"ﾊﾟ"},
    {u'振', u"り", nullptr, u"身素羽手し", nullptr, nullptr, After::None, u"ﾌﾞ"},
    {u'敷', u"き", nullptr, u"下", nullptr, nullptr, After::None, u"ｼﾞ"},
    {u'書', u"き", nullptr, u"下手落肩条え", nullptr, nullptr, After::None, u"ｶﾞ"},
    {u'替', u"え", nullptr, u"両着", nullptr, nullptr, After::None, u"ｶﾞ"},
    {u'止', u"め", nullptr, u"口歯足", nullptr, nullptr, After::None, u"ﾄﾞ"},
    {u'減', u"り", nullptr, u"目", nullptr, nullptr, After::None, u"ﾍﾞ"},
    {u'積', u"み", nullptr, u"下山", nullptr, nullptr, After::None, u"ﾂﾞ"},
    {u'繰', u"り", nullptr, u"金", nullptr, nullptr, After::None, u"ｸﾞ"},
    {u'詰', u"め", nullptr, u"缶箱瓶袋", nullptr, nullptr, After::None, u"ﾂﾞ"},
    {u'説', kKaRowI, nullptr, u"口", nullptr, nullptr, After::None, u"ﾄﾞ"},
    {u'走', u"っらりるれろ", nullptr, u"っ口", nullptr, nullptr, After::None, u"ﾊﾞｼ"},
    {u'通', u"り", nullptr, u"素元定字示", nullptr, nullptr, After::None, u"ﾄﾞｵ"},
    {u'造', u"り", nullptr, u"荷手", nullptr, nullptr, After::None, u"ﾂﾞｸ"},
    {u'作', u"っらりるれろ", nullptr, u"手形", nullptr, nullptr, After::None, u"ﾂﾞｸ"},
    {u'遣', u"いうえわっ", nullptr, u"小気心葉名駄", nullptr, nullptr, After::None, u"ﾂﾞｶ"},
    {u'使', u"い", nullptr, u"駄", nullptr, nullptr, After::None, u"ﾂﾞｶ"},
    {u'倒', u"れし", nullptr, u"共棋け", nullptr, nullptr, After::None, u"ﾀﾞｵ"},
    {u'刷', u"り", nullptr, u"色", nullptr, nullptr, After::None, u"ｽﾞ"},
    {u'差', u"しす", nullptr, u"目日眼", nullptr, nullptr, After::None, u"ｻﾞ"},
    {u'指', u"しす", nullptr, u"目名", nullptr, nullptr, After::None, u"ｻﾞ"},
    {u'放', kSaRow, nullptr, u"手野", nullptr, nullptr, After::None, u"ﾊﾞﾅ"},
    {u'斬', u"り", nullptr, u"辻", nullptr, nullptr, After::None, u"ｷﾞ"},
    {u'構', u"え", nullptr, u"心身面気", nullptr, nullptr, After::None, u"ｶﾞﾏ"},
    {u'疲', u"れ", nullptr, u"気", nullptr, nullptr, After::None, u"ﾂﾞｶ"},
    {u'遠', u"し", nullptr, u"ち", nullptr, nullptr, After::None, u"ﾄﾞｵ"},
    {u'挽', u"き", nullptr, u"木", nullptr, nullptr, After::None, u"ﾋﾞ"},
    // Stems known by the row of the ending after them.
    {u'疼', nullptr, nullptr, nullptr, nullptr, nullptr, After::KaRow, u"ｳｽﾞ"},
    // 極 and 誉 before the kana of their common words, ahead of the lists
    // that continue theirs.
    {u'極', u"まみむめ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｷﾜ"},
    {u'極', u"く", nullptr, nullptr, nullptr, nullptr, After::None, u"ｺﾞ"},
    {u'誉', u"れ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾎﾏ"},
    {u'力', nullptr, nullptr, nullptr, nullptr, nullptr, After::MaRow, u"ﾘｷ"},
    {u'弾', nullptr, nullptr, nullptr, nullptr, nullptr, After::MaRow, u"ﾊｽﾞ"},
    {u'啀', nullptr, nullptr, nullptr, nullptr, nullptr, After::MaRow, u"ｲｶﾞ"},
    {u'流', nullptr, nullptr, nullptr, nullptr, nullptr, After::SaRow, u"ﾅｶﾞ"},
    {u'均', nullptr, nullptr, nullptr, nullptr, nullptr, After::AdjectiveEnding, u"ﾋﾄ"},
    // Terms of address: the sound before さん and ちゃん, written with the
    // long-vowel mark as braille writes it (お母さん ｵｶｰｻﾝ); after 祖, 叔
    // and 伯 the kanji reads as in じいさん, ばあさん, おじさん, おばさん.
    {u'父', u"さち", nullptr, u"祖", nullptr, nullptr, After::None, u"ｼﾞｰ"},
    {u'父', u"さち", nullptr, u"叔伯", nullptr, nullptr, After::None, u"ｼﾞ"},
    {u'父', u"さち", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾄｰ"},
    {u'母', u"さち", nullptr, u"祖", nullptr, nullptr, After::None, u"ﾊﾞｰ"},
    {u'母', u"さち", nullptr, u"叔伯", nullptr, nullptr, After::None, u"ﾊﾞ"},
    {u'母', u"さち", nullptr, nullptr, nullptr, nullptr, After::None, u"ｶｰ"},
    {u'兄', u"さちき", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾆｰ"},
    {u'姉', u"さちき", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾈｰ"},
    // 降ります after が is the rain's, after を or から the passenger's.
    {u'降', u"り", nullptr, u"がもは", nullptr, nullptr, After::None, u"ﾌ"},
    // Kanji whose words the dictionary source does not hold with kana
    // after them: adverbs, literary verbs and rare spellings.
    {u'主', u"なに", nullptr, nullptr, nullptr, nullptr, After::None, u"ｵﾓ"},
    {u'予', u"め", nullptr, nullptr, nullptr, nullptr, After::None, u"ｱﾗｶｼﾞ"},
    {u'互', u"い", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾀｶﾞ"},
    {u'些', u"か", nullptr, nullptr, nullptr, nullptr, After::None, u"ｲｻｻ"},
    {u'聊', u"か", nullptr, nullptr, nullptr, nullptr, After::None, u"ｲｻｻ"},
    {u'何', u"かがもをにや", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾅﾆ"},
    {u'何', u"とでのだてらて", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾅﾝ"},
    {u'做', u"さしすせそ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾅ"},
    {u'健', u"や", nullptr, nullptr, nullptr, nullptr, After::None, u"ｽｺ"},
    {u'僅', u"か", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾜｽﾞ"},
    {u'再', u"び", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾌﾀﾀ"},
    {u'凡', u"そ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｵﾖ"},
    {u'剝', u"がぎぐげご", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾊ"},
    {u'剝', u"かきくけこい", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾑ"},
    {u'半', u"ば", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾅｶ"},
    {u'周', u"り", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾏﾜ"},
    {u'咥', u"え", nullptr, nullptr, nullptr, nullptr, After::None, u"ｸﾜ"},
    {u'嚙', u"まみむめもん", nullptr, nullptr, nullptr, nullptr, After::None, u"ｶ"},
    {u'搔', u"かきくけこい", nullptr, nullptr, nullptr, nullptr, After::None, u"ｶ"},
    {u'密', u"かや", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾋｿ"},
    {u'寓', u"さしすせ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｸﾞｰ"},
    {u'幸', u"せ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｼｱﾜ"},
    {u'幸', u"い", nullptr, nullptr, nullptr, nullptr, After::None, u"ｻｲﾜ"},
    {u'影', u"らりるれろっ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｶｹﾞ"},
    {u'雲', u"らりるれろっ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｸﾓ"},
    {u'必', u"ず", nullptr, nullptr, nullptr, nullptr, After::None, u"ｶﾅﾗ"},
    {u'恰', u"も", nullptr, nullptr, nullptr, nullptr, After::None, u"ｱﾀｶ"},
    {u'愆', u"らりるれろっ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｱﾔﾏ"},
    {u'憚', u"らりるれろっ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾊﾊﾞｶ"},
    {u'懼', u"れ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｵｿ"},
    {u'我', u"が", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾜ"},
    {u'我', u"ら", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾜﾚ"},
    {u'或', u"い", nullptr, nullptr, nullptr, nullptr, After::None, u"ｱﾙ"},
    {u'或', u"る", nullptr, nullptr, nullptr, nullptr, After::None, u"ｱ"},
    {u'扣', u"え", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾋｶ"},
    {u'搜', u"さしすせそ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｻｶﾞ"},
    {u'摧', u"かきくけこい", nullptr, nullptr, nullptr, nullptr, After::None, u"ｸﾀﾞ"},
    {u'故', u"に", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾕｴ"},
    {u'最', u"も", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾓｯﾄ"},
    {u'朗', u"ら", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾎｶﾞ"},
    {u'未', u"だ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｲﾏ"},
    {u'概', u"ね", nullptr, nullptr, nullptr, nullptr, After::None, u"ｵｵﾑ"},
    {u'況', u"し", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾏ"},
    {u'況', u"や", nullptr, nullptr, nullptr, nullptr, After::None, u"ｲﾜﾝ"},
    {u'淑', u"や", nullptr, nullptr, nullptr, nullptr, After::None, u"ｼﾄ"},
    {u'灌', u"がぎぐげごい", nullptr, nullptr, nullptr, nullptr, After::None, u"ｿｿ"},
    {u'然', u"しらりるれ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｼｶ"},
    {u'爨', u"がぎぐげごい", nullptr, nullptr, nullptr, nullptr, After::None, u"ｶｼ"},
    {u'爽', u"や", nullptr, nullptr, nullptr, nullptr, After::None, u"ｻﾜ"},
    {u'痼', u"らりるれろっ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｼｺ"},
    {u'真', u"っ", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾏ"},
    {u'簇', u"が", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾑﾗ"},
    {u'緊', u"まめ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｼ"},
    {u'罩', u"め", nullptr, nullptr, nullptr, nullptr, After::None, u"ｺ"},
    {u'自', u"ら", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾐｽﾞｶ"},
    {u'自', u"ず", nullptr, nullptr, nullptr, nullptr, After::None, u"ｵﾉ"},
    {u'苟', u"く", nullptr, nullptr, nullptr, nullptr, After::None, u"ｲﾔｼ"},
    {u'諍', u"わいうえおっ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｲｻｶ"},
    {u'諫', u"め", nullptr, nullptr, nullptr, nullptr, After::None, u"ｲｻ"},
    {u'謁', u"え", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾏﾐ"},
    {u'豊', u"か", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾕﾀ"},
    {u'賤', u"し", nullptr, nullptr, nullptr, nullptr, After::None, u"ｲﾔ"},
    {u'贏', u"らりるれろっ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｱﾏ"},
    {u'赫', u"い", nullptr, nullptr, nullptr, nullptr, After::None, u"ｱｶ"},
    {u'赫', u"かきくけこ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｶｶﾞﾔ"},
    {u'躾', u"け", nullptr, nullptr, nullptr, nullptr, After::None, u"ｼﾂ"},
    {u'辺', u"り", nullptr, nullptr, nullptr, nullptr, After::None, u"ｱﾀ"},
    {u'遙', u"か", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾊﾙ"},
    {u'遥', u"か", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾊﾙ"},
    {u'銹', u"び", nullptr, nullptr, nullptr, nullptr, After::None, u"ｻ"},
    {u'随', u"わいうえおっ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｼﾀｶﾞ"},
    {u'雅', u"や", nullptr, nullptr, nullptr, nullptr, After::None, u"ﾐﾔﾋﾞ"},
    {u'雖', u"も", nullptr, nullptr, nullptr, nullptr, After::None, u"ｲｴﾄﾞ"},
    {u'非', u"ず", nullptr, nullptr, nullptr, nullptr, After::None, u"ｱﾗ"},
    {u'頽', u"れ", nullptr, nullptr, nullptr, nullptr, After::None, u"ｸｽﾞ"},
    {u'駭', u"かきくけこい", nullptr, nullptr, nullptr, nullptr, After::None, u"ｵﾄﾞﾛ"},
    {u'騷', u"がぎぐげごい", nullptr, nullptr, nullptr, nullptr, After::None, u"ｻﾜ"},
    {u'鬩', u"がぎぐげごい", nullptr, nullptr, nullptr, nullptr, After::None, u"ｾﾒ"},
    {u'鮮', u"や", nullptr, nullptr, nullptr, nullptr, After::None, u"ｱｻﾞ"},
};

// The rest of each key's rules: the reading a kanji takes before each kana,
// derived from the conjugated verbs and adjectives of the dictionary source
// at build time, in key order.
struct NextKanaRule {
    char16_t key;
    const char16_t* next;
    const char16_t* reading;
    bool adjective;  // the stem of an adjective rather than a verb
};

const NextKanaRule kNextKanaRules[] = {
#include "okurigana_generated.inc"
};

// The kanji that have rules, in code order.
constexpr std::u16string_view kKeys =
#include "okurigana_keys.inc"
    ;

bool InSet(const char16_t* set, char16_t c) {
    if (!c) return false;
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

bool EndsBefore(const std::u16string& text, std::size_t p, const char16_t* s) {
    std::size_t n = std::char_traits<char16_t>::length(s);
    return n <= p && text.compare(p - n, n, s) == 0;
}

bool Holds(const OkuriganaRule& r, const std::u16string& text, std::size_t p) {
    auto at = [&](std::size_t i) -> char16_t { return i < text.size() ? text[i] : 0; };
    const char16_t* rest = text.c_str() + std::min(p + 1, text.size());
    if (r.next && !InSet(r.next, at(p + 1))) return false;
    if (r.second && !InSet(r.second, at(p + 2))) return false;
    if (r.prev && (p == 0 || !InSet(r.prev, text[p - 1]))) return false;
    if (r.begins && !StartsWith(rest, r.begins)) return false;
    if (r.ends) {
        bool any = false;
        for (const char16_t* const* s = r.ends; *s && !any; ++s) any = EndsBefore(text, p, *s);
        if (!any) return false;
    }
    switch (r.test) {
    case After::KaRow: return TestInflection(u'K', rest);
    case After::MaRow: return TestInflection(u'M', rest);
    case After::SaRow: return TestInflection(u'S', rest);
    case After::AdjectiveEnding: return LookupAdjectiveEnding(rest, nullptr) != 0;
    case After::None: return true;
    }
    return true;
}

// The first generated row of a key (rows stand in key order).
const NextKanaRule* FirstNextKanaRule(char16_t key) {
    return std::lower_bound(std::begin(kNextKanaRules), std::end(kNextKanaRules), key,
                            [](const NextKanaRule& r, char16_t k) { return r.key < k; });
}

// The rules of kRules by key, each key's in table order (a key's rules need
// not stand together): the reader asks for nearly every kanji it meets.
struct RuleIndex {
    char16_t key;
    std::uint16_t rule;
};

const std::vector<RuleIndex>& RulesByKey() {
    static const std::vector<RuleIndex> index = [] {
        std::vector<RuleIndex> v;
        for (std::size_t i = 0; i < std::size(kRules); ++i) v.push_back({kRules[i].key, static_cast<std::uint16_t>(i)});
        std::stable_sort(v.begin(), v.end(), [](const RuleIndex& a, const RuleIndex& b) { return a.key < b.key; });
        return v;
    }();
    return index;
}

// Keys whose list goes on with the lists of other keys once its own rules
// are spent, the others' in this order.
struct Continuation {
    char16_t key;
    const char16_t* then;
};
constexpr Continuation kContinuations[] = {
    {u'極', u"啀忍零疼"}, {u'啀', u"忍零疼"}, {u'忍', u"零疼"}, {u'零', u"疼"},
    {u'与', u"誉預"},     {u'誉', u"預"},
};

// The rules of one key (its own list only) applied to the kanji at p.
bool OwnRulesHold(char16_t key, const std::u16string& text, std::size_t p, std::u16string& out,
                  bool* adjective) {
    const std::vector<RuleIndex>& index = RulesByKey();
    auto it = std::lower_bound(index.begin(), index.end(), key,
                               [](const RuleIndex& r, char16_t k) { return r.key < k; });
    for (; it != index.end() && it->key == key; ++it) {
        const OkuriganaRule& r = kRules[it->rule];
        if (!Holds(r, text, p)) continue;
        out = r.reading;
        if (adjective) *adjective = r.test == After::AdjectiveEnding;
        return true;
    }
    char16_t next = p + 1 < text.size() ? text[p + 1] : 0;
    if (!next) return false;
    for (const NextKanaRule* r = FirstNextKanaRule(key); r != std::end(kNextKanaRules) && r->key == key; ++r) {
        if (InSet(r->next, next)) {
            out = r->reading;
            if (adjective) *adjective = r->adjective;
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsOkuriganaKey(char16_t kanji) { return std::binary_search(kKeys.begin(), kKeys.end(), kanji); }

std::size_t OkuriganaKeyCount() { return kKeys.size(); }

char16_t OkuriganaKey(std::size_t i) { return i < kKeys.size() ? kKeys[i] : 0; }

bool HasOkuriganaRules(char16_t kanji) {
    for (const OkuriganaRule& r : kRules)
        if (r.key == kanji) return true;
    const NextKanaRule* first = FirstNextKanaRule(kanji);
    return first != std::end(kNextKanaRules) && first->key == kanji;
}

bool ReadKanjiBeforeOkurigana(const std::u16string& text, std::size_t p, std::u16string& out,
                              bool* adjective) {
    if (p >= text.size()) return false;
    char16_t key = text[p];
    if (adjective) *adjective = false;
    if (!IsOkuriganaKey(key)) return false;
    if (OwnRulesHold(key, text, p, out, adjective)) return true;
    for (const Continuation& c : kContinuations) {
        if (c.key != key) continue;
        for (const char16_t* k = c.then; *k; ++k)
            if (OwnRulesHold(*k, text, p, out, adjective)) return true;
    }
    return false;
}

}  // namespace ravkel
