#pragma once
#include "app/lookupkind.h"
#include <QString>

class RowSet;

// The four kinds of master data that bills refer to are Lookup::Customer, Supplier, Employee
// and Goods; each kind is also the command of its browser, the grid number of its list and its
// rights key.

struct MasterKindInfo {
    int kind = 0;
    const char* table = "";         // where new IDs are taken and rows are deleted
    int editorTag = 0;              // the editor command
    int categoryMode = 0;           // BaseInfo.Mode of the category panel
    const char* categoryField = ""; // the field a category click filters on
    const char* fields = "";        // built-in columns
    const char* captions = "";
    const char* widths = "";
    const char* formats = "";
    const char* footerFields = "";
    const char* footerKinds = "";
    const char* ledgerFields = "";  // painted as ledger amounts
};

bool IsMasterKind(int kind);
// nullptr for other kinds.
const MasterKindInfo* FindMasterKind(int kind);

// Reads the kind's list into rs (customers or suppliers by Customer.Mode, employees still
// working, goods in use unless allGoods) ordered by code; rs then writes back to the kind's
// table. False when the query failed.
bool OpenMasterQuery(RowSet& rs, int kind, bool allGoods = false);

// The one record set per kind that the browsers and the editors share: an editor works on
// the current row of its kind's set, which the browser has positioned or appended. Editors are
// registered by their command tag (editorTag): "增 加" appends a row with its new ID and runs
// the command without a parameter, "修改" runs it with the row's ID; the editor saves with
// PostDataSet(set, true). A row a dialog editor leaves unsaved is dropped by the browser.
RowSet& MasterDataSet(int kind);

// The settings key that remembers a list's chosen search column: "FindIndex" + kind.
QString FindIndexKey(int kind);
