/*
 * Writes spreadsheet and table files from rows of QVariants for import tests: .xlsx through
 * libxlsxwriter or a hand-built zip of sheet XML, legacy .xls assembled record by record, CSV
 * text, a SQLite table, and OpenDocument spreadsheets. The .xls path builds a globals substream
 * and one sheet substream, patches the sheet's offset into the globals, and wraps both in a
 * minimal compound file. All zip-based formats go through WriteZipFile. Most writers map Double
 * and QDate to typed cells and other values to text; the .xls writer drops any value that is not
 * text, a Double or a QDate.
 */
#include "support/importfiles.h"
#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtEndian>
#include <xlsxwriter.h>
#include <zip.h>

bool WriteXlsxFile(const QString& path, const QList<QPair<QString, SheetRows>>& sheets, bool inlineStrings)
{
    lxw_workbook_options options{};
    // In libxlsxwriter's constant-memory mode strings are written inline rather than into a shared
    // string table, and rows must arrive in order, which the row-major loops below keep.
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
    if (!wb)
        return false;
    // One date format is shared by every date cell; numbers and text carry no format.
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    for (const auto& [name, rows] : sheets) {
        const QByteArray n = name.toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb, n.constData());
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                const QVariant& v = rows[r][c];
                if (v.typeId() == QMetaType::Double) {
                    worksheet_write_number(ws, r, c, v.toDouble(), nullptr);
                } else if (v.typeId() == QMetaType::QDate) {
                    const QDate d = v.toDate();
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, r, c, &dt, date);
                } else if (!v.isNull()) {
                    const QByteArray t = v.toString().toUtf8();
                    worksheet_write_string(ws, r, c, t.constData(), nullptr);
                }
            }
    }
    // workbook_close writes the file and frees wb, so its result is the only report of a write
    // failure.
    return workbook_close(wb) == LXW_NO_ERROR;
}

