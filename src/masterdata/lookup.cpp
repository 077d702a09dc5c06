/*
 * Finds a master data ID from typed text, first by a direct query and otherwise through the
 * current picker. It can also write a picked ID into a row.
 */
#include "masterdata/lookup.h"
#include "app/rights.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/uiservices.h"

QString FindIdByCode(int kind, const QString& code, bool exact)
{
    if (!HasRight(kind, RightKind::View)) {
        ShowMsgBox(QStringLiteral("您没有权限开启此模块 ! "), QStringLiteral("权限不够"), MB_OK | MB_ICONERROR);
        return QString();
    }
    // The direct search runs only for master kinds, exact searches and non-empty text. For goods,
    // the text is bound a third time to match BarCode.
    if (Lookup::IsMasterDataKind(kind) && exact && !code.isEmpty()) {
        QString sql;
        SqlParams params{code, code};
        if (Lookup::IsPartnerKind(kind))
            sql = QStringLiteral("SELECT ID FROM Customer WHERE UserCode=? OR UserName=?");
        else if (kind == Lookup::Employee)
            sql = QStringLiteral("SELECT ID FROM Person WHERE UserCode=? OR UserName=?");
        else {
            sql = QStringLiteral("SELECT ID FROM Goods WHERE UserCode=? OR UserName=? OR BarCode=?");
            params << code;
        }
        const QString id = GetSingleRowValue(sql, params, QStringLiteral("ID"));
        // When the direct search yields no ID, the picker opens with the same text.
        if (!id.isEmpty())
            return id;
    }
    Picker* picker = CurrentPicker();
    // Without a current picker, nothing is returned.
    return picker ? picker->pick(kind, code, exact) : QString();
}

QString PickIntoField(int kind, const QString& idField, const QString& displayField, const QString& table,
                      RowSet* rs)
{
    // An empty, non-exact search always goes straight to the picker.
    const QString id = FindIdByCode(kind, QString(), false);
    if (!idField.isEmpty() && rs) {
        EnsureEditing(*rs, true);
        // A cancelled pick clears the field to null, and the row is put into editing first.
        rs->setValue(idField, id.isEmpty() ? QVariant() : QVariant(id.toInt()));
    }
    return id.isEmpty() ? QString() : LookupById(id, table, displayField);
}
