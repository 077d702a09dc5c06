/*
 * Reads, writes and merges one user's column layout of one grid, kept as ColAttribute rows keyed
 * by grid number and user. SaveStoredLayout reloads the existing rows through LoadStoredLayout and
 * matches them to columns by lower-cased field name, then rewrites every position inside one
 * transaction. OpenStoredLayoutRows gives the same rows to an editable RowSet, and
 * ResetStoredLayout deletes them. ApplyStoredLayout touches no database: it only merges loaded
 * rows over the program's built-in columns.
 */
#include "grid/gridlayoutstore.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/transaction.h"
#include <QHash>
#include <QSet>

bool LoadStoredLayout(int gridNo, int userId, QVector<StoredColumn>& out)
{
    // The vector is cleared first, so a failed query leaves it empty rather than holding rows from
    // an earlier call.
    out.clear();
    bool ok = false;
    QSqlQuery q = RunSql(AccountDb(),
                         QStringLiteral("SELECT ID,CoOrder,FieldName,Caption,NewCaption,FieldWidth,IfDisplay,IfRead,"
                                        "DisplayFormat FROM ColAttribute WHERE Mode=? AND PersonID=? "
                                        "ORDER BY CoOrder,ID"),
                         {gridNo, userId}, &ok);
    // A failed query returns false, just as an empty result does at the end, so callers cannot
    // tell the two apart.
    if (!ok)
        return false;
    while (q.next()) {
        StoredColumn c;
        c.id = q.value(0).toInt();
        c.order = q.value(1).toInt();
        c.field = q.value(2).toString();
        c.caption = q.value(3).toString();
        c.newCaption = q.value(4).toString();
        c.width = q.value(5).toInt();
        c.visible = q.value(6).toInt() != 0;
        c.readOnly = q.value(7).toInt() != 0;
        c.format = q.value(8).toString();
        // Rows with an empty field name are skipped because no column could ever match them.
        if (!c.field.isEmpty())
            out << c;
    }
    // This is also false when every row read had an empty field name.
    return !out.isEmpty();
}

bool SaveStoredLayout(int gridNo, int userId, const QVector<GridColumn>& visualOrder)
{
    QSqlDatabase db = AccountDb();
    // Nothing is committed until the end, and each early return below leaves without calling
    // commit().
    Transaction tx(db);
    if (!tx.isActive())
        return false;
    QVector<StoredColumn> stored;
    // The result is not checked: when there are no rows, idByField stays empty and every column
    // below is inserted as new.
    LoadStoredLayout(gridNo, userId, stored);
    QHash<QString, int> idByField;
    for (const StoredColumn& s : stored)
        idByField.insert(s.field.toLower(), s.id);
    QSet<QString> written;
    int order = 0;
    for (const GridColumn& c : visualOrder) {
        const QString key = c.field.toLower();
        // Only the first occurrence of a field gets a position; a visual order A, B, a writes A at
        // 0 and B at 1 and skips a.
        if (c.field.isEmpty() || written.contains(key))
            continue;
        written.insert(key);
        const int id = idByField.value(key, 0);
        bool ok;
        // An existing row gets only its new position and width; its titles, IfDisplay, IfRead and
        // format keep the values already stored.
        if (id) {
            ok = ExecSQLOn(db, QStringLiteral("UPDATE ColAttribute SET CoOrder=?,FieldWidth=? WHERE ID=?"),
                           {order, c.width, id});
        } else {
            ok = ExecSQLOn(db,
                           QStringLiteral("INSERT INTO ColAttribute (Mode,PersonID,CoOrder,FieldName,Caption,NewCaption,"
                                          "FieldWidth,IfDisplay,IfRead,DisplayFormat) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                           {gridNo, userId, order, c.field, c.caption, c.newCaption, c.width, c.visible ? 1 : 0,
                            c.readOnly ? 1 : 0, c.format});
        }
        if (!ok)
            return false;
        // order counts only the columns actually written, so positions stay dense from 0.
        ++order;
    }
    // Rows of fields the grid no longer shows go after the shown ones, in their old order.
    for (const StoredColumn& s : stored) {
        if (written.contains(s.field.toLower()))
            continue;
        // Example: with stored A, B, C and the screen showing C then A, C gets 0, A gets 1 and the
        // unshown B gets 2.
        if (!ExecSQLOn(db, QStringLiteral("UPDATE ColAttribute SET CoOrder=? WHERE ID=?"), {order++, s.id}))
            return false;
    }
    // The function's result is the commit's own.
    return tx.commit();
}

