/*
 * Maps the export dialog's formats to titles and extensions, turns the typed path into the final
 * file path, and writes the file. ExportToFile runs the dialog's checks in order: extension,
 * folder test, replace confirmation, folder creation. It then calls WriteExportFile, which picks
 * the writer, writes to a dot-prefixed temporary file beside the target, and renames it over the
 * target.
 */
#include "grid/gridexport.h"
#include "app/apppath.h"
#include "app/prompter.h"
#include "grid/exportwriters.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

QList<ExportFormat> ExportFormats()
{
    return {ExportFormat::Excel, ExportFormat::Html, ExportFormat::Text, ExportFormat::Csv, ExportFormat::Rtf};
}

QString ExportFormatTitle(ExportFormat f)
{
    switch (f) {
    case ExportFormat::Excel: return QStringLiteral("Excel 文件");
    case ExportFormat::Html: return QStringLiteral("Html  文件");
    case ExportFormat::Text: return QStringLiteral("TXT   文件");
    case ExportFormat::Csv: return QStringLiteral("CSV   文件");
    case ExportFormat::Rtf: return QStringLiteral("RTF   文件");
    }
    return QString();
}

QString ExportExtension(ExportFormat f)
{
    switch (f) {
    case ExportFormat::Excel: return QStringLiteral("xlsx");
    case ExportFormat::Html: return QStringLiteral("htm");
    case ExportFormat::Text: return QStringLiteral("txt");
    case ExportFormat::Csv: return QStringLiteral("csv");
    case ExportFormat::Rtf: return QStringLiteral("rtf");
    }
    return QString();
}

QString ExportFileFilter()
{
    return QStringLiteral("Excel 文件 (*.xlsx);;TXT文件 (*.txt);;Html文件 (*.htm *.html);;CSV文件 (*.csv);;Rtf文件 (*.rtf)");
}

QString WithExportExtension(const QString& path, ExportFormat f)
{
    QString p = path.trimmed();
    if (p.isEmpty())
        return p;
    // A relative path is joined to UserSaveFolder by plain concatenation. "sales" with Excel gives
    // the save folder plus "sales.xlsx"; "a.HTML" with Html is kept; "a.txt" with Csv becomes
    // "a.txt.csv".
    if (QFileInfo(p).isRelative())
        p = UserSaveFolder() + p;
    const QString suffix = QFileInfo(p).suffix();
    const QString ext = ExportExtension(f);
    if (suffix.compare(ext, Qt::CaseInsensitive) == 0 ||
        (f == ExportFormat::Html && suffix.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0))
        return p;
    return p + QLatin1Char('.') + ext;
}

QString DefaultExportPath(const QString& name)
{
    const QString n = IsSafeFileName(name.trimmed()) ? name.trimmed() : QStringLiteral("导出数据");
    return UserSaveFolder() + n + QLatin1Char('.') + ExportExtension(ExportFormat::Excel);
}

bool WriteExportFile(const ExportTable& t, ExportFormat f, const QString& path, QString* error)
{
    const QFileInfo target(path);
    // The temporary name is the file name with a leading dot and ".part", in the target's folder:
    // "out.xlsx" is first written as ".out.xlsx.part". A leftover temporary file from an earlier
    // run is removed first.
    const QString temp = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    QFile::remove(temp);
    bool ok = false;
    switch (f) {
    case ExportFormat::Excel: ok = WriteXlsxExport(t, temp, error); break;
    case ExportFormat::Html: ok = WriteHtmlExport(t, temp, error); break;
    case ExportFormat::Text: ok = WriteTextExport(t, temp, error); break;
    case ExportFormat::Csv: ok = WriteCsvExport(t, temp, error); break;
    case ExportFormat::Rtf: ok = WriteRtfExport(t, temp, error); break;
    }
    // On failure the partial temporary file is removed and the target is untouched; error already
    // holds the writer's reason.
    if (!ok) {
        QFile::remove(temp);
        return false;
    }
    // rename() replaces the old file in one step
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1").arg(path);
        QFile::remove(temp);
        return false;
    }
    return true;
}

ExportOutcome ExportToFile(const ExportTable& t, ExportFormat f, const QString& typedPath, QString* writtenPath,
                           QString* error)
{
    const QString path = WithExportExtension(typedPath, f);
    // A path that is blank after trimming counts as a cancel, not a failure.
    if (path.isEmpty())
        return ExportOutcome::Cancelled;
    const QFileInfo info(path);
    if (info.isDir()) {
        if (error)
            *error = QStringLiteral("%1 是一个文件夹，请输入文件名！").arg(path);
        return ExportOutcome::Failed;
    }
    // The question comes before the folder is created or anything is written, so declining leaves
    // the disk as it was.
    if (info.exists() && ShowSysMsg(20, QStringLiteral("文件已存在，要替换原文件吗？")) != IDOK)
        return ExportOutcome::Cancelled;
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("无法创建文件夹 %1").arg(info.absolutePath());
        return ExportOutcome::Failed;
    }
    if (!WriteExportFile(t, f, path, error))
        return ExportOutcome::Failed;
    if (writtenPath)
        *writtenPath = path;
    return ExportOutcome::Written;
}
