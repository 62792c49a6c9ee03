#include "editor/speech/pin_problem.h"

namespace {

struct Row {
    PinProblem problem;
    const char* name;
    PinProblemText text;
};

constexpr Row kRows[] = {
    {PinProblem::kNone, "", {"", ""}},
    {PinProblem::kNoDriver,
     "no-driver",
     {"点字ディスプレイを使わずに起動しました。\n点字ディスプレイのドライバーが見つかりません。",
      "ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲｦ ﾂｶﾜｽﾞﾆ ｷﾄﾞｳ ｼﾏｼﾀ  ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲﾉ ﾄﾞﾗｲﾊﾞｰｶﾞ ﾐﾂｶﾘﾏｾﾝ"}},
    {PinProblem::kDriverFailed,
     "driver-failed",
     {"点字ディスプレイを使わずに起動しました。\n点字ディスプレイのドライバーが応答しません。",
      "ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲｦ ﾂｶﾜｽﾞﾆ ｷﾄﾞｳ ｼﾏｼﾀ  ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲﾉ ﾄﾞﾗｲﾊﾞｰｶﾞ ｵｳﾄｳ ｼﾏｾﾝ"}},
    {PinProblem::kOtherDriver,
     "other-driver",
     {"点字ディスプレイを使わずに起動しました。\nほかの点字ディスプレイのドライバーが動いています"
      "。",
      "ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲｦ ﾂｶﾜｽﾞﾆ ｷﾄﾞｳ ｼﾏｼﾀ  ﾎｶﾉ ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲﾉ ﾄﾞﾗｲﾊﾞｰｶﾞ ｳｺﾞｲﾃ ｲﾏｽ"}},
    {PinProblem::kNoService,
     "no-service",
     {"点字ディスプレイを使わずに起動しました。\n点字ディスプレイのサービス(brltty)"
      "に接続できません。",
      "ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲｦ ﾂｶﾜｽﾞﾆ ｷﾄﾞｳ ｼﾏｼﾀ  ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲﾉ ｻｰﾋﾞｽﾆ ｾﾂｿﾞｸ ﾃﾞｷﾏｾﾝ"}},
    {PinProblem::kNoAnswer,
     "no-answer",
     {"点字ディスプレイを使わずに起動しました。\n点字ディスプレイのサービス(brltty)"
      "が応答しません。",
      "ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲｦ ﾂｶﾜｽﾞﾆ ｷﾄﾞｳ ｼﾏｼﾀ  ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲﾉ ｻｰﾋﾞｽｶﾞ ｵｳﾄｳ ｼﾏｾﾝ"}},
    {PinProblem::kNoDisplay,
     "no-display",
     {"点字ディスプレイを使わずに起動しました。\n点字ディスプレイがつながっていません。",
      "ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲｦ ﾂｶﾜｽﾞﾆ ｷﾄﾞｳ ｼﾏｼﾀ  ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲｶﾞ ﾂﾅｶﾞｯﾃ ｲﾏｾﾝ"}},
    {PinProblem::kDisplaySize,
     "display-size",
     {"点字ディスプレイを使わずに起動しました。\n点字ディスプレイのマス数が正しくありません。",
      "ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲｦ ﾂｶﾜｽﾞﾆ ｷﾄﾞｳ ｼﾏｼﾀ  ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲﾉ ﾏｽｽｳｶﾞ ﾀﾀﾞｼｸ ｱﾘﾏｾﾝ"}},
    {PinProblem::kDisplayTaken,
     "display-taken",
     {"点字ディスプレイを使わずに起動しました。\n点字ディスプレイをほかのプログラムが使っています"
      "。",
      "ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲｦ ﾂｶﾜｽﾞﾆ ｷﾄﾞｳ ｼﾏｼﾀ  ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲｦ ﾎｶﾉ ﾌﾟﾛｸﾞﾗﾑｶﾞ ﾂｶｯﾃ ｲﾏｽ"}},
    {PinProblem::kModel,
     "model",
     {"点字ディスプレイを使わずに起動しました。\n点字ディスプレイの機種を選べません。",
      "ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲｦ ﾂｶﾜｽﾞﾆ ｷﾄﾞｳ ｼﾏｼﾀ  ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲﾉ ｷｼｭｦ ｴﾗﾍﾞﾏｾﾝ"}},
    {PinProblem::kTables,
     "tables",
     {"点字ディスプレイを使わずに起動しました。\n点字ディスプレイの表示に必要なファイルが不足してい"
      "るか、壊れています。",
      "ﾃﾝｼﾞ ﾃﾞｨｽﾌﾟﾚｲｦ ﾂｶﾜｽﾞﾆ ｷﾄﾞｳ ｼﾏｼﾀ  ﾋﾂﾖｳﾅ ﾌｧｲﾙｶﾞ ﾌｿｸ ｼﾃｲﾙｶ ｺﾜﾚﾃ ｲﾏｽ"}},
};

const Row& RowOf(PinProblem problem) {
    for (const Row& r : kRows)
        if (r.problem == problem) return r;
    return kRows[0];
}

}  // namespace

const char* PinProblemName(PinProblem problem) { return RowOf(problem).name; }

PinProblem PinProblemFromName(std::string_view name) {
    for (const Row& r : kRows)
        if (r.problem != PinProblem::kNone && name == r.name) return r.problem;
    return PinProblem::kDriverFailed;
}

PinProblemText PinProblemMessage(PinProblem problem) { return RowOf(problem).text; }
