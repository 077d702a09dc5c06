/*
 * Registers the master data user interface with the application's registries. It adds a child
 * window factory for each of the four master kinds and for the basic data list, a dialog factory
 * for each kind's editor, and the picker. The picker sends master kinds to the browser in pick
 * mode and every other kind to the lookup form.
 */
#include "masterdata/ui/masterdatawindows.h"
#include "app/ui/commandregistry.h"
#include "app/commandtable.h"
#include "app/lookupkind.h"
#include "masterdata/masterkind.h"
#include "masterdata/ui/basicdatalist.h"
#include "masterdata/ui/employeeeditor.h"
#include "masterdata/ui/goodseditor.h"
#include "masterdata/ui/partnereditor.h"
#include "masterdata/ui/lookupform.h"
#include "masterdata/ui/masterbrowserwindows.h"
#include <QMdiSubWindow>
#include <QTimer>

QString WidgetPicker::pick(int kind, const QString& typedCode, bool exact)
{
    // The typed code becomes the browser's initial search text, and exact plays no part for master
    // kinds.
    if (IsMasterKind(kind))
        return ShowMasterBrowser(kind, true, typedCode);
    return PickRecord(kind, typedCode, exact);
}

void InstallMasterDataWindows()
{
    for (int kind : {Lookup::Customer, Lookup::Supplier, Lookup::Employee, Lookup::Goods})
        RegisterChildWindow(kind, [](int tag, const QVariant& param) -> BaseMdiForm* {
            return new MasterBrowserWindow(tag, param.toString());
        });
    RegisterChildWindow(kTagBasicData, [](int, const QVariant&) -> BaseMdiForm* {
        auto* form = new BasicDataList;
        // The list opens maximized once the main window has framed it.
        QTimer::singleShot(0, form, [form] {
            // The zero-delay timer runs after the factory has returned the form. When the parent
            // is not a sub-window frame, the cast yields null and the form keeps its size.
            if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
                frame->showMaximized();
        });
        return form;
    });
    // The editors the browsers open from "增 加" and "修改" (each kind's editorTag).
    for (int kind : {Lookup::Customer, Lookup::Supplier, Lookup::Employee, Lookup::Goods}) {
        // The lambda ignores its tag argument and switches on this captured kind instead.
        const int mode = kind;
        RegisterDialog(FindMasterKind(kind)->editorTag, [mode](int, const QVariant&) {
            switch (mode) {
            case Lookup::Goods: return ShowGoodsEditor();
            case Lookup::Employee: return ShowEmployeeEditor();
            // Customers and suppliers share one editor, which is told the kind.
            default: return ShowPartnerEditor(mode);
            }
        });
    }
    SetPicker(std::make_unique<WidgetPicker>());
}
