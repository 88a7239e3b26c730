#!/usr/bin/env bash
# The vocabulary check against a small tree of its own: every line marked "caught: RULE" must be
# found under that rule, every line marked "frozen: RULE" let through as a compared index
# predicate, and a line marked "passes" never found. The marks are comments, which the check
# does not read. A tree of passing lines alone passes the check; one find fails it.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-vocabulary.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/books" "$tree/src/ledger" "$tree/resources/schema" "$tree/tests/ledger"

cat >"$tree/src/books/Caught.cpp" <<'CPP'
const QString a = QStringLiteral("采购入库"); // caught: kind literal
const char* b = "甲供退货"; // caught: kind literal
const QString c = QStringLiteral("WHERE R.ZL = '暂估入库'"); // caught: ZL against a literal
const QString d = QStringLiteral("WHERE R.ZL IN ('1', '2')"); // caught: ZL against a literal
const QString e = QStringLiteral("WHERE LLD.ZL = 1"); // caught: ZL against a literal
const QString f = QStringLiteral("WHERE '2' = T.ZL"); // caught: ZL against a literal
const QString g = QStringLiteral("WHERE ZL LIKE ?"); // caught: ZL against a literal
const QString h = QStringLiteral("WHERE ZL LIKE '采购%'"); // caught: kind pattern
const QString i = QStringLiteral("%退货"); // caught: kind pattern
const QString j = QStringLiteral("SELECT ID, JZBZ > 0 FROM RKD"); // caught: posted-flag test
const QString k = QStringLiteral("SELECT R.JZBZ IN (0, NULL) FROM RKD R"); // caught: posted-flag test
const QString l = QStringLiteral("SELECT ID FROM RKD WHERE COALESCE(JZBZ,0)=0"); // caught: posted-flag test
const QString m = QStringLiteral("WHERE IFNULL(%1.JZBZ, 0) <> 0"); // caught: posted-flag test
const QString n = QStringLiteral("SELECT 0 <> L.JZBZ FROM LLD L"); // caught: posted-flag test
const QString o = QStringLiteral("WHERE NOT jzbz"); // caught: posted-flag test
const QString p = QStringLiteral("UPDATE RKD SET JZBZ = 1"); // caught: posted-flag test
const QString q = QStringLiteral("WHERE XTBH > 0"); // caught: voucher-line test
const QString r = QStringLiteral("WHERE COALESCE(R.XTBH, 0) <> 0"); // caught: voucher-line test
const QString s = QStringLiteral("SELECT ID, JZBZ " // caught: posted-flag test
                                 "<> 0 FROM RKD");
const QString s2 = QStringLiteral("SELECT ID FROM LLD WHERE ZL " // caught: ZL against a literal
                                  "IN ('1', '2')");
const QString t = QStringLiteral("WHERE ZL ") + // caught: ZL against a literal
                  QStringLiteral("= '2'");
const QString u = QStringLiteral("SELECT ID, JZBZ " "= 0 FROM RKD"); // caught: posted-flag test
const QString w = QStringLiteral("SELECT MAX(JZBZ) FROM RKD GROUP BY XTBH"); // caught: posted-flag test
const QString v = QStringLiteral("WHERE JZBZ <> 0"); // caption, not a kind; caught: posted-flag test
CPP

cat >"$tree/src/books/Passes.cpp" <<'CPP'
const QString a = QStringLiteral("采购入库单凭单填制"); // passes: a caption holding a kind's name
const QString b = QStringLiteral("领料退货"); // caption, not a kind; passes
const QString c = QStringLiteral("SELECT JZBZ, ZL FROM RKD ORDER BY H.JZBZ"); // passes: the flag and kind read as columns
const QString d = QStringLiteral("INSERT INTO RKD (CLBH, JZBZ) VALUES (?, ?)"); // passes
const QString e = QStringLiteral("WHERE R.ZL = ? AND XTBH = ?"); // passes: a kind bound as a value
const QString f = QStringLiteral("第%1行是“%2”的入库单材料，不能做“%3”！"); // passes
const QString g = QStringLiteral("http://example/JZBZ"); // passes: a literal is no comment
// WHERE JZBZ <> 0 AND ZL = '采购入库' // passes: a comment
/* UPDATE RKD SET JZBZ = 1 */ // passes
const QString h = QStringLiteral("SELECT XTBH FROM RKD WHERE XTBH > ?"); // passes
CPP

cat >"$tree/src/ledger/Kinds.cpp" <<'CPP'
const QString a = QStringLiteral("采购入库"); // the ledger spells the rules
const QString b = QStringLiteral("%1.JZBZ <> 0");
CPP

cat >"$tree/resources/schema/0001-cases.sql" <<'SQL'
CREATE INDEX IX_A ON RKD (XTBH) WHERE JZBZ > 0; -- caught: posted-flag test
CREATE INDEX IX_C ON RKD (XTBH, JZBZ); -- passes
UPDATE RKD SET CZRQ = NULL WHERE ZL -- caught: ZL against a literal
  = '采购入库'; -- caught: kind literal
CREATE INDEX IX_COMPARED ON RKD (XTBH) WHERE COALESCE(JZBZ, 0) = 0; -- frozen: posted-flag test
CREATE INDEX IX_UNCOMPARED ON RKD (XTBH) -- passes
  WHERE COALESCE(JZBZ, 0) = 0; -- caught: posted-flag test
UPDATE LLD SET CZRQ = NULL WHERE XTBH <> 0; -- caught: voucher-line test
CREATE INDEX IX_B ON RKD (CZRQ) WHERE CKID IS NOT NULL; -- passes
-- WHERE JZBZ <> 0 -- passes: a comment
SQL

cat >"$tree/tests/ledger/FrozenPredicatesTest.cpp" <<'CPP'
// Compares IX_COMPARED with the ledger.
CPP

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

set +e
listed="$("$check" --list "$tree" 2>/dev/null)"
status=$?
set -e
[[ $status -ne 0 ]] || fail "the check passed a tree with finds"

# Every marked line against what the check found on it.
while IFS= read -r marked; do
  file="${marked%%:*}"
  rest="${marked#*:}"
  line="${rest%%:*}"
  text="${rest#*:}"
  found="$(grep -F "$file:$line: " <<<"$listed" || true)"
  if [[ "$text" =~ (caught|frozen):\ ([a-zA-Z -]+[a-z]) ]]; then
    how="${BASH_REMATCH[1]}"
    rule="${BASH_REMATCH[2]}"
    if [[ "$how" == caught ]]; then
      grep -qF "$file:$line: $rule: " <<<"$found" || fail "$file:$line not found as \"$rule\": $text"
    else
      grep -qF "$file:$line: frozen: $rule: " <<<"$found" || fail "$file:$line not let through as a compared predicate: $text"
    fi
  elif [[ "$text" == *passes* ]]; then
    [[ -z "$found" ]] || fail "$file:$line should pass, found: $found"
  fi
done < <(cd "$tree" && grep -rnE '(caught|frozen): |passes' src resources)

# Nothing in the ledger is found.
! grep -q '^src/ledger/' <<<"$listed" || fail "the ledger's own files were read"

# Without the finds the tree passes.
rm "$tree/src/books/Caught.cpp" "$tree/resources/schema/0001-cases.sql"
"$check" "$tree" >/dev/null || fail "the check refused a tree of passing lines"

if ((failures > 0)); then
  echo "check-vocabulary-test: $failures failure(s)" >&2
  exit 1
fi
echo "check-vocabulary-test: every marked case as expected"