bool OpenStoredLayoutRows(RowSet& rows, int gridNo, int userId)
{
    if (!OpenQuery(rows,
                   QStringLiteral("SELECT ID,CoOrder,Caption,NewCaption,IfDisplay,IfRead,FieldName,FieldWidth,"
                                  "DisplayFormat,Mode,PersonID FROM ColAttribute WHERE Mode=? AND PersonID=? "
                                  "ORDER BY CoOrder,ID"),
                   {gridNo, userId}))
        return false;
    // Edits posted from the set are written back to ColAttribute; the query selects ID so that
    // rows can be found again.
    rows.setUpdateTable(QStringLiteral("ColAttribute"));
    // The cursor starts on the first row, at position order.
    rows.first();
    return true;
}

bool ResetStoredLayout(int gridNo, int userId)
{
    // Only the rows of this grid and this user are deleted.
    return ExecSQL(QStringLiteral("DELETE FROM ColAttribute WHERE Mode=? AND PersonID=?"), {gridNo, userId});
}

namespace {
// Copies everything except id and order; a column's place is its index in the result vector.
GridColumn fromStored(const StoredColumn& s)
{
    GridColumn c;
    c.field = s.field;
    c.caption = s.caption;
    c.newCaption = s.newCaption;
    c.width = s.width;
    c.visible = s.visible;
    c.readOnly = s.readOnly;
    c.format = s.format;
    return c;
}
}

QVector<GridColumn> ApplyStoredLayout(const QVector<GridColumn>& builtIn, const QVector<StoredColumn>& stored)
{
    QVector<GridColumn> out;
    // Without program columns, each stored row is taken wholly, including its caption, format and
    // read-only flag.
    if (builtIn.isEmpty()) {
        for (const StoredColumn& s : stored)
            out << fromStored(s);
        return out;
    }
    // When a field appears twice among the built-in columns, the index of its first occurrence
    // wins.
    QHash<QString, int> builtInIndex;
    for (int i = 0; i < builtIn.size(); ++i)
        if (!builtInIndex.contains(builtIn[i].field.toLower()))
            builtInIndex.insert(builtIn[i].field.toLower(), i);
    QSet<QString> taken;
    for (const StoredColumn& s : stored) {
        const QString key = s.field.toLower();
        const int i = builtInIndex.value(key, -1);
        // A stored field that the program lacks is dropped; for duplicated stored rows only the
        // first one, with the lowest CoOrder, is used.
        if (i < 0 || taken.contains(key))
            continue;
        taken.insert(key);
        // The program still decides title, format and editability; the user's choices are the
        // place, the width, the visibility and an own title.
        GridColumn c = builtIn[i];
        c.width = s.width;
        c.visible = s.visible;
        c.newCaption = s.newCaption;
        out << c;
    }
    // The second pass places the program columns that the stored layout did not cover.
    for (int i = 0; i < builtIn.size(); ++i) {
        const QString key = builtIn[i].field.toLower();
        if (taken.contains(key))
            continue;
        // Marking the key here also stops a duplicated built-in field from being inserted twice.
        taken.insert(key);
        int at = 0; // after the nearest preceding program column already placed
        // The loop walks back through the program's list to the nearest earlier column already
        // placed. Example: with built-in A, B, C and stored C, A, out is C, A; for B the earlier
        // column A sits at index 1, so B goes to index 2, giving C, A, B. When no earlier column
        // is placed, the new column goes to the front.
        for (int j = i - 1; j >= 0; --j) {
            const QString prev = builtIn[j].field.toLower();
            int pos = -1;
            for (int k = 0; k < out.size(); ++k)
                if (out[k].field.toLower() == prev) {
                    pos = k;
                    break;
                }
            if (pos >= 0) {
                at = pos + 1;
                break;
            }
        }
        out.insert(at, builtIn[i]);
    }
    return out;
}
