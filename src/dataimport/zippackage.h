#pragma once
#include "app/result.h"
#include <QByteArray>
#include <QString>
#include <memory>

struct zip;

// A zip package (.xlsx, .ods) opened for reading its parts. No part may inflate beyond the
// limit: a small file can hold a part that inflates to gigabytes, so the size is counted while
// inflating, whatever the package's directory claims.
class ZipPackage {
public:
    ZipPackage(const QString& path, qint64 limit); // limit 0: kDefaultUnzipLimit
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool isOpen() const { return zip_ != nullptr; }
    // A part's bytes; a null array when the package has no such part. Refused when it inflates
    // beyond the limit or cannot be read.
    ResultOf<QByteArray> part(const QString& name) const;

private:
    zip* zip_ = nullptr;
    qint64 limit_;
};

// What a part may inflate to unless the settings say otherwise (ImportUnzipLimitMB).
constexpr qint64 kDefaultUnzipLimit = 200 * 1024 * 1024;
