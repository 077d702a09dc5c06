/*
 * Opens a zip archive read-only through libzip and reads single parts. part() first stats the
 * entry and refuses it if its declared size exceeds the limit. It then inflates in 64 KiB chunks
 * and refuses the part once the running total would pass the limit, whatever the directory claims.
 */
#include "dataimport/zippackage.h"
#include <QFile>
#include <zip.h>

// A limit of zero or less falls back to kDefaultUnzipLimit.
ZipPackage::ZipPackage(const QString& path, qint64 limit) : limit_(limit > 0 ? limit : kDefaultUnzipLimit)
{
    int err = 0;
    // A failed open leaves zip_ null, which isOpen() reports; the error code is not kept.
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
}

ZipPackage::~ZipPackage()
{
    if (zip_)
        zip_discard(zip_);
}

ResultOf<QByteArray> ZipPackage::part(const QString& name) const
{
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // An unopened package or an absent entry yields a null array as a success, which callers treat
    // as "no such part".
    if (!zip_ || zip_stat(zip_, n.constData(), 0, &st) != 0)
        return QByteArray();
    const auto tooBig = [&] {
        return ResultOf<QByteArray>::failure(
            QStringLiteral("文件中的「%1」解压后超过 %2 MB（导入允许的上限），不能导入。文件可能已损坏或被故意构造。")
                .arg(name)
                .arg(limit_ / (1024 * 1024)));
    };
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(limit_))
        return tooBig();
    zip_file_t* f = zip_fopen(zip_, n.constData(), 0);
    if (!f)
        return ResultOf<QByteArray>::failure(QStringLiteral("文件中的「%1」无法读取。").arg(name));
    // Starts non-null, so an existing but empty part differs from the null array of a missing one.
    QByteArray data("");
    char chunk[65536];
    zip_int64_t got = 0;
    while ((got = zip_fread(f, chunk, sizeof chunk)) > 0) {
        // Checked before appending, so the buffer never grows past the limit even when the
        // declared size was missing or wrong.
        if (data.size() + got > limit_) {
            zip_fclose(f);
            return tooBig();
        }
        data.append(chunk, qsizetype(got));
    }
    zip_fclose(f);
    // A negative read count means an inflate error, even if some data arrived.
    if (got < 0)
        return ResultOf<QByteArray>::failure(QStringLiteral("文件中的「%1」无法读取。").arg(name));
    return data;
}
