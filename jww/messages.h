#pragma once
// The fixed texts of the output-target dialog and the JWW export.

namespace jww {

inline constexpr const char* ChooseTargetMessage = "出力先を選択してください。";
inline constexpr const char* EmptyNameMessage = "ファイル名を入力してください。";
inline constexpr const char* CompletedMessage = "JWW座標書き出しが完了しました。";

}  // namespace jww
