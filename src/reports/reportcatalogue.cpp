/*
 * Builds one map from report code to definition out of every JSON catalogue directly under the
 * :/reports resource folder. This happens once, on first use, and lookups are answered from that
 * map. The report menu tree is built separately, from the command table's entries for the report
 * menu.
 */
#include "reports/reportcatalogue.h"
#include "app/commandtable.h"
#include "app/schema.h"
#include <QDir>
#include <QFile>
#include <QMap>

namespace {
struct Catalogue {
    QMap<int, ReportDefinition> reports;
    Result status;
};

const Catalogue& catalogue()
{
    // Files are read in name order. A file that cannot be opened or parsed is skipped and recorded
    // in status, so a later failure replaces an earlier message. A code defined in two files keeps
    // the later file's definition, because QMap::insert replaces.
    static const Catalogue c = [] {
        InitCoreResources();
        Catalogue out;
        const QDir dir(QStringLiteral(":/reports"));
        for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) {
                out.status = Result::failure(QStringLiteral("报表定义 %1 无法打开").arg(name));
                continue;
            }
            const ResultOf<QList<ReportDefinition>> read = ParseReportCatalogue(f.readAll());
            if (!read) {
                out.status = Result::failure(name + QStringLiteral("：") + read.message());
                continue;
            }
            for (const ReportDefinition& d : read.value())
                out.reports.insert(d.code, d);
        }
        return out;
    }();
    return c;
}

const QString kReportMenu = QStringLiteral("统计报表");
}

const ReportDefinition* FindReport(int code)
{
    const auto& reports = catalogue().reports;
    const auto it = reports.constFind(code);
    // The pointer refers into the static map and stays valid for the program's life.
    return it == reports.cend() ? nullptr : &it.value();
}

QList<int> ReportCodes()
{
    // QMap returns its keys in ascending order.
    return catalogue().reports.keys();
}

Result ReportCatalogueStatus()
{
    return catalogue().status;
}

// Only consecutive entries share a group node. For example, entries A with no holder, B and C with
// holder G, then one of holder H, then D with holder G give A, G[B,C], H[...], G[D]. Entries with
// a tag of zero or less are skipped.
QList<ReportTreeNode> ReportMenuTree()
{
    QList<ReportTreeNode> tree;
    bool first = true;
    for (const CommandInfo& c : CommandTable()) {
        if (c.menu != kReportMenu || c.tag <= 0)
            continue;
        if (first) { // the report center itself
            first = false;
            continue;
        }
        if (c.holder.isEmpty()) {
            tree.append({c.item, c.tag, {}});
            continue;
        }
        // A new group node is needed when the last node is a report (its code is not 0) or a group
        // with another caption.
        if (tree.isEmpty() || tree.last().code != 0 || tree.last().caption != c.holder)
            tree.append({c.holder, 0, {}});
        tree.last().children.append({c.item, c.tag, {}});
    }
    return tree;
}
