#include "editor/speech/speech_words.h"

namespace speech_words {

const char* const kLetterNames[26] = {
    "ｴｰ", "ﾋﾞｰ", "ｼｰ", "ﾃﾞｨｰ", "ｲｰ", "ｴﾌ", "ｼﾞｰ", "ｴｲﾁ", "ｱｲ", "ｼﾞｪｲ", "ｹｰ", "ｴﾙ", "ｴﾑ",
    "ｴﾇ", "ｵｰ", "ﾋﾟｰ", "ｷｭｰ", "ｱｰﾙ", "ｴｽ", "ﾃｨｰ", "ﾕｰ", "ﾌﾞｲ", "ﾀﾞﾌﾞﾘｭ", "ｴｯｸｽ", "ﾜｲ", "ｾﾞｯﾄ"};

const char* const kDigitWords[10] = {"ｾﾞﾛ", "ｲﾁ", "ﾆ", "ｻﾝ", "ﾖﾝ", "ｺﾞ", "ﾛｸ", "ﾅﾅ", "ﾊﾁ", "ｷｭｰ"};

const char* const kGroupUnits[kGroupUnitCount] = {
    "ｵｸ", "ﾁｮｰ", "ｹｲ", "ｶﾞｲ", "ｼﾞｮ", "ｼﾞｮｰ", "ｺｰ", "ｶﾝ", "ｾｲ", "ｻｲ", "ｺﾞｸ", "ｺｰｶﾞｼｬ", "ﾌｶｼｷﾞ",
    "ﾑﾘｮｰﾀｲｽｰ"};

const char* const kVoicedCodes[10] = {"ｽﾞ", "ｸﾞ", "ｳﾞ", "ｷﾞ", "ｼﾞ", "ﾁﾞ", "ﾃﾞ", "ﾄﾞ", "ﾋﾞ", "ﾋﾟ"};

const char kZero[] = "ｾﾞﾛ";
const char kTen[] = "ｼﾞｭｳ";
const char kHundred[] = "ﾋｬｸ";
const char kHundred3[] = "ﾋﾞｬｸ";
const char kHundred6[] = "ﾛｯﾋﾟｬｸ";
const char kHundred8[] = "ﾊｯﾋﾟｬｸ";
const char kThousand[] = "ｾﾝ";
const char kThousand3[] = "ｾﾞﾝ";
const char kTenThousand[] = "ﾏﾝ";
const char kHundredMillion[] = "ｵｸ";
const char kLineEndWord[] = "ｶｲｷﾞｮｰ";
const char kPageBreakWord[] = "ｶｲﾍﾟｰｼﾞ";
const char kPauseWord[] = {0x01, 0x0A, 0};

}  // namespace speech_words
