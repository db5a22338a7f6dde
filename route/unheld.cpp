/*
 * Builds the texts that tell the user a value was too large to hold, and names sheet cells by
 * their column letters and row.
 */
#include "route/unheld.h"

namespace route {

std::string UnheldNumberMessage(std::string_view where, std::string_view text)
{
    return std::string(where) + "の値「" + std::string(text) +
           "」は大きすぎて扱えません（扱える大きさは ±3.402823E+38 までです）。";
}

std::string UnheldMillimetresMessage(std::string_view where, std::string_view text)
{
    // The Single's largest value, 3.402823E+38, divided by 1000.
    return std::string(where) + "の値「" + std::string(text) +
           "」は大きすぎて扱えません（メートルの値をミリメートルにして持つため、扱える大きさは ±3.402823E+35 "
           "までです）。";
}

std::string ColumnLetters(int col)
{
    std::string letters;
    // Bijective base 26. For 53, (53 - 1) % 26 gives A and (53 - 1) / 26 = 2 puts B in front,
    // giving BA. A column of 0 or less gives an empty string.
    for (int c = col; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters;
}

std::string SheetCellName(std::string_view sheet, int row, int col)
{
    return "シート「" + std::string(sheet) + "」のセル " + ColumnLetters(col) + std::to_string(row);
}

}  // namespace route
