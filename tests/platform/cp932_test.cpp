#include "runtime/cp932.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp932, EncodesJapaneseAndRoundTrips)
{
    const std::string text = "地盤高 ◎ ‰ ｴｸｾﾙ 12.5";
    const std::string bytes = rt::ToCp932(text);
    EXPECT_EQ(bytes.substr(0, 2), "\x92\x6E");  // 地
    EXPECT_EQ(rt::FromCp932(bytes), text);
}

TEST(Cp932, ReportsACharacterItCannotHold)
{
    try {
        rt::ToCp932("A😀B");
        FAIL() << "no error";
    } catch (const rt::EncodingError& e) {
        EXPECT_NE(std::string(e.what()).find("😀"), std::string::npos);
    }
}

TEST(Cp932, LossyEncodingWritesAQuestionMark)
{
    int replaced = 0;
    EXPECT_EQ(rt::ToCp932Lossy("A😀B", &replaced), "A?B");
    EXPECT_EQ(replaced, 1);
}

// Texts far longer than the converter's own steps, at the limits of what a
// byte can become: half-width katakana (one byte in CP932, three in UTF-8),
// kanji, and characters CP932 cannot hold everywhere.
TEST(Cp932, LongTextsConvertWholeAtTheLimitsOfWhatAByteBecomes)
{
    std::string kana, kanji, unholdable, expectedLossy;
    for (int i = 0; i < 20000; ++i) {
        kana += "ｴｸｾﾙ";
        kanji += "地盤高";
        unholdable += "😀A";
        expectedLossy += "?A";
    }
    const std::string kanaBytes = rt::ToCp932(kana);
    EXPECT_EQ(kanaBytes.size(), 4u * 20000);
    EXPECT_EQ(rt::FromCp932(kanaBytes), kana);
    const std::string kanjiBytes = rt::ToCp932(kanji);
    EXPECT_EQ(kanjiBytes.size(), 6u * 20000);
    EXPECT_EQ(rt::FromCp932(kanjiBytes), kanji);
    int replaced = 0;
    EXPECT_EQ(rt::ToCp932Lossy(unholdable + "😀", &replaced), expectedLossy + "?");
    EXPECT_EQ(replaced, 20001);
    EXPECT_EQ(rt::ToCp932Lossy("A\xE5\x9C", &replaced), "A?") << "a sequence cut short";
    EXPECT_EQ(replaced, 1);
    EXPECT_THROW(rt::FromCp932(kanjiBytes + "\x81"), rt::EncodingError);
}

}  // namespace
