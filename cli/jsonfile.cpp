#include "cli/cli.h"
#include <QFile>
#include <QJsonDocument>

bool ReadJsonArgument(CliContext& ctx, QJsonObject& out)
{
    QFile f(ctx.args.first());
    if (!f.open(QIODevice::ReadOnly)) {
        ctx.err << "cannot read " << ctx.args.first() << Qt::endl;
        return false;
    }
    QJsonParseError pe;
    const QJsonDocument json = QJsonDocument::fromJson(f.readAll(), &pe);
    if (!json.isObject()) {
        // A document that parsed but is no object (an array) has no parse error to tell.
        ctx.err << ctx.args.first() << ": "
                << (pe.error == QJsonParseError::NoError ? QStringLiteral("JSON 的根必须是对象 {…}") : pe.errorString())
                << Qt::endl;
        return false;
    }
    out = json.object();
    return true;
}
