#pragma once
#include <QString>
#include <vector>

class RowSet;

// The ten small lists of basic data, by kind (the command tags 31-40). Seven live in BaseInfo
// (told apart by Mode), warehouses in Depot, income and expense categories in Subject.
struct BasicKindInfo {
    int kind = 0;
    const char* tab = "";     // the list's tab title
    const char* table = "";
    const char* fields = "";  // ID first, then the columns the item dialog edits (1-3)
    const char* captions = "";
    const char* widths = "";
};

// In the tab order of the basic data window.
const std::vector<BasicKindInfo>& BasicKinds();
const BasicKindInfo* FindBasicKind(int kind); // nullptr for other kinds
bool IsTreeKind(int kind);                     // every list but the warehouses has levels

// One level of a list (warehouses: all of them at every level); the set writes back to the
// kind's table.
bool OpenBasicList(RowSet& rs, int kind, int level);

// "系统默认值不能删除" for the default settlement method and the default warehouse, empty when
// the row may go. The default is the row named by the settings (DEFMONEYMODE, DEFDEPOT) or,
// while no setting names one, the row marked as default when the account set was made.
QString BasicDeleteRefusal(int kind, const RowSet& rs);
// Deletes the current row from the table and the list.
bool DeleteBasicRow(RowSet& rs);

// Saves the current row of a list being inserted or edited: Mode := kind, a row being inserted
// gets GetMaxId + 1 as its ID and keeps the level it was started on. False when the write failed.
bool SaveBasicRow(RowSet& rs, int kind);
