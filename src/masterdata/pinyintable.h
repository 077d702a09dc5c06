#pragma once

// The generated reading table (pinyintable.cpp, made by scripts/gen-pinyin-table): every hanzi
// of GB2312 under the first letter of its common reading, and the GB2312 symbols.
struct PinYinLetterRun {
    char letter;
    const char16_t* hanzi;
};
extern const PinYinLetterRun kPinYinLetterRuns[];
extern const int kPinYinLetterRunCount;
extern const char16_t kGb2312Symbols[];
