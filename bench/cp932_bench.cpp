// The conversion to and from code page 932 costs in proportion to the text:
// the same per byte for a line as for a history of megabytes.

#include <benchmark/benchmark.h>

#include <string>

#include "runtime/cp932.h"

namespace {

// Text as the AutoCAD stand-in's history holds it: Japanese prompts with
// half-width katakana, kanji and numbers.
std::string HistoryLike(std::size_t bytes)
{
    std::string text;
    while (text.size() < bytes)
        text += "ｺﾏﾝﾄﾞ: LINE 1 点目を指定: 12345.678,1234.567";
    return text;
}

void BM_ToCp932Lossy(benchmark::State& state)
{
    const std::string text = HistoryLike(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::ToCp932Lossy(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ToCp932Lossy)->RangeMultiplier(10)->Range(100, 1000000)->Complexity(benchmark::oN);

void BM_FromCp932(benchmark::State& state)
{
    const std::string bytes = rt::ToCp932(HistoryLike(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::FromCp932(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    state.SetComplexityN(static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_FromCp932)->RangeMultiplier(10)->Range(100, 1000000)->Complexity(benchmark::oN);

}  // namespace