namespace {
void put16(QByteArray& b, quint16 v)
{
    char d[2];
    qToLittleEndian(v, d);
    b.append(d, 2);
}
void put32(QByteArray& b, quint32 v)
{
    char d[4];
    qToLittleEndian(v, d);
    b.append(d, 4);
}
// Every BIFF record is a 16-bit type, a 16-bit body length and the body, all little-endian.
void record(QByteArray& out, quint16 type, const QByteArray& body)
{
    put16(out, type);
    put16(out, quint16(body.size()));
    out += body;
}
QByteArray bof(quint16 kind)
{
    // The kind is the only field that differs between the globals substream and the sheet
    // substream below.
    QByteArray b;
    put16(b, 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return b;
}
// A BIFF8 unicode string: length, flags (1 = UTF-16), characters; shortLength for 8-bit counts.
QByteArray biffString(const QString& s, bool shortLength)
{
    QByteArray b;
    if (shortLength)
        b.append(char(s.size()));
    else
        put16(b, quint16(s.size()));
    b.append(char(1));
    for (QChar c : s)
        put16(b, c.unicode());
    return b;
}
QByteArray xf(quint16 format, bool style)
{
    // Each XF body is 20 bytes: font, number format, the style field and 14 zero bytes.
    QByteArray b;
    put16(b, 0);                        // font
    put16(b, format);                   // number format
    put16(b, style ? 0xFFF5 : 0x0001);  // style XF / cell XF of style 0
    b.append(QByteArray(14, '\0'));
    return b;
}

// A compound file holding one stream named Workbook (at least 4096 bytes, so it lives in
// ordinary sectors).
QByteArray compoundFile(QByteArray stream)
{
    // size keeps the unpadded length for the directory entry while the stream is padded to whole
    // 512-byte sectors; e.g. 4700 bytes get 420 zero bytes and fill 10 sectors.
    const quint32 size = quint32(stream.size());
    stream.append(QByteArray((512 - stream.size() % 512) % 512, '\0'));
    const quint32 sectors = quint32(stream.size() / 512);
    // The header comes to exactly 512 bytes, so sector n begins at byte 512 × (n + 1): the FAT is
    // sector 0, the directory sector 1, and the stream starts at sector 2.
    QByteArray header;
    header += QByteArray::fromHex("D0CF11E0A1B11AE1");
    header += QByteArray(16, '\0');
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header += QByteArray(6, '\0');
    put32(header, 0);          // directory sectors (version 3)
    put32(header, 1);          // FAT sectors
    put32(header, 1);          // first directory sector
    put32(header, 0);
    put32(header, 4096);       // mini stream cutoff
    put32(header, 0xFFFFFFFE); // no mini FAT
    put32(header, 0);
    put32(header, 0xFFFFFFFE); // no DIFAT sectors
    put32(header, 0);
    put32(header, 0);          // the FAT is sector 0
    // Only the first of the 109 header slots names a FAT sector; the other 108 hold 0xFFFFFFFF.
    for (int i = 1; i < 109; ++i)
        put32(header, 0xFFFFFFFF);
    QByteArray fat;
    // The first two FAT slots cover the FAT and directory sectors; from slot 2 the stream's
    // sectors are chained one to the next, e.g. with 3 sectors slot 2 points to 3, slot 3 to 4,
    // and slot 4 ends the chain with 0xFFFFFFFE.
    put32(fat, 0xFFFFFFFD);
    put32(fat, 0xFFFFFFFE);
    for (quint32 i = 0; i < sectors; ++i)
        put32(fat, i + 1 < sectors ? 2 + i + 1 : 0xFFFFFFFE);
    // The single FAT sector is filled out to 512 bytes, 128 slots in all.
    while (fat.size() < 512)
        put32(fat, 0xFFFFFFFF);
    // Each directory entry is 128 bytes: the UTF-16 name padded to 64 bytes, its byte length
    // counting the terminator ("Workbook" gives 18), type, colour, two links set to 0xFFFFFFFF,
    // the child link, zeros, then start sector and length.
    const auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 length) {
        QByteArray e;
        for (QChar c : name)
            put16(e, c.unicode());
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, quint16((name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1)); // black
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        put32(e, start);
        put32(e, length);
        put32(e, 0);
        return e;
    };
    // The root names entry 1 as its child and owns no stream; the Workbook entry starts at sector
    // 2 with the unpadded size.
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0);
    dir += entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2, size);
    // Empty 128-byte entries fill the directory sector, so it holds four entries.
    while (dir.size() < 512) {
        QByteArray empty(64 + 2 + 2, '\0');
        put32(empty, 0xFFFFFFFF);
        put32(empty, 0xFFFFFFFF);
        put32(empty, 0xFFFFFFFF);
        empty.append(QByteArray(128 - empty.size(), '\0'));
        dir += empty;
    }
    return header + fat + dir + stream;
}
}

