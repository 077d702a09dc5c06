#pragma once
#include "app/billtype.h"
#include <QString>

class RowSet;

// The goods list beside a trade bill's lines: every goods in use, or the goods the counterpart
// already had on bills of the kind's tables (each with that line's price and quantity and the
// bill's number and date), narrowed to the goods whose code, name, spec, pinyin or bar code
// contain a word. False when the query fails.
bool OpenGoodsFinder(RowSet& rs, BillType billType, int customerId, bool boughtOnly, const QString& word);
