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

}  // namespace