QByteArray XlsBytes(const QString& sheet, const SheetRows& rows)
{
    // Distinct non-empty strings are collected in first-seen order; a cell's position in this list
    // is the index its record points at in the shared string table.
    QStringList strings;
    for (const QVariantList& r : rows)
        for (const QVariant& v : r)
            if (v.typeId() == QMetaType::QString && !v.toString().isEmpty() && !strings.contains(v.toString()))
                strings << v.toString();
    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray cp;
    put16(cp, 1200);
    record(globals, 0x0042, cp);
    // Fifteen style XFs come first so the two cell XFs land at indexes 15 and 16, the numbers the
    // cell records below use.
    for (int i = 0; i < 15; ++i)
        record(globals, 0x00E0, xf(0, true));
    record(globals, 0x00E0, xf(0, false));  // 15: general
    record(globals, 0x00E0, xf(14, false)); // 16: date
    QByteArray sst;
    // Both counts equal the number of distinct strings, since each is stored once.
    put32(sst, quint32(strings.size()));
    put32(sst, quint32(strings.size()));
    for (const QString& s : strings)
        sst += biffString(s, false);
    // Filler, so that the stream is too big for the mini stream.
    record(globals, 0x005C, QByteArray(4200, ' '));
    QByteArray boundSheet;
    // The sheet's stream offset is the first four bytes of the boundsheet body; it is written as 0
    // and patched once the globals are complete.
    const qsizetype offsetAt = 0; // patched below
    put32(boundSheet, 0);
    boundSheet.append(char(0));
    boundSheet.append(char(0));
    boundSheet += biffString(sheet, true);
    // boundAt skips the 4-byte record head that record() is about to write, so it points at the
    // offset field inside the body.
    const qsizetype boundAt = globals.size() + 4;
    record(globals, 0x0085, boundSheet);
    record(globals, 0x00FC, sst);
    record(globals, 0x000A, QByteArray());
    // The sheet substream is appended right after the globals, so its offset equals the globals'
    // final size.
    const quint32 sheetStart = quint32(globals.size());
    qToLittleEndian(sheetStart, globals.data() + boundAt + offsetAt);

    QByteArray ws;
    record(ws, 0x0809, bof(0x0010));
    // The dimensions cover rows.size() rows and the widest row's column count.
    quint16 columns = 0;
    for (const QVariantList& r : rows)
        columns = qMax(columns, quint16(r.size()));
    QByteArray dim;
    put32(dim, 0);
    put32(dim, quint32(rows.size()));
    put16(dim, 0);
    put16(dim, columns);
    put16(dim, 0);
    record(ws, 0x0200, dim);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            QByteArray cell;
            put16(cell, quint16(r));
            put16(cell, quint16(c));
            if (v.typeId() == QMetaType::QString && !v.toString().isEmpty()) { // empty text is no cell, as Excel keeps it
                put16(cell, 15);
                put32(cell, quint32(strings.indexOf(v.toString())));
                record(ws, 0x00FD, cell);
            } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::QDate) {
                const bool isDate = v.typeId() == QMetaType::QDate;
                put16(cell, isDate ? 16 : 15);
                const double d = isDate ? double(QDate(1899, 12, 30).daysTo(v.toDate())) : v.toDouble();
                char bytes[8];
                qToLittleEndian(d, bytes);
                cell.append(bytes, 8);
                record(ws, 0x0203, cell);
            }
        }
    record(ws, 0x000A, QByteArray());
    return compoundFile(globals + ws);
}

QString CsvText(const SheetRows& rows)
{
    QString out;
    for (const QVariantList& r : rows) {
        QStringList fields;
        for (const QVariant& v : r) {
            // Dates print as ISO text; a field holding a comma, quote or line break is quoted with
            // inner quotes doubled, so a"b becomes "a""b".
            QString t = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
            if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n')))
                t = QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            fields << t;
        }
        // Every row ends in CRLF, the last one included.
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out;
}

bool WriteSqliteTable(const QString& path, const QString& table, const SheetRows& rows)
{
    // The connection name includes the path, so writers for different files do not share a
    // connection.
    const QString name = QStringLiteral("import-test-") + path;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        const QVariantList& header = rows.value(0);
        QStringList defs, marks;
        for (int c = 0; c < header.size(); ++c) {
            // A column is REAL only when the first data row holds a Double there; with no data row
            // every column is TEXT.
            const bool number = rows.size() > 1 && rows[1].value(c).typeId() == QMetaType::Double;
            defs << QStringLiteral("\"%1\" %2").arg(header[c].toString(), number ? QStringLiteral("REAL") : QStringLiteral("TEXT"));
            marks << QStringLiteral("?");
        }
        // ok chains through every step, so a failed open or create skips all inserts and is what
        // the function returns.
        ok = ok && q.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, defs.join(QLatin1Char(','))));
        for (int r = 1; ok && r < rows.size(); ++r) {
            // Empty rows are skipped; shorter rows bind NULL for their missing cells through
            // value().
            if (rows[r].isEmpty())
                continue;
            ok = q.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(table, marks.join(QLatin1Char(','))));
            for (int c = 0; c < header.size(); ++c) {
                const QVariant v = rows[r].value(c);
                const bool textColumn = rows[1].value(c).typeId() != QMetaType::Double;
                if (v.typeId() == QMetaType::QDate)
                    q.addBindValue(v.toDate().toString(Qt::ISODate));
                else if (v.typeId() == QMetaType::Double && textColumn) // as a program would keep a code
                    q.addBindValue(QString::number(v.toDouble()));
                else
                    q.addBindValue(v);
            }
            ok = ok && q.exec();
        }
        // The inner scope ends db and q before removeDatabase drops the connection.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Succeeds only when the file opens and every byte is written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool WriteZipFile(const QString& path, const QList<QPair<QString, QByteArray>>& parts)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const auto& [name, data] : parts) {
        // The last argument 0 tells libzip not to free the buffer, which stays owned by parts.
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            // A source that failed to be added still belongs to the caller, so it is freed here,
            // and the archive is discarded without being written.
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0; // the buffers are read here, while parts still holds them
}

