// A child window prints through its print menu: the grid "GridMain" hands over its record set,
// its column fields and its footer values.
#include "app/rowset.h"
#include "app/ui/basemdiform.h"
#include "grid/gridcolumn.h"
#include "grid/ui/datagrid.h"
#include "printing/printreport.h"
#include "printing/ui/printform.h"
#include "support/fixture.h"
#include "support/recordingoutput.h"
#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

namespace {
using Recorded = RecordingOutput::Call;

// Checks that the preview entry of a child window's print menu sends exactly one preview call to
// the report output, carrying the grid's record set and its footer sum. GoodsList fills a
// three-row RowSet, binds it to a DataGrid named "GridMain" with three columns, and gives that
// grid a footer of static text, a blank and a sum. The test installs child-window printing and
// swaps in a RecordingOutput that appends each call to a local vector. It then finds the action by
// its text, triggers it, and checks the "ADOQMain" data set, the "SummaryNumber" variable and the
// report file named after the window title.
class GoodsList : public BaseMdiForm {
public:
    GoodsList()
    {
        setWindowTitle(QStringLiteral("商品清单"));
        setCommandTag(64);
        rows.setFields({QStringLiteral("UserCode"), QStringLiteral("UserName"), QStringLiteral("Number")});
        for (int i = 1; i <= 3; ++i) {
            rows.append();
            rows.setValue(QStringLiteral("UserCode"), QStringLiteral("G%1").arg(i));
            rows.setValue(QStringLiteral("UserName"), QStringLiteral("商品%1").arg(i));
            // Number takes 10, 20 and 30, so the sum footer under that column totals 60, the value
            // checked as "SummaryNumber".
            rows.setValue(QStringLiteral("Number"), i * 10);
            rows.post();
        }
        grid = new DataGrid(this);
        grid->setObjectName(QStringLiteral("GridMain"));
        grid->setRowSet(&rows);
        grid->setColumns(BuildColumnsFromLists(QStringLiteral("UserCode,UserName,Number"),
                                               QStringLiteral("编号,名称,数量"), QStringLiteral("60,120,80")));
        // Footers go column by column: the text sits under UserCode, nothing under UserName, and
        // the sum under Number.
        grid->setFooters({FooterDef{FooterKind::StaticText, QStringLiteral("合计")}, FooterDef{}, FooterDef{FooterKind::Sum, QString()}});
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid);
        resize(500, 300);
    }
    RowSet rows;
    DataGrid* grid;
};

class ChildWindowPrint : public ProgramFolderTest {};

TEST_F(ChildWindowPrint, PrintMenuPreviewsTheGridWithItsFooter)
{
    std::vector<Recorded> calls;
    InstallChildWindowPrinting();
    // The recording output holds a pointer to the local calls vector, so every report call lands
    // there and nothing reaches a real preview.
    SetReportOutput(std::make_unique<RecordingOutput>(&calls));
    auto* w = new GoodsList; // frees itself when closed
    w->show();
    QAction* preview = nullptr;
    // The preview action is picked by its visible text; if no action matches, preview stays null
    // and the assertion below ends the test.
    for (QAction* a : w->printMenu()->actions())
        if (a->text() == QStringLiteral("打印预览"))
            preview = a;
    ASSERT_NE(preview, nullptr);
    preview->trigger();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, QStringLiteral("preview"));
    const ReportData& data = calls[0].data;
    ASSERT_EQ(data.rowCount(QStringLiteral("ADOQMain")), 3);
    // Row index 2 is the third appended row, whose UserName was built from i = 3.
    EXPECT_EQ(data.dataset(QStringLiteral("ADOQMain"))->value(2, QStringLiteral("UserName")).toString(), QStringLiteral("商品3"));
    EXPECT_EQ(calls[0].layout.variables.value(QStringLiteral("SummaryNumber")), QStringLiteral("60"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Report/商品清单.Rep"))));
    w->close();
    // The output is reset because the RecordingOutput still points at calls, which goes out of
    // scope when the test ends.
    SetReportOutput(nullptr);
}
}
