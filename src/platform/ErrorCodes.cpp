/*
 * Maps the negative result codes to their message texts by position: entry k of kTexts holds the
 * text of code -(k+1). isKnownError bounds a code by the table's length, and errorText reads the
 * table only inside that range, returning one generic text for any other value.
 */
#include "platform/ErrorCodes.h"

namespace nephow::platform {
namespace {

constexpr const char* kTexts[] = {
    "メモリを確保できません",                 // -1
    "ファイルが見つかりません",               // -2
    "コントロール部が異常です",               // -3
    "キャリブレーション部が異常です",         // -4
    "画像データ部が異常です",                 // -5
    "地図データを登録できません",             // -6
    "表示色数は２５６色以上必要です",         // -7
    "画像データの選択数が多過ぎます",         // -8
    "これ以上画像データを登録できません",     // -9
    "データ保存ができません",                 // -10
    "不適当な指定のため、実行できません",     // -11
    "用紙サイズが不適当です",                 // -12
    "印刷を実行できません",                   // -13
    "該当の画像データがありません",           // -14
    "同時刻の画像データがありません",         // -15
    "拡大領域を指定中です",                   // -16
    "このビットマップデータは使用できません", // -17
    "事例データが異常です",                   // -18
    "解説データが異常です",                   // -19
    "事例が選択されていません",               // -20
    "該当の解説文がありません",               // -21
    "音声出力を使用できません",               // -22
    "ファイルが異常です",                     // -23
    "編集容量が限界に達しました",             // -24
    "サポートされてません",                   // -25
};
constexpr int kCount = static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0]));

} // namespace

bool isKnownError(int code) {
    return code <= -1 && code >= -kCount;
}

const char* errorText(int code) {
    // Example: code -3 passes the range check and reads kTexts[2]. Codes 0, positive codes and -26
    // or lower get the generic text.
    return isKnownError(code) ? kTexts[-code - 1] : "エラーが発生しました";
}

} // namespace nephow::platform