bool WriteXlsxSheetXml(const QString& path, const QByteArray& sheetData)
{
    // Builds a package naming one sheet: the workbook, its relationship to sheet1.xml, and the
    // sheet whose sheetData the caller supplies as raw row XML.
    return WriteZipFile(
        path,
        {{QStringLiteral("xl/workbook.xml"),
          R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
          R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
          R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
         {QStringLiteral("xl/_rels/workbook.xml.rels"),
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
         {QStringLiteral("xl/worksheets/sheet1.xml"),
          R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + sheetData +
              "</sheetData></worksheet>"}});
}

namespace {
QByteArray odsContent(const QByteArray& tables)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
           R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
           R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3">)"
           R"(<office:body><office:spreadsheet>)" +
           tables + "</office:spreadsheet></office:body></office:document-content>";
}

bool writeOds(const QString& path, const QByteArray& tables)
{
    // The mimetype entry is added first, ahead of content.xml.
    return WriteZipFile(path, {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                               {QStringLiteral("content.xml"), odsContent(tables)}});
}

QByteArray odsCell(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double) {
        // Numbers are printed with 17 significant digits so the text reads back as the same
        // double, both in the value attribute and in the shown paragraph.
        const QByteArray n = QByteArray::number(v.toDouble(), 'g', 17);
        return R"(<table:table-cell office:value-type="float" office:value=")" + n + R"("><text:p>)" + n +
               "</text:p></table:table-cell>";
    }
    if (v.typeId() == QMetaType::QDate) {
        const QByteArray d = v.toDate().toString(Qt::ISODate).toUtf8();
        return R"(<table:table-cell office:value-type="date" office:date-value=")" + d + R"("><text:p>)" + d +
               "</text:p></table:table-cell>";
    }
    // Null and empty text become a bare cell with no value type.
    if (v.isNull() || v.toString().isEmpty())
        return "<table:table-cell/>";
    QByteArray cell = R"(<table:table-cell office:value-type="string">)";
    // Text is split on line breaks into one escaped paragraph per line.
    for (const QString& line : v.toString().split(QLatin1Char('\n')))
        cell += "<text:p>" + line.toHtmlEscaped().toUtf8() + "</text:p>";
    return cell + "</table:table-cell>";
}
}

bool WriteOdsFile(const QString& path, const QList<QPair<QString, SheetRows>>& sheets)
{
    QByteArray tables;
    for (const auto& [name, rows] : sheets) {
        tables += R"(<table:table table:name=")" + name.toHtmlEscaped().toUtf8() + R"(">)";
        tables += R"(<table:table-column table:number-columns-repeated="1024"/>)";
        for (const QVariantList& row : rows) {
            tables += "<table:table-row>";
            for (const QVariant& v : row)
                tables += odsCell(v);
            // Each row is padded by one repeated empty cell out to 1024 columns, e.g. a row of 3
            // values adds 1021.
            tables += R"(<table:table-cell table:number-columns-repeated=")" + QByteArray::number(1024 - row.size()) +
                      R"("/></table:table-row>)";
        }
        // Each table ends with a block of 1048000 repeated empty rows, so a reader meets these
        // declared extents beyond the data.
        tables += R"(<table:table-row table:number-rows-repeated="1048000"><table:table-cell )"
                  R"(table:number-columns-repeated="1024"/></table:table-row></table:table>)";
    }
    return writeOds(path, tables);
}

bool WriteOdsTableXml(const QString& path, const QString& sheet, const QByteArray& tableXml)
{
    // The caller's table XML is placed inside one named table as given.
    return writeOds(path, R"(<table:table table:name=")" + sheet.toUtf8() + R"(">)" + tableXml + "</table:table>");
}
