#pragma once
#include "app/result.h"
#include "reports/reportdefinition.h"
#include <QList>
#include <QString>

// Every report definition of the program, read once from the catalogue files under
// resources/reports/.

// The definition of a report code; nullptr when no catalogue has it.
const ReportDefinition* FindReport(int code);
// The codes that have a definition, ascending.
QList<int> ReportCodes();
// Success, or why a catalogue file could not be read (its reports are then missing).
Result ReportCatalogueStatus();

// The all-reports tree: the entries of the 统计报表 menu after its first (the tree's own
// window), each group with its reports in menu order. A node with code 0 is a group.
struct ReportTreeNode {
    QString caption;
    int code = 0;
    QList<ReportTreeNode> children;
};
QList<ReportTreeNode> ReportMenuTree();
