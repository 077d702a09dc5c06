#!/usr/bin/env bash
# Feeds scripts/check-layers one small tree per form it must refuse, and one it must accept.
set -uo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# make CASE FILE TEXT: a tree holding only FILE (below the case folder) with TEXT.
make() {
  mkdir -p "$work/$1/$(dirname "$2")" "$work/$1/cli" "$work/$1/app" "$work/$1/src/shell"
  printf '%s\n' "$3" >"$work/$1/$2"
}
expect() { # CASE WANT(0 accepted / 1 refused)
  out=$("$check" "$work/$1" 2>&1); rc=$?
  if [ "$rc" -ne "$2" ]; then
    echo "FAIL $1: exit $rc, wanted $2"; echo "$out" | sed 's/^/    /'; failures=$((failures + 1))
  fi
}

make plain src/bills/posting.cpp '#include "routines/accountstart.h"'
make relative src/bills/posting.cpp '#include "../routines/accountstart.h"'
make spaced src/masterdata/goods.cpp '#  include "bills/stockledger.h"'
make ground src/app/settings.cpp '#include "grid/gridcolumn.h"'
make subsystemorder src/accounts/backup.cpp '#include "bills/posting.h"'
make window src/bills/ui/tradebilleditor.cpp '#include "masterdata/ui/goodseditor.h"'
make windowrelative src/bills/ui/tradebilleditor.cpp '#include "../../reports/ui/reportcenter.h"'
make sqlwindow src/bills/ui/tradebilleditor.cpp 'const char* q = "select ID from Goods";'
make sqlfragment src/reports/ui/reportcenter.cpp 'QString w = QStringLiteral(" WHERE BillType=?");'
make sqlshell src/shell/mainwindow.cpp 'QString q = QStringLiteral("DELETE FROM Goods");'
make sqlcli cli/cmd_bills.cpp 'QString q = QStringLiteral("Update Goods set Price=0");'
for c in plain relative spaced ground subsystemorder window windowrelative sqlwindow sqlfragment sqlshell sqlcli; do
  expect "$c" 1
done

make fine src/bills/ui/posbilleditor.cpp '#include "printing/ui/printform.h"
#include "masterdata/lookup.h"
#include "billeditbase.h"
QString t = QStringLiteral("请选择商品");'
make fine src/routines/ui/setupguidewindow.cpp '#include "accounts/ui/numberingpanel.h"'
make fine src/shell/mainwindow.cpp '#include "routines/ui/routinewindows.h"'
expect fine 0

[ "$failures" -eq 0 ] && echo "check-layers refuses every form and accepts the allowed ones"
exit $((failures > 0))
