// load: master data and opening data from a JSON file (format in CLI.md).
#include "cli/cli.h"
#include "masterdata/masterdataload.h"

namespace {
int runLoad(CliContext& ctx)
{
    if (ctx.args.size() != 1)
        return CliUsage;
    QJsonObject root;
    if (!ReadJsonArgument(ctx, root))
        return CliFailed;
    if (const Result r = LoadMasterData(root); !r) {
        ctx.err << r.message() << Qt::endl;
        return CliFailed;
    }
    ctx.out << "loaded" << Qt::endl;
    return CliOk;
}

CliRegistration loadCommand{{"load", "FILE.json", true, runLoad}};
}
