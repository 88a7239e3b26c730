#!/usr/bin/env bash
# Keeps the ledger's vocabulary in src/ledger/. Outside it no source may spell a voucher kind's
# stored text as a literal ("采购入库", '暂估入库', u"领料出库"), compare ZL with a quoted value,
# test or set the posted flag itself (JZBZ <> 0, JZBZ = 0, JZBZ IS NULL, SET JZBZ) or spell the
# voucher-line test (XTBH <> 0): the books use ledger::Kind with kindText/kindIs/storedKind,
# owingReceipt/owingReturn (ledger/SupplierLines.h), posted/unposted, setPosted and voucherLine.
# Comments do not count. A caption that only reads like a kind's name carries the comment
# "// caption, not a kind" on its line.
# Usage: scripts/check-vocabulary.sh [SRC_DIR]. Each find is printed as file:line; exit 1 if any.
set -euo pipefail
cd "$(dirname "$0")/.."
src="${1:-src}"

# Files still to be converted, each named. What they spell is counted, not failed; a listed file
# that no longer spells anything fails the check until it is taken off the list.
pending=(
)

kinds='采购入库|调拨入库|暂估入库|甲方供给|领料冲帐|调拨冲帐|采购退货|调拨退货|暂估退货|甲供退货|领料出库|调拨出库|领料退货|调拨退库'
rules=(
  "kind literal|[\"'](${kinds})[\"']"
  "ZL against a quoted value|\\bZL[[:space:]]*(=|<>|!=|IN)[[:space:]]*\\(?[[:space:]]*'"
  "posted-flag test|\\bJZBZ[[:space:]]*(<>|!=|=|IS\\b)|\\bSET[[:space:]]+JZBZ\\b"
  "voucher-line test|\\bXTBH[[:space:]]*(<>|!=)[[:space:]]*0\\b"
)

# Every rule's finds as "file:line: rule: code", the code with its comment cut off and tested again.
finds() {
  local rule what pattern
  for rule in "${rules[@]}"; do
    what="${rule%%|*}"
    pattern="${rule#*|}"
    grep -rnE --include='*.cpp' --include='*.h' -- "$pattern" "$src" 2>/dev/null |
      grep -v -e "^$src/ledger/" -e '// caption, not a kind' |
      sed -E 's#//.*$##' |
      grep -E -- "$pattern" |
      sed -E "s#^([^:]*:[0-9]+):[[:space:]]*#\\1: $what: #" || true
  done
}

all="$(finds)"
failed=0
if [[ -n "$all" ]]; then
  outside="$all"
  # Each listed file's lines start "file:"; an empty list leaves every find standing.
  for f in ${pending[@]+"${pending[@]}"}; do
    outside="$(awk -v listed="$f:" 'index($0, listed) != 1' <<<"$outside")"
  done
  if [[ -n "$outside" ]]; then
    echo "$outside"
    failed=$(wc -l <<<"$outside")
  fi
fi
for f in ${pending[@]+"${pending[@]}"}; do
  if [[ -z "$(awk -v listed="$f:" 'index($0, listed) == 1' <<<"$all")" ]]; then
    echo "$f: listed as still to convert, but it spells none of the vocabulary: take it off the list in $0" >&2
    failed=$((failed + 1))
  fi
done
if (( failed > 0 )); then
  echo "check-vocabulary: $failed find(s) above. Kinds, the posted flag and the voucher-line test are" \
       "spelled in src/ledger/ only (ledger/Kinds.h, ledger/VoucherTables.h)." >&2
  exit 1
fi
count=$(grep -c . <<<"$all" || true)
echo "check-vocabulary: clean; ${#pending[@]} file(s) still to convert hold $count find(s)."
