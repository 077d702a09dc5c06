#pragma once
#include <QString>

// The search code of a name: ASCII is kept as typed (A4纸张 → A4zz); every GB2312 hanzi
// becomes the lowercase first letter of its common reading (银行 → yx, 可口可乐 → kkkl), the
// GB2312 symbols (full-width punctuation and letters) a blank; characters outside GB2312 stay
// as they are.
QString PinYinInitials(const QString& text);

// The short name kept with a record: at most eight bytes of the name in the GBK code page, so
// four Chinese characters; a Chinese character that would be cut in half is left out.
QString ShortNameOf(const QString& text);
