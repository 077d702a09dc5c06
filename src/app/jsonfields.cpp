/*
 * Reads typed fields from parsed JSON objects and throws JsonFieldError, holding the key and a
 * reason, instead of coercing a value of the wrong type. absent treats a missing key and an
 * explicit null alike, so each reader then returns its fallback or an empty value. JsonNonNegative
 * and JsonInteger build on the checks of JsonNumber.
 */
#include "app/jsonfields.h"
#include "app/conversions.h"
#include <cmath>

namespace {
[[noreturn]] void refuse(const char* key, const char* what)
{
    throw JsonFieldError{QStringLiteral("%1 %2").arg(QLatin1String(key), QString::fromUtf8(what))};
}

bool absent(const QJsonValue& v)
{
    return v.isUndefined() || v.isNull();
}
}

QString JsonTextOf(const QJsonValue& v, const char* key)
{
    if (absent(v))
        return QString();
    if (!v.isString())
        refuse(key, "必须是文本");
    const QString s = v.toString();
    // The NUL check runs before trimming, so a NUL anywhere in the text is refused, even at either
    // end.
    if (s.contains(QChar(0)))
        refuse(key, "不能含有 NUL 字符");
    return s.trimmed();
}

QString JsonText(const QJsonObject& o, const char* key)
{
    return JsonTextOf(o.value(QLatin1String(key)), key);
}

double JsonNumber(const QJsonObject& o, const char* key, double fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (absent(v))
        return fallback;
    // QJsonValue holds every JSON number as a double, so integer literals pass this test too.
    if (!v.isDouble())
        refuse(key, "必须是数字");
    const double d = v.toDouble();
    if (!FigureInRange(d))
        refuse(key, "超出范围");
    return d;
}

double JsonNonNegative(const QJsonObject& o, const char* key, double fallback)
{
    const double d = JsonNumber(o, key, fallback);
    if (const QString why = FigureRefusal(d, false); !why.isEmpty())
        throw JsonFieldError{QStringLiteral("%1 %2").arg(QLatin1String(key), why)};
    return d;
}

int JsonInteger(const QJsonObject& o, const char* key, int fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (absent(v))
        return fallback;
    // An absent value has already returned the fallback, so only a present number reaches the
    // range and whole-number checks: 3.0 gives 3, 2.5 is refused.
    const double d = JsonNumber(o, key, fallback);
    if (d != std::trunc(d) || std::fabs(d) > 2147483647.0)
        refuse(key, "必须是整数");
    return int(d);
}

bool JsonBool(const QJsonObject& o, const char* key, bool fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (absent(v))
        return fallback;
    if (!v.isBool())
        refuse(key, "必须是 true 或 false");
    return v.toBool();
}

QJsonArray JsonArray(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (absent(v))
        return {};
    if (!v.isArray())
        refuse(key, "必须是数组");
    return v.toArray();
}

// Unlike JsonObject, this refuses a null or missing value rather than reading it as empty.
QJsonObject JsonObjectOf(const QJsonValue& v, const char* key)
{
    if (!v.isObject())
        refuse(key, "的每一项必须是对象");
    return v.toObject();
}

QJsonObject JsonObject(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (absent(v))
        return {};
    if (!v.isObject())
        refuse(key, "必须是对象");
    return v.toObject();
}
