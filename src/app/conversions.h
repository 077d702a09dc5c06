#pragma once
#include <QDateTime>
#include <QString>
#include <cmath>

// Text to value conversions. Blank text gives 0 / false; malformed text gives 0 / false and
// clears ok (where given) instead of throwing at the user.
double StrToFloatOrZero(const QString& text, bool* ok = nullptr);
int StrToIntOrZero(const QString& text, bool* ok = nullptr);
bool StrToBoolOrFalse(const QString& text);
QString BoolToStr(bool value); // "-1" / "0", as the settings store keeps them
// Blank text gives the program's clock; other text is read as yyyy-MM-dd[ hh:mm[:ss]].
QDateTime StrToDateOrClock(const QString& text);

// The display format of quantities (qty) or prices and amounts: "0", "0.0", "0.00", ...
QString FloatFormat(bool qty);
int FloatDecimals(bool qty);
QString FormatFloat(double value, bool qty);

// Comma lists: items blank after trimming take no position.
int CountListItems(const QString& list);
QString GetListItem(const QString& list, int n); // n counts from 1; empty when out of range

// Row banding: white for odd record numbers, money green (192,220,192) for even ones (ARGB).
quint32 AlternateRowColor(int recordNumber);

// Money and quantity comparisons use half the smallest displayed unit as tolerance.
double MoneyTolerance();
bool MoneyIsZero(double v);

// Largest magnitude a quantity, price or amount may have: far above any real trade and far
// below where doubles stop holding cents, so a posting and its reversal cancel exactly.
constexpr double kFigureLimit = 1e12;
// Whether the books take a figure: finite and within kFigureLimit.
inline bool FigureInRange(double v)
{
    return std::isfinite(v) && std::fabs(v) < kFigureLimit;
}
// Why a figure that comes from outside (a file, a JSON load, an import) is refused: "超出范围"
// (beyond kFigureLimit, infinite or not a number) or "不能为负数" (prices, stock limits and
// such, which are never negative); empty when it is taken.
QString FigureRefusal(double v, bool mayBeNegative);
