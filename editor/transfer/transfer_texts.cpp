#include "editor/transfer/transfer_texts.h"

#include <cstdio>

namespace {

struct TextRow {
    TransferText id;
    const char* text;
    const char* caption;
    const char* spoken;
    const char* display;  // null: "ｴﾗｰ  " and the spoken text
    bool warning;
};

constexpr TextRow kTexts[] = {
    {TransferText::kUtilityStart, "BMユーティリティの起動に失敗しました。", "エラー",
     "ｼﾘｱﾙ ﾎﾟｰﾄﾉ ｼｮｷｶﾆ ｼｯﾊﾟｲｼﾏｼﾀ", "ｴﾗｰ  BM ﾕｰﾃｨﾘﾃｨﾉ ｷﾄﾞｰﾆ ｼｯﾊﾟｲｼﾏｼﾀ", false},
    {TransferText::kNoPublished, "公開されているBM文書がありません。", "中止",
     "ｺｰｶｲｻﾚﾃｲﾙ BM ﾌﾞﾝｼｮｶﾞ ｱﾘﾏｾﾝ", "ﾁｭｰｼ  ｺｰｶｲｻﾚﾃｲﾙ BM ﾌﾞﾝｼｮｶﾞ ｱﾘﾏｾﾝ", false},
    {TransferText::kHeaderFailed, "BM文書ヘッダ情報の取得に失敗しました。", "エラー",
     "BM ﾌﾞﾝｼｮ ﾍｯﾀﾞ ｼﾞｮｰﾎｰﾉ ｼｭﾄｸﾆ ｼｯﾊﾟｲｼﾏｼﾀ", nullptr, false},
    {TransferText::kFetchFailed, "BM文書の取得に失敗しました。", "エラー",
     "BM ﾌﾞﾝｼｮﾉ ｼｭﾄｸﾆ ｼｯﾊﾟｲｼﾏｼﾀ", nullptr, false},
    {TransferText::kNoAnswer, "ブレイルメモからの応答がありませんでした。", "エラー",
     "ﾌﾞﾚｲﾙﾒﾓｶﾗﾉ ｵｰﾄｰｶﾞ ｱﾘﾏｾﾝﾃﾞｼﾀ", "ﾌﾞﾚｲﾙﾒﾓｶﾗﾉ ｵｰﾄｰｶﾞ ｱﾘﾏｾﾝﾃﾞｼﾀ", false},
    {TransferText::kNothingToReceive, "受信できる文書が存在しません。", "中止",
     "ｼﾞｭｼﾝ ﾃﾞｷﾙ ﾌﾞﾝｼｮｶﾞ ｿﾝｻﾞｲ ｼﾏｾﾝ", "ﾁｭｰｼ  ｼﾞｭｼﾝ ﾃﾞｷﾙ ﾌﾞﾝｼｮｶﾞ ｿﾝｻﾞｲ ｼﾏｾﾝ", true},
    {TransferText::kHeaderRefused, "%u番目の文書情報取得に失敗しました。", "エラー",
     "%uﾊﾞﾝﾒﾉ ﾌﾞﾝｼｮ ｼﾞｮｰﾎｰ ｼｭﾄｸﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ", nullptr, false},
    {TransferText::kDocumentRefused, "%u番目の文書取得に失敗しました。", "エラー",
     "%uﾊﾞﾝﾒﾉ ﾌﾞﾝｼｮ ｼｭﾄｸﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ", nullptr, false},
    {TransferText::kStopped, "シリアルポートの転送を中止しました。", "中止",
     "ｼﾘｱﾙ ﾎﾟｰﾄﾉ ﾃﾝｿｰｦ ﾁｭｰｼ ｼﾏｼﾀ", "ﾁｭｰｼ  ｼﾘｱﾙ ﾎﾟｰﾄﾉ ﾃﾝｿｰｦ ﾁｭｰｼ ｼﾏｼﾀ", true},
    {TransferText::kInterrupted, "シリアルポートの転送が中断されました。", "中止",
     "ｼﾘｱﾙ ﾎﾟｰﾄﾉ ﾃﾝｿｰｶﾞ ﾁｭｰﾀﾞﾝ ｻﾚﾏｼﾀ", "ﾁｭｰｼ  ｼﾘｱﾙ ﾎﾟｰﾄﾉ ﾃﾝｿｰｶﾞ ﾁｭｰﾀﾞﾝ ｻﾚﾏｼﾀ", true},
    {TransferText::kInterruptedSend, "シリアルポートの転送が中断されました。", "エラー",
     "ｼﾘｱﾙ ﾎﾟｰﾄﾉ ﾃﾝｿｰｶﾞ ﾁｭｰﾀﾞﾝ ｻﾚﾏ ｼﾀ", nullptr, false},
    {TransferText::kNoMemory, "メモリ確保に失敗しました。", "エラー", "ﾒﾓﾘ ｶｸﾎﾆ ｼｯﾊﾟｲｼﾏｼﾀ", nullptr,
     false},
    {TransferText::kReadTransferData, "転送データの読み込みに失敗しました。", "エラー",
     "ﾃﾝｿｰﾃﾞｰﾀﾉ ﾖﾐｺﾐﾆ ｼｯﾊﾟｲｼﾏｼﾀ", nullptr, false},
    {TransferText::kSendFailed, "データの転送に失敗しました。", "エラー", "ﾃﾞｰﾀﾉ ﾃﾝｿｰﾆ ｼｯﾊﾟｲｼﾏｼﾀ",
     nullptr, false},
    {TransferText::kSerialInit, "シリアルポートの初期化に失敗しました。", "エラー",
     "ｼﾘｱﾙ ﾎﾟｰﾄﾉ ｼｮｷｶﾆ ｼｯﾊﾟｲｼﾏｼﾀ", nullptr, false},
    {TransferText::kStreamRead, "シリアルポート出力作業ファイルの読み込みに失敗しました。",
     "エラー", "ｼﾘｱﾙ ﾎﾟｰﾄ ｼｭﾂﾘｮｸ ｻｷﾞｮｰ ﾌｧｲﾙﾉ ﾖﾐｺﾐﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ",
     "ｼﾘｱﾙ ﾎﾟｰﾄ ｼｭﾂﾘｮｸ ｻｷﾞｮｰ ﾌｧｲﾙﾉ ﾖﾐｺﾐﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ", false},
    {TransferText::kNotReady, "機器が文書受信可能状態ではありません。", "エラー",
     "ｷｷｶﾞ ﾌﾞﾝｼｮ ｼﾞｭｼﾝ ｶﾉｰ ｼﾞｮｰﾀｲﾃﾞﾜ ｱﾘﾏｾﾝ", nullptr, false},
    {TransferText::kLineRead, "送信データの読み込みに失敗しました。", "エラー",
     "ｿｰｼﾝ ﾃﾞｰﾀﾉ ﾖﾐｺﾐﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ", nullptr, false},
    {TransferText::kLineRefused, "機器が行データ受信可能状態ではありません。", "エラー",
     "ｷｷｶﾞ ｷﾞｮｰ ﾃﾞｰﾀ ｼﾞｭｼﾝ ｶﾉｰ ｼﾞｮｰﾀｲﾃﾞﾜ ｱﾘﾏｾﾝ", nullptr, false},
    {TransferText::kTooMuch, "書き込みデータが多すぎます。", "エラー", "ｶｷｺﾐ ﾃﾞｰﾀｶﾞ ｵｵｽｷﾞﾏｽ",
     nullptr, false},
    {TransferText::kBadData, "受信データが正しくないため転送を中止しました。", "エラー",
     "ｼﾞｭｼﾝ ﾃﾞｰﾀｶﾞ ﾀﾀﾞｼｸﾅｲﾀﾒ ﾃﾝｿｰｦ ﾁｭｰｼ ｼﾏｼﾀ", nullptr, false},
    {TransferText::kWriteFailed, "受信データの書き込みに失敗しました。", "エラー",
     "ｼﾞｭｼﾝ ﾃﾞｰﾀﾉ ｶｷｺﾐﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ", nullptr, false},
};

std::string Fill(const char* form, unsigned number) {
    char text[256];
    std::snprintf(text, sizeof text, form, number);
    return text;
}

}  // namespace

TransferBox MakeTransferBox(TransferText which, bool screenReader, bool sharedPort,
                            unsigned number) {
    TransferBox box;
    for (const TextRow& row : kTexts) {
        if (row.id != which) continue;
        box.text = Fill(row.text, number);
        box.caption = row.caption;
        const std::string spoken = Fill(row.spoken, number);
        if (!screenReader) box.spoken = spoken;
        if (!sharedPort) box.display = row.display ? std::string(row.display) : "ｴﾗｰ  " + spoken;
        box.warning = row.warning;
        break;
    }
    return box;
}

TransferBox MakePortBox(const std::string& text, const std::string& spoken, bool screenReader,
                        bool sharedPort) {
    TransferBox box;
    box.text = text;
    box.caption = "エラー";
    if (!screenReader) box.spoken = spoken;
    if (!sharedPort) box.display = "ｴﾗｰ  " + spoken;
    return box;
}
