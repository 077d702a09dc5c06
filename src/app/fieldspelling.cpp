/*
 * Gives result columns from a server back the spelling that a statement or the schema uses.
 * addSpellings maps each lower-cased identifier of a text to its first spelling. StatedFieldNames
 * looks a name up in the statement's map first, then in the schema map that schemaSpellings builds
 * once from both schema scripts.
 */
#include "app/fieldspelling.h"
#include "app/schema.h"
#include <QHash>
#include <QRegularExpression>

namespace {
// Every identifier of a text by its lower-case form, in its first spelling.
void addSpellings(const QString& text, QHash<QString, QString>& out)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured(0);
        const QString key = w.toLower();
        if (!out.contains(key))
            out.insert(key, w);
    }
}

const QHash<QString, QString>& schemaSpellings()
{
    static const QHash<QString, QString> spellings = [] {
        QHash<QString, QString> s;
        addSpellings(AccountSchemaSql(), s);
        addSpellings(RegistrySchemaSql(), s);
        return s;
    }();
    return spellings;
}
}

QStringList StatedFieldNames(const QStringList& returned, const QString& sql)
{
    QHash<QString, QString> stated;
    addSpellings(sql, stated);
    QStringList names;
    // For SELECT GoodsName FROM Goods the server returns goodsname, which comes back as GoodsName;
    // keywords and table names enter the map too.
    for (const QString& name : returned) {
        const QString key = name.toLower();
        if (name != key)
            names << name;
        else if (const auto it = stated.constFind(key); it != stated.constEnd())
            names << *it;
        else
            names << schemaSpellings().value(key, name);
    }
    return names;
}
